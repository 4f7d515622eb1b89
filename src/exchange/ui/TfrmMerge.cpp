/*
 * Shows the quotes a merge review marked in another quote file as a table with editable "Add" and
 * "Replace" boxes, and keeps those two boxes consistent with each other. The constructor opens the
 * other file through MergeSource, checks its quote table, then opens adsImport with the statement
 * MergeSource builds from the order and warehouse. Any failure text is kept in m_problem and
 * leaves the list empty. Each value the model writes posts a TickEvent back to the window, and
 * event() passes it to applyTicks, which asks MergeTicks for the new pair of boxes and writes them
 * only if they changed.
 */
#include "exchange/ui/TfrmMerge.h"

#include "db/DatasetTableModel.h"
#include "exchange/MergeSource.h"
#include "exchange/MergeTicks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace jov {

namespace {

// Carries the row that changed and whether the written field was "Marked" (Add), so the handler
// knows which box drove the change.
class TickEvent : public QEvent
{
public:
    TickEvent(int row, bool addChanged)
        : QEvent(static_cast<QEvent::Type>(TfrmMerge::kTickMessage)), row(row), addChanged(addChanged)
    {
    }
    int row;
    bool addChanged;
};

// Dates as m/d/yy without time; "Replace" grey where the review did not find the quote changed.
class MergeDelegate : public QStyledItemDelegate
{
public:
    MergeDelegate(DatasetTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Both QDateTime and QDate values go through MergeSource::listDateText; every other type
        // keeps the default locale formatting.
        if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate)
            return MergeSource::listDateText(value);
        return QStyledItemDelegate::displayText(value, locale);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The Replace column is looked up by field name on every paint, so reordering setColumns
        // keeps the grey fill on the right column; the fill is drawn first and normal painting
        // then draws the check box over it.
        if (index.column() == m_model->columnOf(QStringLiteral("Flagged")) && !done(index.row()))
            painter->fillRect(option.rect, QColor(0xe4, 0xe4, 0xe4));
        QStyledItemDelegate::paint(painter, option, index);
    }
    bool done(int row) const
    {
        // A dataset without a "Done" field gives -1, so done() reports false and every Replace
        // cell is greyed.
        const int f = m_model->dataset()->fieldIndex(QStringLiteral("Done"));
        return f >= 0 && m_model->dataset()->boolean(row, f);
    }

private:
    DatasetTableModel* m_model;
};

} // namespace

