/*
 * Keeps a single QuoteViewState that the header controls and the options panel change. Each user
 * action updates the state, emits viewStateChanged and then starts the refresh that action needs.
 * Requeries and reopens are posted as messages that the owned QuoteGridMessages handles later,
 * which lets several actions share the same path. That object reads the same state and context by
 * reference. An application-wide event filter closes the panel, the notes box and the registered
 * floating boxes when a press in the window lands outside all of them. start must run before user
 * actions so the controls show the loaded state.
 */
#include "grid/ui/QuoteGridController.h"

#include "base/Clock.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "db/Dataset.h"
#include "grid/ui/NotesBox.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteHeaderControls.h"
#include "grid/ui/ViewOptionsPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace jov {

// m_messages is given references to m_context and m_state, which are declared before it and so
// already built. The panel is created with the window as its parent.
QuoteGridController::QuoteGridController(QuoteGrid& grid, QuoteHeaderControls& header, QWidget* window,
                                         QuoteGridContext context, QObject* parent)
    : QObject(parent), m_grid(grid), m_header(header), m_window(window), m_context(std::move(context)),
      m_messages(grid, m_state, m_context), m_panel(new ViewOptionsPanel(window))
{
    // A ShowViewOptions message reopens the panel only while the window is visible.
    m_messages.setShowViewOptions([this] {
        if (m_window && m_window->isVisible())
            showViewOptions();
    });
    connect(&header, &QuoteHeaderControls::sortByChosen, this, &QuoteGridController::sortByChosen);
    connect(&header, &QuoteHeaderControls::sortByLeft, this, &QuoteGridController::sortByLeft);
    connect(&header, &QuoteHeaderControls::recentLastClicked, this, &QuoteGridController::recentLastClicked);
    connect(&header, &QuoteHeaderControls::fromChanged, this, &QuoteGridController::fromChanged);
    connect(&header, &QuoteHeaderControls::toChanged, this, &QuoteGridController::toChanged);
    connect(&header, &QuoteHeaderControls::viewClicked, this, &QuoteGridController::showViewOptions);
    connect(m_panel, &ViewOptionsPanel::optionToggled, this, &QuoteGridController::optionToggled);
    connect(m_panel, &ViewOptionsPanel::includesSet, this, &QuoteGridController::includesSet);
    connect(m_panel, &ViewOptionsPanel::restoreHiddenColumnsClicked, this,
            &QuoteGridController::restoreHiddenColumns);
    connect(&grid, &QuoteGrid::layoutChangedByUser, this, [this] {
        if (m_context.layoutChanged)
            m_context.layoutChanged();
    });
    // The filter sees every event of the application; the destructor removes it again.
    qApp->installEventFilter(this);
}

QuoteGridController::~QuoteGridController()
{
    qApp->removeEventFilter(this);
}

// The state is loaded first, then pushed into the header, the panel and the grid before the grid
// reloads. The From colour depends on today's date, the To colour on the from and to dates.
void QuoteGridController::start(const Settings& settings)
{
    m_state.load(settings);
    m_header.setState(m_state);
    m_panel->setState(m_state);
    m_grid.applyViewState(m_state);
    m_grid.setTimesNotesShown(m_state.option(ViewOption::ShowTimesNotes));
    m_grid.reload();
    m_header.setFromColour(QuoteViewState::fromColour(m_state.from(), Clock::today()));
    m_header.setToColour(QuoteViewState::toColour(m_state.from(), m_state.to()));
    if (m_context.showViewSelectionBox)
        m_context.showViewSelectionBox(m_state.option(ViewOption::DisplayViewSelectionbox));
}

void QuoteGridController::store(Settings& settings) const
{
    m_state.store(settings);
}

void QuoteGridController::setHoverTimer(QTimer* timer)
{
    // Only the old timer's connections to this controller are dropped.
    if (m_hoverTimer)
        disconnect(m_hoverTimer, nullptr, this, nullptr);
    m_hoverTimer = timer;
    if (!timer)
        return;
    connect(timer, &QTimer::timeout, this, &QuoteGridController::hoverTimerFired);
    // QTimer::start() restarts a running timer, so each hover pushes the notes back by a full
    // interval. UniqueConnection stops a second connection when the same timer is set twice.
    connect(&m_grid, &QuoteGrid::hovered, timer, qOverload<>(&QTimer::start), Qt::UniqueConnection);
}

// ---- helpers ---------------------------------------------------------------------------

