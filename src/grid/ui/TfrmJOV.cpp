/*
 * Shows one quote's header fields in a fixed-size frameless dialog backed by its own dataset,
 * which selects that quote's row by ID. build() creates every editor and gives it an object name.
 * load(), now(), writeBack() and updateMargins() find editors again only by those names, so the
 * names in the tables and in build() must stay in step. Each dated field appears as a day editor
 * and a time editor, and writeBack() joins them again. Leaving through done() writes the editors
 * back, then posts and closes the dataset.
 */
#include "grid/ui/TfrmJOV.h"

#include "bandgrid/ui/GridColour.h"
#include "bandgrid/ui/GridDateTimeEditor.h"
#include "base/Clock.h"
#include "base/ui/TitleStrip.h"
#include "data/Schema.h"
#include "grid/QuoteDetailsMargins.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace jov {

namespace {

const char* const kNowHint = "Press here to send just the Header data to the Tarnwell program";

// Each text row holds a caption, the editor's object name and the dataset field the editor loads
// from and writes to.
const struct
{
    const char* label;
    const char* edit;
    const char* field;
} kTextFields[] = {
    {"Company contact requesting quote", "edtQuoteRequestedBy", "QuoteRequestedBy"},
    {"Salesman", "edtQuoteSalesman", "QuoteSalesman"},
};

// Each dated row holds a caption, a dataset field (also the suffix of the "de", "te" and "btn…Now"
// object names), the person editor's name and the person's field.
const struct
{
    const char* label;
    const char* field;
    const char* person;
    const char* personField;
} kDates[] = {
    {"Received by Branch", "QuoteBranchRecd", "edtQuoteRecdPerson", "QuoteRecdPerson"},
    {"Received at Stocklisting", "QuoteListingRecd", "edtQuoteRecdListerPerson", "QuoteRecdListerPerson"},
    {"Completed", "QuoteCompleted", "edtQuoteCompletedPerson", "QuoteCompletedPerson"},
};

// Money and percent fields pair index for index with their captions, and their editors are named
// "edt" plus the field.
const char* const kMoney[] = {"QFabCost", "QFabSell", "QLooseCost", "QLooseSell"};
const char* const kMoneyCaptions[] = {"Fab Cost", "Fab Sell", "Loose Cost", "Loose Sell"};
const char* const kPercents[] = {"QGroovedPercent", "QHeadsPercent", "QSeismicPercent", "QPipePercent"};
const char* const kPercentCaptions[] = {"Grooved %", "Heads %", "Seismic %", "Pipe %"};

// Turns a colour integer into a style sheet background through gridColour().
QString colourSheet(int colour)
{
    return QStringLiteral("background: %1;").arg(gridColour(colour).name());
}

} // namespace

TfrmJOV::TfrmJOV(Connection& connection, qint64 id, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_quote(&connection)
{
    setObjectName(QStringLiteral("frmJOV"));
    m_quote.setObjectName(QStringLiteral("adsOther"));
    // The single parameter is bound to id, so the dataset holds that quote's row or no row.
    m_quote.setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                             QStringLiteral(" FROM \"JobHeader\" WHERE \"ID\" = ?"),
                         {id});
    // build() must come first: load() and updateMargins() look their editors up by object name and
    // would get null pointers before the editors exist.
    build();
    m_quote.open();
    load();
    updateMargins();
}

TfrmJOV::~TfrmJOV() = default;

