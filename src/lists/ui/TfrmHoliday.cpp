/*
 * Builds the holiday list window: a grid over the holidays dataset through a table model, a date
 * editor for the first column, and a popup menu (also reached by the grid's addKey signal) for
 * adding and deleting days. Each value written through the model sets the changed flag. A written
 * HolidayDate posts a requery message carrying the row's key; event() later requeries the dataset
 * and moves the grid back to the row that HolidayList::requeryAt returns. Errors thrown as Error
 * are shown as warnings and do not escape. done posts a pending edit before the window closes.
 */
#include "lists/ui/TfrmHoliday.h"

#include "base/DayNumber.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "lists/HolidayList.h"
#include "lists/ui/ListGrid.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSizeGrip>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace jov {

namespace {

// Dates without time, centred, edited with a date editor.
class DateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // A null or non-date value gives an invalid QDate and shows as an empty cell rather than a
        // placeholder date.
        const QDate date = value.toDate();
        return date.isValid() ? locale.toString(date, QLocale::ShortFormat) : QString();
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QDateEdit(parent);
        edit->setCalendarPopup(true);
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QDate date = index.data(Qt::EditRole).toDate();
        // An empty cell opens the editor on today's date, so a date is always preset.
        static_cast<QDateEdit*>(editor)->setDate(date.isValid() ? date : QDate::currentDate());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // setData can throw Error when the dataset rejects the value; it is caught here, inside
        // the view's commit path, and shown as a warning.
        try {
            model->setData(index, static_cast<QDateEdit*>(editor)->date());
        } catch (const Error& e) {
            prompt().note(e.text(), QStringLiteral("Holidays"), Buttons::Ok, Icon::Warning);
        }
    }
};

} // namespace