bool QuoteGridController::quotesOpen() const
{
    const Dataset* ds = m_messages.quotes();
    return ds && ds->isOpen();
}

bool QuoteGridController::quoteFileOpen() const
{
    // quotes() already returns null unless the dataset has a connection and connectionOpen says it
    // is open.
    return m_messages.quotes() != nullptr; // a dataset whose connection is open
}

qint64 QuoteGridController::focusedId() const
{
    const qint64 key = m_grid.view().focusedKey();
    // Keys of 0 or below become 0, which focusQuote takes to mean "focus the first record".
    return key > 0 ? key : 0;
}

void QuoteGridController::requery()
{
    if (started() && quotesOpen())
        postMessage(msg::Requery, focusedId());
}

void QuoteGridController::regroup()
{
    if (started() && quotesOpen())
        postMessage(msg::ReopenKeepQuote, focusedId());
}

void QuoteGridController::legends()
{
    if (m_context.layoutLegends)
        m_context.layoutLegends();
}

void QuoteGridController::rebuildQuery()
{
    // The context hook is preferred. The window is closed only when that hook exists and returns
    // false; a failed reopenWithStatement closes nothing.
    bool ok = true;
    if (m_context.rebuildQuery)
        ok = m_context.rebuildQuery();
    else
        ok = m_messages.reopenWithStatement();
    if (!ok && m_context.rebuildQuery && m_window)
        m_window->close();
}

// ---- "Sort By", the date range, "Recent Last" --------------------------------------------------

void QuoteGridController::sortByChosen(int index)
{
    // The top entry is read before the state changes, so the posted RestorePosition can bring the
    // scroll back.
    const int top = m_grid.view().topEntry();
    m_state.setPrimaryIndex(index);
    emit viewStateChanged();
    // The grouping is set before the quotes come back, so that they are grouped once.
    m_grid.applyViewState(m_state);
    // Unlike the date range, the milestone also rebuilds quotes that are closed because their
    // last statement failed; only without a quote file there is nothing to rebuild.
    if (quoteFileOpen())
        rebuildQuery();
    postMessage(msg::RestorePosition, 0, top);
    requery();
    postMessage(msg::FocusGrid);
}

void QuoteGridController::sortByLeft()
{
    // Leaving the Sort By control without a choice puts the stored primary index back into it and
    // applies the state again.
    m_header.setSortBy(m_state.primaryIndex());
    m_grid.applyViewState(m_state);
    postMessage(msg::FocusGrid);
}

void QuoteGridController::recentLastClicked(bool on)
{
    m_state.setRecentLast(on);
    emit viewStateChanged();
    requery();
}

void QuoteGridController::refreshRange()
{
    const Dataset* ds = m_messages.quotes();
    // Date changes on quotes that are closed, missing or have disabled controls only update the
    // state and the colours.
    if (!ds || !ds->isOpen() || ds->controlsDisabled())
        return;
    const int top = m_grid.view().topEntry();
    m_grid.applyViewState(m_state);
    rebuildQuery();
    postMessage(msg::FocusGrid);
    postMessage(msg::RestorePosition, 0, top);
}

void QuoteGridController::fromChanged(const QDate& d)
{
    m_state.setFrom(d);
    emit viewStateChanged();
    // The From colour is worked out against today's date.
    m_header.setFromColour(QuoteViewState::fromColour(d, Clock::today()));
    refreshRange();
}

void QuoteGridController::setOptionQuietly(ViewOption option, bool on)
{
    m_state.setOption(option, on);
    {
        // The blocker's scope ends before viewStateChanged, so the panel's optionToggled stays
        // silent (no requery) while the controller's own signal still goes out.
        const QSignalBlocker block(m_panel);
        m_panel->setChecked(option, on);
    }
    emit viewStateChanged();
}

void QuoteGridController::setToQuietly(const QDate& d)
{
    m_state.setTo(d);
    {
        // With the header blocked, toChanged does not fire, so no refreshRange runs.
        const QSignalBlocker block(m_header);
        m_header.setTo(d);
    }
    m_header.setToColour(QuoteViewState::toColour(m_state.from(), d));
    emit viewStateChanged();
}

void QuoteGridController::toChanged(const QDate& d)
{
    m_state.setTo(d);
    emit viewStateChanged();
    m_header.setToColour(QuoteViewState::toColour(m_state.from(), d));
    refreshRange();
}