void TfrmJOV::build()
{
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
    setPalette(pal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    // The program's caption strip: its active and grey looks, dragging, the close image.
    m_header = new TitleStrip(this, TitleStrip::Close, true, this);
    m_header->setObjectName(QStringLiteral("pnlHeader"));
    m_header->setTitle(QStringLiteral("Vantrel System data"));
    connect(m_header, &TitleStrip::closeClicked, this, &TfrmJOV::accept);
    outer->addWidget(m_header);

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(3);
    int row = 0;
    // The editor moves to body once it is added to the layout; the money and percent editors get
    // their green sheet after this one.
    const auto textEdit = [this](const char* name, int colour) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setStyleSheet(colourSheet(colour));
        return e;
    };
    for (const auto& t : kTextFields) {
        grid->addWidget(new QLabel(QLatin1String(t.label), body), row, 0);
        // Text rows span grid columns 1 to 5.
        grid->addWidget(textEdit(t.edit, kAmber), row++, 1, 1, 5);
    }
    for (const auto& d : kDates) {
        const QString field = QLatin1String(d.field);
        grid->addWidget(new QLabel(QLatin1String(d.label), body), row, 0);
        auto* date = new GridDateTimeEditor(false, true, body);
        date->setObjectName(QStringLiteral("de") + field);
        auto* time = new QTimeEdit(body);
        time->setObjectName(QStringLiteral("te") + field);
        time->setDisplayFormat(QStringLiteral("h:mm AP"));
        auto* now = new QPushButton(QStringLiteral("Now"), body);
        now->setObjectName(QStringLiteral("btn") + field + QStringLiteral("Now"));
        now->setToolTip(QLatin1String(kNowHint));
        // field is copied into the lambda, so each button stamps its own date.
        connect(now, &QPushButton::clicked, this, [this, field] { this->now(field); });
        grid->addWidget(date, row, 1);
        grid->addWidget(time, row, 2);
        grid->addWidget(now, row, 3);
        grid->addWidget(new QLabel(QStringLiteral("By"), body), row, 4);
        // In dated rows the day editor is in column 1, the time in 2, "Now" in 3, "By" in 4 and
        // the person in 5.
        grid->addWidget(textEdit(d.person, kAmber), row++, 5);
    }
    grid->addWidget(new QLabel(QStringLiteral("POJ"), body), row, 0);
    auto* poj = new GridDateTimeEditor(false, false, body);
    poj->setObjectName(QStringLiteral("deDateReqd"));
    grid->addWidget(poj, row++, 1);
    outer->addWidget(body);

    auto* results = new QGroupBox(QStringLiteral("Results from Quote"), this);
    auto* money = new QGridLayout(results);
    // The editors go two per row: i / 2 picks the row and (i % 2) * 2 the caption column. So "Fab
    // Cost" lands at row 0, columns 0–1, and "Loose Sell" (i = 3) at row 1, columns 2–3.
    for (int i = 0; i < 4; ++i) {
        money->addWidget(new QLabel(QLatin1String(kMoneyCaptions[i]), results), i / 2, (i % 2) * 2);
        QLineEdit* e = textEdit(nullptr, 0);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(kMoney[i]));
        e->setStyleSheet(QStringLiteral("background: #ccffcc;")); // money green
        // Only the four money editors recompute the margins when an edit finishes; the percent
        // editors do not.
        connect(e, &QLineEdit::editingFinished, this, &TfrmJOV::updateMargins);
        money->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    // The percent editors repeat the same pattern two rows lower, filling rows 2 and 3.
    for (int i = 0; i < 4; ++i) {
        money->addWidget(new QLabel(QLatin1String(kPercentCaptions[i]), results), 2 + i / 2, (i % 2) * 2);
        QLineEdit* e = textEdit(nullptr, 0);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(kPercents[i]));
        e->setStyleSheet(QStringLiteral("background: #ccffcc;"));
        money->addWidget(e, 2 + i / 2, (i % 2) * 2 + 1);
    }
    const char* const margins[][2] = {
        {"Fab %", "lblQFabPercent"}, {"Loose %", "lblQLoosePercent"}, {"Overall %", "lblQOverallPercent"}};
    // The three margin results fill row 4 with caption and value side by side, and they show 0
    // until updateMargins() runs.
    for (int i = 0; i < 3; ++i) {
        money->addWidget(new QLabel(QLatin1String(margins[i][0]), results), 4, i * 2);
        auto* l = new QLabel(QStringLiteral("0"), results);
        l->setObjectName(QLatin1String(margins[i][1]));
        money->addWidget(l, 4, i * 2 + 1);
    }
    outer->addWidget(results);

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("btnDone"));
    done->setToolTip(QStringLiteral("Press here to Exit this screen"));
    connect(done, &QPushButton::clicked, this, &TfrmJOV::accept);
    outer->addWidget(done, 0, Qt::AlignRight);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    outer->addWidget(status);
}

