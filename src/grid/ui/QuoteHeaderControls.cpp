/*
 * Builds the strip of controls above the quote grid and turns user actions into its signals. The
 * constructor fills the sort list from the primary date table, lays every widget out in one row
 * and wires each control to a signal. The setters and setState() change the controls under
 * QSignalBlocker, so code that loads a state reaches none of those signals. An event filter on the
 * sort list and the "View" label supplies the two signals that have no widget signal of their own.
 */
#include "grid/ui/QuoteHeaderControls.h"

#include "bandgrid/ui/GridColour.h"
#include "base/Clock.h"
#include "grid/QuotePrimaryDate.h"
#include "grid/QuoteViewState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace jov {

namespace {

const QString kDateFormat = QStringLiteral("M/d/yyyy");

// Makes one date editor for the range, with unpadded month/day/year text, a calendar popup and a
// minimum width of 96 px.
QDateEdit* dateEdit(QWidget* parent, const char* name, const char* hint)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(QLatin1String(hint));
    e->setDisplayFormat(kDateFormat);
    e->setCalendarPopup(true);
    // Changes count when the user has finished typing or picked a day, not per keystroke.
    e->setKeyboardTracking(false);
    e->setMinimumWidth(96);
    return e;
}

} // namespace

QuoteHeaderControls::QuoteHeaderControls(QWidget* parent)
    : QWidget(parent), cboSortBy(new QComboBox(this)),
      chkRecentLast(new QCheckBox(QStringLiteral("Recent Last"), this)),
      cxDateEditFrom(dateEdit(this, "cxDateEditFrom", "Click to change first date to display")),
      btnFromToday(new QToolButton(this)),
      cxDateEditTo(dateEdit(this, "cxDateEditTo", "Click to change last date to display")),
      lblView(new QLabel(QStringLiteral("View"), this))
{
    setObjectName(QStringLiteral("pnlQuoteHeader"));
    cboSortBy->setObjectName(QStringLiteral("cboSortBy"));
    // Entries follow QuotePrimaryDate order, so a combo index is the same number as a primary date
    // index, which setState() relies on.
    for (int i = 0; i < QuotePrimaryDate::kCount; ++i)
        cboSortBy->addItem(QLatin1String(QuotePrimaryDate::at(i).sortByText));
    cboSortBy->installEventFilter(this);
    chkRecentLast->setObjectName(QStringLiteral("chkRecentLast"));
    chkRecentLast->setChecked(true);
    btnFromToday->setObjectName(QStringLiteral("btnFromToday"));
    btnFromToday->setText(QStringLiteral("Today"));
    // Clicking the button leaves the focus where it was, on the sort list or a date editor.
    btnFromToday->setFocusPolicy(Qt::NoFocus);
    lblView->setObjectName(QStringLiteral("lblView"));
    lblView->setCursor(Qt::PointingHandCursor);
    lblView->setStyleSheet(
        QStringLiteral("QLabel { color: #1f4e9c; text-decoration: underline; padding: 0 4px; }"));
    lblView->installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("Sort By"), this));
    row->addWidget(cboSortBy);
    row->addSpacing(6);
    row->addWidget(chkRecentLast);
    row->addSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("From"), this));
    row->addWidget(cxDateEditFrom);
    row->addWidget(btnFromToday);
    row->addSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("To:"), this));
    row->addWidget(cxDateEditTo);
    row->addSpacing(6);
    row->addWidget(lblView);
    row->addStretch(1);

    // activated and clicked fire only for user actions, but dateChanged also fires when code sets
    // a date, which is why setFrom() and setTo() block it.
    connect(cboSortBy, &QComboBox::activated, this, &QuoteHeaderControls::sortByChosen);
    connect(chkRecentLast, &QCheckBox::clicked, this, &QuoteHeaderControls::recentLastClicked);
    connect(cxDateEditFrom, &QDateEdit::dateChanged, this, &QuoteHeaderControls::fromChanged);
    connect(cxDateEditTo, &QDateEdit::dateChanged, this, &QuoteHeaderControls::toChanged);
    // This goes through setDate() without a blocker, so picking today emits fromChanged like a
    // typed date whenever the date actually differs.
    connect(btnFromToday, &QToolButton::clicked, this, [this] { cxDateEditFrom->setDate(Clock::today()); });
}

void QuoteHeaderControls::setState(const QuoteViewState& state)
{
    // Each part is set with its own signal blocked: the sort list and the date editors inside
    // their setters, the check box by the blocker below, which lasts to the end of the method.
    setSortBy(state.primaryIndex());
    const QSignalBlocker block(chkRecentLast);
    chkRecentLast->setChecked(state.recentLast());
    setFrom(state.from());
    setTo(state.to());
}

void QuoteHeaderControls::setSortBy(int index)
{
    const QSignalBlocker block(cboSortBy);
    cboSortBy->setCurrentIndex(index);
}

void QuoteHeaderControls::setFrom(const QDate& d)
{
    const QSignalBlocker block(cxDateEditFrom);
    cxDateEditFrom->setDate(d);
}

void QuoteHeaderControls::setTo(const QDate& d)
{
    const QSignalBlocker block(cxDateEditTo);
    cxDateEditTo->setDate(d);
}

QDate QuoteHeaderControls::from() const
{
    return cxDateEditFrom->date();
}

QDate QuoteHeaderControls::to() const
{
    return cxDateEditTo->date();
}

void QuoteHeaderControls::colour(QDateEdit* edit, int colour)
{
    // gridColour() turns the colour integer into a QColor, written as a style sheet that replaces
    // any earlier sheet on that editor.
    const QColor c = gridColour(colour);
    edit->setStyleSheet(QStringLiteral("QDateEdit { background-color: %1; }").arg(c.name()));
}

void QuoteHeaderControls::setFromColour(int c)
{
    // The value is kept so that fromColour() returns the last value set; it is -1 until then.
    m_fromColour = c;
    colour(cxDateEditFrom, c);
}

void QuoteHeaderControls::setToColour(int c)
{
    m_toColour = c;
    colour(cxDateEditTo, c);
}

bool QuoteHeaderControls::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse press on the "View" label counts as a click.
    if (watched == lblView && event->type() == QEvent::MouseButtonPress)
        emit viewClicked();
    else if (watched == cboSortBy && event->type() == QEvent::FocusOut &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        emit sortByLeft();
    // The event is never consumed here, so the label and the list still get it.
    return QWidget::eventFilter(watched, event);
}

} // namespace jov