// ---- the options panel --------------------------------------------------------------------------

void QuoteGridController::optionToggled(ViewOption option, bool on)
{
    m_state.setOption(option, on);
    emit viewStateChanged();
    switch (option) {
    case ViewOption::GroupbyDay:
    case ViewOption::GroupbyWeek:
        m_grid.applyViewState(m_state);
        // The grouping is set before either branch, so a regroup or a reload both group by the new
        // option.
        if (started() && quotesOpen())
            regroup();
        else
            m_grid.reload(); // no quotes to reopen: the grid groups what it has
        postMessage(msg::ShowViewOptions);
        return;
    case ViewOption::ShowDaysubtotals:
    case ViewOption::ShowWeeksubtotals:
        // The first argument is true for the day subtotals and false for the week subtotals.
        m_grid.setGroupFootersShown(option == ViewOption::ShowDaysubtotals, on);
        return;
    case ViewOption::ShowDisplayedtotals:
        m_grid.setGridFooterShown(on);
        return;
    case ViewOption::ShowTimesNotes:
        m_grid.setTimesNotesShown(on);
        return;
    case ViewOption::DisplayViewSelectionbox:
        if (m_context.showViewSelectionBox)
            m_context.showViewSelectionBox(on);
        return;
    case ViewOption::OnstartshowSavedColumnsettings:
        if (m_context.startupViewChosen)
            m_context.startupViewChosen(on);
        return;
    // The options not named in the switch are the include boxes, which go on below.
    default:
        break;
    }
    // An include box. Daywork and non-completed quotes act only once the window is started.
    if ((option == ViewOption::Dayworks || option == ViewOption::IncludeNonCompleted) && !started())
        return;
    requery();
    legends();
    postMessage(msg::ShowViewOptions);
}

void QuoteGridController::includesSet(bool on)
{
    // All include boxes change at once with a single requery.
    m_state.setAllIncludes(on);
    emit viewStateChanged();
    requery();
    legends();
    postMessage(msg::ShowViewOptions);
}

void QuoteGridController::restoreHiddenColumns()
{
    m_grid.restoreHiddenColumns();
    // Restoring the columns can bring back the times and notes columns, so the option and its
    // check box follow the grid.
    const bool shown = m_grid.timesNotesShown();
    m_state.setOption(ViewOption::ShowTimesNotes, shown);
    m_panel->setChecked(ViewOption::ShowTimesNotes, shown);
    emit viewStateChanged();
    if (m_context.layoutChanged)
        m_context.layoutChanged();
}

void QuoteGridController::layoutRestored()
{
    const bool shown = m_grid.timesNotesShown();
    m_state.setOption(ViewOption::ShowTimesNotes, shown);
    m_panel->setChecked(ViewOption::ShowTimesNotes, shown);
    emit viewStateChanged();
    m_grid.applyViewState(m_state);
    m_grid.reload();
    legends();
}

void QuoteGridController::showViewOptions()
{
    m_panel->openBelow(m_header.lblView);
}

// ---- floating boxes and hover -----------------------------------------------------------------

void QuoteGridController::addFloatingBox(QWidget* box)
{
    m_floating.emplace_back(box);
}

void QuoteGridController::closeFloatingBoxes()
{
    m_panel->hide();
    m_grid.hideNotes();
    for (const QPointer<QWidget>& box : m_floating) {
        if (box)
            box->hide();
    }
}

bool QuoteGridController::eventFilter(QObject* watched, QEvent* event)
{
    // Always returns false, so every press still reaches its widget; the only effect is closing
    // boxes.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !m_window)
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != m_window)
        return false;
    // A press a child ignored travels on to its parents; only where it landed counts.
    if (w->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        return false;
    // A box counts when the press landed on it or on one of its descendants. A destroyed box (null
    // QPointer) never counts.
    auto inside = [w](const QWidget* box) { return box && (w == box || box->isAncestorOf(w)); };
    if (inside(m_panel) || inside(m_header.lblView) || inside(m_grid.notesBox()))
        return false;
    for (const QPointer<QWidget>& box : m_floating) {
        if (inside(box))
            return false;
    }
    closeFloatingBoxes();
    return false;
}

void QuoteGridController::hoverTimerFired()
{
    // No notes are shown while the window is closing.
    if (m_context.closing && m_context.closing())
        return;
    m_grid.showHoverNotes(m_state.option(ViewOption::ShowTimesNotes));
}

} // namespace jov