// These lookups return null when no child has that name.
QLineEdit* TfrmJOV::edit(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

QPushButton* TfrmJOV::nowButton(const QString& field) const
{
    return findChild<QPushButton*>(QStringLiteral("btn") + field + QStringLiteral("Now"));
}

QLabel* TfrmJOV::marginLabel(const QString& name) const
{
    return findChild<QLabel*>(name);
}

GridDateTimeEditor* TfrmJOV::dateEditor(const QString& field) const
{
    return findChild<GridDateTimeEditor*>(QStringLiteral("de") + field);
}

void TfrmJOV::load()
{
    // With no row, every editor keeps the value it was built with.
    if (m_quote.recordCount() == 0)
        return;
    const auto text = [this](const char* field) { return m_quote.value(QLatin1String(field)).toString(); };
    for (const auto& t : kTextFields)
        edit(QLatin1String(t.edit))->setText(text(t.field));
    for (const auto& d : kDates) {
        const QString field = QLatin1String(d.field);
        const QDateTime v = m_quote.value(field).toDateTime();
        // The day editor gets only the day at midnight and the time editor the time of day; a null
        // value gives an empty day and 0:00.
        dateEditor(field)->setValue(v.isValid() ? QDateTime(v.date(), QTime(0, 0)) : QDateTime());
        findChild<QTimeEdit*>(QStringLiteral("te") + field)->setTime(v.isValid() ? v.time() : QTime(0, 0));
        edit(QLatin1String(d.person))->setText(text(d.personField));
    }
    // The POJ date is passed through whole, time included.
    dateEditor(QStringLiteral("DateReqd"))->setValue(m_quote.value(QStringLiteral("DateReqd")).toDateTime());
    for (const char* f : kMoney)
        edit(QStringLiteral("edt") + QLatin1String(f))->setText(text(f));
    for (const char* f : kPercents)
        edit(QStringLiteral("edt") + QLatin1String(f))->setText(text(f));
}

void TfrmJOV::now(const QString& field)
{
    if (m_quote.recordCount() == 0)
        return;
    // One timestamp is taken so that the dataset, the day editor and the time editor agree.
    const QDateTime moment = Clock::now();
    // The dataset is put into edit mode before the write, and a row already being edited stays in
    // that mode.
    if (!m_quote.isEditing())
        m_quote.edit();
    m_quote.setValue(field, moment);
    dateEditor(field)->setValue(QDateTime(moment.date(), QTime(0, 0)));
    auto* time = findChild<QTimeEdit*>(QStringLiteral("te") + field);
    time->setTime(moment.time());
    time->setFocus(Qt::OtherFocusReason);
}

void TfrmJOV::updateMargins()
{
    // The margins come from the four money texts as typed; QuoteDetailsMargins::from() turns them
    // into the three label texts.
    const auto t = [this](const char* f) { return edit(QStringLiteral("edt") + QLatin1String(f))->text(); };
    const QuoteDetailsMargins m =
        QuoteDetailsMargins::from(t("QFabCost"), t("QFabSell"), t("QLooseCost"), t("QLooseSell"));
    marginLabel(QStringLiteral("lblQFabPercent"))->setText(m.fab);
    marginLabel(QStringLiteral("lblQLoosePercent"))->setText(m.loose);
    marginLabel(QStringLiteral("lblQOverallPercent"))->setText(m.overall);
}

void TfrmJOV::writeBack()
{
    // Nothing is written without an open dataset holding a row.
    if (!m_quote.isOpen() || m_quote.recordCount() == 0)
        return;
    if (!m_quote.isEditing())
        m_quote.edit();
    const auto setText = [this](const char* field, const QString& value) {
        // An empty editor writes null, and a field is set only when its value differs, so
        // untouched fields are not written. For example, "" over a null field gives no write.
        const QVariant v = value.isEmpty() ? QVariant() : QVariant(value);
        if (m_quote.value(QLatin1String(field)) != v)
            m_quote.setValue(QLatin1String(field), v);
    };
    for (const auto& t : kTextFields)
        setText(t.field, edit(QLatin1String(t.edit))->text());
    for (const auto& d : kDates) {
        const QString field = QLatin1String(d.field);
        const QDateTime day = dateEditor(field)->value();
        const QTime time = findChild<QTimeEdit*>(QStringLiteral("te") + field)->time();
        // The time editor shows no seconds, so the stored seconds are kept. A stored 9:15:42 shown
        // as 9:15 AM rebuilds as 9:15:42, equals the stored value and is not written.
        const QVariant v =
            day.isValid()
                ? QVariant(QDateTime(day.date(), QTime(time.hour(), time.minute(),
                                                       m_quote.value(field).toDateTime().time().second())))
                : QVariant();
        // The values are compared as date-times, so an empty day over a stored value that converts
        // to an invalid date-time counts as unchanged.
        if (m_quote.value(field).toDateTime() != v.toDateTime())
            m_quote.setValue(field, v);
        setText(d.personField, edit(QLatin1String(d.person))->text());
    }
    const QDateTime poj = dateEditor(QStringLiteral("DateReqd"))->value();
    if (m_quote.value(QStringLiteral("DateReqd")).toDateTime() != poj)
        m_quote.setValue(QStringLiteral("DateReqd"), poj.isValid() ? QVariant(poj) : QVariant());
    const auto setNumber = [this](const char* f) {
        // Spaces at the ends and commas are removed before parsing, so " 1,234.50 " becomes
        // 1234.5; empty or unparsable text writes null.
        const QString typed =
            edit(QStringLiteral("edt") + QLatin1String(f))->text().trimmed().remove(QLatin1Char(','));
        bool ok = false;
        const double n = typed.toDouble(&ok);
        const QVariant v = typed.isEmpty() || !ok ? QVariant() : QVariant(n);
        // A null field matches only a null result; otherwise the stored number must equal the
        // parsed one exactly.
        const bool same = m_quote.isNull(QLatin1String(f))
                              ? !v.isValid()
                              : v.isValid() && m_quote.value(QLatin1String(f)).toDouble() == n;
        if (!same)
            m_quote.setValue(QLatin1String(f), v);
    };
    for (const char* f : kMoney)
        setNumber(f);
    for (const char* f : kPercents)
        setNumber(f);
}

void TfrmJOV::closeQuote()
{
    if (!m_quote.isOpen())
        return;
    // writeBack() may have put the dataset into edit mode, so the post follows it, and the close
    // happens even when nothing changed.
    writeBack();
    if (m_quote.isEditing())
        m_quote.post();
    m_quote.close();
}

void TfrmJOV::done(int result)
{
    // accept() and reject() both end here, so the Done button and the caption's close image write
    // back and post before the dialog finishes.
    closeQuote();
    QDialog::done(result);
}

void TfrmJOV::changeEvent(QEvent* event)
{
    // When the dialog stops being the active window, its open row is put into edit mode if it is
    // not already.
    if (event && event->type() == QEvent::ActivationChange && !isActiveWindow() && m_quote.isOpen() &&
        m_quote.recordCount() > 0 && !m_quote.isEditing())
        m_quote.edit();
    QDialog::changeEvent(event);
}

} // namespace jov