TfrmMerge::TfrmMerge(QWidget* parent, const QString& otherPath, const QString& warehouse,
                     const QuotePrimaryDate& order)
    : SecondaryWindow(parent, QStringLiteral("Merge Quotes"),
                      QStringLiteral("Quotes to Add or Replace (uncheck to exclude from Import process)"),
                      Resizable),
      m_otherPath(otherPath)
{
    setObjectName(QStringLiteral("frmMerge"));
    setModal(false);
    resize(1000, 480);
    // The model wraps adsImport before it is opened; rows appear only once adsImport.open()
    // succeeds further down.
    m_model = new DatasetTableModel(&adsImport, this);
    // Builds a read-only column (third member true); only Marked and Flagged are left editable.
    const auto ro = [](const char* field, const char* caption) {
        return DatasetTableModel::Column{QString::fromLatin1(field), QString::fromLatin1(caption), true};
    };
    m_model->setColumns({{QStringLiteral("Marked"), QStringLiteral("Add")},
                         {QStringLiteral("Flagged"), QStringLiteral("Replace")},
                         ro("QuoteBranchRecd", "Quote Recd"),
                         ro("QuoteListingRecd", "Listing Recd"),
                         ro("QuoteListingCompleted", "Listing Comp"),
                         ro("QuoteCompleted", "Quote Comp"),
                         ro("CompanyName", "Company"),
                         ro("VeltraneCustomerID", "Customer ID#"),
                         ro("MainAcct", "Main Acct"),
                         ro("Project Name", "Project Name"),
                         ro("DateReqd", "POJ"),
                         ro("LooseBidNumber", "Loose Bid #"),
                         ro("QFabCost", "Fab Cost"),
                         ro("QLooseCost", "Loose Cost")});
    // The tick is posted rather than applied here, so applyTicks runs from the event loop after
    // the model's write has returned, not nested inside it.
    connect(m_model, &DatasetTableModel::valueWritten, this, [this](int row, const QString& field) {
        // Any field other than "Marked" counts as a Replace change; since only Marked and Flagged
        // are editable, that can only be Flagged.
        QCoreApplication::postEvent(this, new TickEvent(row, field == QLatin1String("Marked")));
    });

    auto* layout = new QVBoxLayout(body());
    grdImport = new QTableView(body());
    grdImport->setObjectName(QStringLiteral("grdImport"));
    grdImport->setModel(m_model);
    grdImport->setItemDelegate(new MergeDelegate(m_model, grdImport));
    grdImport->verticalHeader()->hide();
    grdImport->horizontalHeader()->setStretchLastSection(true);
    // Columns 0 and 1 are the two check-box columns, the first two entries in setColumns.
    grdImport->setColumnWidth(0, 44);
    grdImport->setColumnWidth(1, 60);
    layout->addWidget(grdImport);
    auto* empty = new QLabel(QStringLiteral("<No Quote differences found in source file>"), body());
    empty->setObjectName(QStringLiteral("lblEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty);
    btnImport = new QPushButton(QStringLiteral("Import/Replace Quotes"), body());
    btnImport->setObjectName(QStringLiteral("btnImport"));
    layout->addWidget(btnImport, 0, Qt::AlignRight);
    // release() runs before the signal, so a pending box edit is posted before the receiver starts
    // reading the other file.
    connect(btnImport, &QPushButton::clicked, this, [this] {
        release();
        Q_EMIT importRequested();
    });

    // Each step runs only while m_problem is still empty, so the first failure text is kept and
    // the later steps are skipped; a failure leaves adsImport closed and rowCount() at 0.
    m_problem = MergeSource::open(aconImport, otherPath);
    if (m_problem.isEmpty())
        m_problem = MergeSource::checkQuoteTable(aconImport, otherPath);
    if (m_problem.isEmpty()) {
        QVariantList params;
        adsImport.setStatement(MergeSource::markedStatement(order, warehouse, &params), params);
        try {
            adsImport.open();
        } catch (const Error& e) {
            m_problem = e.text();
        }
    }
    // Zero rows, whether nothing differed or opening failed, shows the label in place of the grid
    // and disables the import button.
    empty->setVisible(rowCount() == 0);
    grdImport->setVisible(rowCount() > 0);
    btnImport->setEnabled(rowCount() > 0);
}

TfrmMerge::~TfrmMerge()
{
    release();
}

int TfrmMerge::rowCount() const
{
    // A closed dataset counts as zero rows, which keeps applyTicks and the visibility checks valid
    // when opening failed.
    return adsImport.isOpen() ? adsImport.recordCount() : 0;
}

void TfrmMerge::release()
{
    // If posting the pending edit throws, the edit is cancelled instead and the error is dropped,
    // so the dataset is not left in edit mode.
    try {
        if (adsImport.isEditing())
            adsImport.post();
    } catch (const Error&) {
        adsImport.cancel();
    }
}

bool TfrmMerge::event(QEvent* e)
{
    // The tick event is consumed here; every other event goes to SecondaryWindow.
    if (e->type() == static_cast<QEvent::Type>(kTickMessage)) {
        auto* t = static_cast<TickEvent*>(e);
        applyTicks(t->row, t->addChanged);
        return true;
    }
    return SecondaryWindow::event(e);
}

void TfrmMerge::applyTicks(int row, bool addChanged)
{
    // The row number was captured when the event was posted, so a row that is no longer in range
    // is ignored.
    if (row < 0 || row >= rowCount())
        return;
    const int marked = adsImport.fieldIndex(QStringLiteral("Marked"));
    const int flagged = adsImport.fieldIndex(QStringLiteral("Flagged"));
    const int done = adsImport.fieldIndex(QStringLiteral("Done"));
    bool add = adsImport.boolean(row, marked);
    bool replace = adsImport.boolean(row, flagged);
    const bool wasAdd = add, wasReplace = replace;
    // afterAdd and afterReplace update add and replace in place; only afterReplace also sees the
    // row's Done flag.
    if (addChanged)
        MergeTicks::afterAdd(add, replace);
    else
        MergeTicks::afterReplace(add, replace, adsImport.boolean(row, done));
    // When the rules leave both boxes as they were, nothing is written to the dataset.
    if (add == wasAdd && replace == wasReplace)
        return;
    // Both boxes are written in one edit and post on the current row; a failure cancels the edit
    // so neither value is half-written.
    try {
        adsImport.setCurrentRow(row);
        adsImport.edit();
        adsImport.setValue(marked, add);
        adsImport.setValue(flagged, replace);
        adsImport.post();
    } catch (const Error&) {
        adsImport.cancel();
    }
}

} // namespace jov