TfrmHoliday::TfrmHoliday(Dataset& holidays, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Holiday Assignment"), QStringLiteral("Holidays"), Resizable),
      m_holidays(holidays)
{
    setObjectName(QStringLiteral("frmHoliday"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(6);
    lblInfo = new QLabel(QStringLiteral("Assigned Holidays"), body());
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);

    // The model is parented to the window, so it lives as long as the grid that shows it.
    m_model = new DatasetTableModel(&holidays, this);
    m_model->setColumns({{QStringLiteral("HolidayDate"), QStringLiteral("Date")},
                         {QStringLiteral("Name"), QStringLiteral("Name")},
                         {QStringLiteral("InUse"), QStringLiteral("In Use")}});
    grdHolidays = new ListGrid(body());
    grdHolidays->setObjectName(QStringLiteral("grdHolidays"));
    grdHolidays->setModel(m_model);
    // Only column 0, HolidayDate, gets the date delegate; Name and In Use use the grid's default
    // editing.
    grdHolidays->setItemDelegateForColumn(0, new DateDelegate(grdHolidays));
    grdHolidays->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdHolidays->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing into a focused cell start an edit at once.
    grdHolidays->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grdHolidays->setColumnWidth(0, 120);
    grdHolidays->setColumnWidth(1, 200);
    grdHolidays->horizontalHeader()->setStretchLastSection(true);
    grdHolidays->setMinimumSize(420, 320);
    layout->addWidget(grdHolidays, 1);

    mnuPopUp = new QMenu(this);
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    mnuPopUpAddDay = mnuPopUp->addAction(QStringLiteral("Add Day"));
    mnuPopUpAddDay->setObjectName(QStringLiteral("mnuPopUpAddDay"));
    mnuPopUpDelete = mnuPopUp->addAction(QStringLiteral("Delete"));
    mnuPopUpDelete->setObjectName(QStringLiteral("mnuPopUpDelete"));
    connect(mnuPopUpAddDay, &QAction::triggered, this, &TfrmHoliday::mnuPopUpAddDayClick);
    connect(mnuPopUpDelete, &QAction::triggered, this, &TfrmHoliday::mnuPopUpDeleteClick);
    grdHolidays->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdHolidays, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuPopUp->popup(grdHolidays->viewport()->mapToGlobal(pos)); });
    connect(grdHolidays, &ListGrid::addKey, this, &TfrmHoliday::mnuPopUpAddDayClick);

    // The key is sent instead of the row number because the requery may put the changed date at a
    // different row.
    connect(m_model, &DatasetTableModel::valueWritten, this, [this](int row, const QString& field) {
        m_changed = true;
        // The bounds check keeps valueAt from reading a row that is not there.
        if (field.compare(QLatin1String("HolidayDate"), Qt::CaseInsensitive) == 0 && row >= 0 &&
            row < m_holidays.recordCount())
            QCoreApplication::postEvent(
                this, new MessageEvent(
                          kRequeryAtMessage,
                          static_cast<qintptr>(m_holidays.valueAt(row, m_holidays.keyField()).toLongLong())));
    });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(new QSizeGrip(body()), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(bottom);
    resize(470, 460);
}

bool TfrmHoliday::event(QEvent* e)
{
    if (e->type() == static_cast<QEvent::Type>(kRequeryAtMessage)) {
        const auto* m = static_cast<MessageEvent*>(e);
        try {
            const int row = HolidayList::requeryAt(m_holidays, m->wParam());
            grdHolidays->setCurrentDataRow(row, 0);
        } catch (const Error& err) {
            prompt().note(err.text(), QStringLiteral("Holidays"), Buttons::Ok, Icon::Warning);
        }
        // Returning true consumes the message, so the base class never sees it.
        return true;
    }
    return SecondaryWindow::event(e);
}

void TfrmHoliday::done(int result)
{
    // A cell still being edited is posted so that closing does not drop it; if posting fails the
    // edit is cancelled and the window closes anyway.
    if (m_holidays.isEditing()) {
        try {
            m_holidays.post();
            m_changed = true;
        } catch (const Error& e) {
            m_holidays.cancel();
            prompt().note(e.text(), QStringLiteral("Holidays"), Buttons::Ok, Icon::Warning);
        }
    }
    SecondaryWindow::done(result);
}

void TfrmHoliday::mnuPopUpAddDayClick()
{
    // With a closed dataset the menu item does nothing.
    if (!m_holidays.isOpen())
        return;
    try {
        const int row = HolidayList::addDay(m_holidays);
        m_changed = true;
        grdHolidays->setCurrentDataRow(row, 0);
    } catch (const Error& e) {
        // A failed add may leave the dataset in edit state; cancelling it keeps a half-made row
        // from being posted later.
        if (m_holidays.isEditing())
            m_holidays.cancel();
        prompt().note(e.text(), QStringLiteral("Holidays"), Buttons::Ok, Icon::Warning);
    }
    // The grid gets the focus back whether or not the add worked.
    grdHolidays->setFocus();
}

void TfrmHoliday::mnuPopUpDeleteClick()
{
    // A row below 0 means no current row, so there is nothing to delete.
    const int row = grdHolidays->currentDataRow();
    if (!m_holidays.isOpen() || row < 0)
        return;
    // remove() takes no row, so the dataset's current row is moved to the grid's row first.
    m_holidays.setCurrentRow(row);
    const int dateField = m_holidays.fieldIndex(QStringLiteral("HolidayDate"));
    // A null date is passed on as an invalid QDate; a set date is turned from its stored day
    // number into a QDate for the question.
    const QDate date =
        m_holidays.isNull(row, dateField) ? QDate() : days::toDate(m_holidays.dayNumber(row, dateField));
    // Any answer other than Yes, closing the box included, leaves the row.
    if (prompt().note(HolidayList::deleteQuestion(date), QStringLiteral("Confirmation"), Buttons::YesNo,
                      Icon::Question) != Answer::Yes)
        return;
    try {
        m_holidays.remove();
        // The changed flag is set only when the remove did not throw.
        m_changed = true;
    } catch (const Error& e) {
        prompt().note(e.text(), QStringLiteral("Holidays"), Buttons::Ok, Icon::Warning);
    }
}

} // namespace jov
