/*
 * Holds the view options panel state: primary date, date range, the recent-last flag and one flag
 * per check box. It reads and writes these through Settings and turns them into a ViewFilter for
 * the quote statement and into grouping on the grid's columns. kOptions ties each check box to its
 * widget name, caption and setting key. kStatusBoxes ties the win-status boxes to the filter's
 * status choices. load() is expected at start and store() at close; filter(), statement() and
 * applyGrouping() read whatever state is current.
 */
#include "grid/QuoteViewState.h"

#include "bandgrid/GridColumns.h"
#include "base/DayNumber.h"
#include "grid/QuoteGridColumns.h"

namespace jov {

namespace {

using O = ViewOption;

// clang-format off
const std::array<ViewOptionInfo, kViewOptionCount> kOptions{{
    {O::IncludeUnassigned, "chkViewIncludeUnassigned", "Include Unassigned", Key::IncludeUnassigned},
    {O::IncludeWinsBid, "chkViewWinLossIncludeWinsBid", "Include Wins - Bid", Key::IncludeWinsBid},
    {O::IncludeWinsGo, "chkViewWinLossIncludeWinsGo", "Include Wins - Go", Key::IncludeWinsGo},
    {O::IncludeLossPrice, "chkViewWinLossIncludeLossPrice", "Include Losses - Price", Key::IncludeLossPrice},
    {O::IncludeLossPOJ, "chkViewWinLossIncludeLossPOJ", "Include Losses - POJ", Key::IncludeLossPOJ},
    {O::IncludeWonFabLostLoose, "chkViewWonFabLostLoose", "Include Won Fab/Lost Loose", Key::IncludeWonFabLostLoose},
    {O::IncludeWonLooseLostFab, "chkViewWonLooseLostFab", "Include Won Loose/Lost Fab", Key::IncludeWonLooseLostFab},
    {O::IncludeCancelled, "chkViewWinLossIncludeCancelled", "Include Cancelled", Key::IncludeCancelled},
    {O::IncludeDeclined, "chkViewWinLossIncludeDeclined", "Include Declined", Key::IncludeDeclined},
    {O::IncludeUndetermined, "chkViewWinLossIncludeUndetermined", "Include Undetermined Win Status", Key::IncludeUndetermined},
    {O::IncludeOther, "chkViewWinLossIncludeOther", "Include Other Win Status", Key::IncludeOther},
    {O::Dayworks, "chkViewDayworks", "Include Daywork quotes", Key::Dayworks},
    {O::IncludeNonCompleted, "chkViewIncludeNonCompleted", "Include Non-Completed quotes", Key::IncludeNonCompleted},
    {O::GroupbyDay, "chkViewGroupbyDay", "Group by Day", Key::GroupbyDay},
    {O::GroupbyWeek, "chkViewGroupbyWeek", "Group by Week", Key::GroupbyWeek},
    {O::ShowDaysubtotals, "chkViewShowDaysubtotals", "Show Day subtotals", Key::ShowDaysubtotals},
    {O::ShowWeeksubtotals, "chkViewShowWeeksubtotals", "Show Week subtotals", Key::ShowWeeksubtotals},
    {O::ShowDisplayedtotals, "chkViewShowDisplayedtotals", "Show Displayed totals", Key::ShowDisplayedtotals},
    {O::ShowTimesNotes, "chkViewShowTimesNotes", "Show Times && Notes", Key::ShowTimesNotes},
    {O::DisplayViewSelectionbox, "chkViewDisplayViewSelectionbox", "Display \"View Selection box\"", Key::DisplayViewSelectionbox},
    {O::OnstartshowSavedColumnsettings, "chkViewOnstartshowSavedColumnsettings", "On start: show Saved View", Key::OnstartshowSavedColumnsettings},
}};
// clang-format on

// The status boxes and the choices of the quote condition they stand for.
struct StatusBox
{
    // The check box whose flag decides the choice.
    ViewOption option;
    // The status choice in ViewFilter that the flag is passed to.
    StatusChoice choice;
};
// Only the ten win-status boxes are listed; Unassigned, Dayworks and Non-Completed have their own
// filter fields and are set one by one in filter().
constexpr StatusBox kStatusBoxes[] = {
    {O::IncludeUndetermined, StatusChoice::Undetermined},
    {O::IncludeWinsBid, StatusChoice::WinsBid},
    {O::IncludeWinsGo, StatusChoice::WinsGo},
    {O::IncludeLossPrice, StatusChoice::LossPrice},
    {O::IncludeLossPOJ, StatusChoice::LossPOJ},
    {O::IncludeWonFabLostLoose, StatusChoice::WonFabLostLoose},
    {O::IncludeWonLooseLostFab, StatusChoice::WonLooseLostFab},
    {O::IncludeCancelled, StatusChoice::Cancelled},
    {O::IncludeDeclined, StatusChoice::Declined},
    {O::IncludeOther, StatusChoice::Other},
};

int dayOf(const QDate& d)
{
    return static_cast<int>(days::fromDate(d));
}

} // namespace

// Rows of kOptions are in ViewOption order, and info() depends on that to index by the enum value;
// a new option must be added at the same place in both.
const std::array<ViewOptionInfo, kViewOptionCount>& QuoteViewState::options()
{
    return kOptions;
}

const ViewOptionInfo& QuoteViewState::info(ViewOption option)
{
    return kOptions[static_cast<size_t>(option)];
}

QuoteViewState::QuoteViewState()
{
    // Every box starts checked except the start-up saved view box, so a state that is never loaded
    // selects every quote.
    m_options.fill(true);
    setOption(O::OnstartshowSavedColumnsettings, false);
}

void QuoteViewState::setPrimaryIndex(int index)
{
    // The stored index is the one at() resolves the given index to, not necessarily the given
    // number itself.
    m_primary = QuotePrimaryDate::at(index).index;
}

void QuoteViewState::setAllIncludes(bool on)
{
    // Only the first kIncludeOptionCount flags (Unassigned through Non-Completed) change; grouping
    // and display boxes keep their values.
    for (int i = 0; i < kIncludeOptionCount; ++i)
        m_options[static_cast<size_t>(i)] = on;
}

void QuoteViewState::load(const Settings& settings)
{
    // The primary date is stored as its field name and looked up again by name, so a saved setting
    // does not rely on the order of the "Sort By" list.
    m_primary = QuotePrimaryDate::ofField(settings.text(Key::PrimaryDate)).index;
    m_from = settings.date(Key::EditFromDate);
    m_to = settings.date(Key::EditToDate);
    m_recentLast = settings.boolean(Key::RecentLastWeek);
    // Each option reads its own key, so a key that was never written gets the default from the
    // settings table.
    for (const ViewOptionInfo& o : kOptions)
        setOption(o.option, settings.boolean(o.key));
}

void QuoteViewState::store(Settings& settings) const
{
    // Written in the same shape load() reads: the field name for the primary date, and one key per
    // option.
    settings.set(Key::PrimaryDate, primaryDateField());
    settings.set(Key::EditFromDate, m_from);
    settings.set(Key::EditToDate, m_to);
    settings.set(Key::RecentLastWeek, m_recentLast);
    for (const ViewOptionInfo& o : kOptions)
        settings.set(o.key, option(o.option));
}

ViewFilter QuoteViewState::filter() const
{
    ViewFilter f;
    f.primaryDate = m_primary;
    // An unset From or To date is passed as day 0.
    f.fromDay = m_from.isValid() ? dayOf(m_from) : 0;
    f.toDay = m_to.isValid() ? dayOf(m_to) : 0;
    f.includeUnassigned = option(O::IncludeUnassigned);
    for (const StatusBox& s : kStatusBoxes)
        f.setStatus(s.choice, option(s.option));
    f.includeNonCompleted = option(O::IncludeNonCompleted);
    f.includeDaywork = option(O::Dayworks);
    f.recentLast = m_recentLast;
    return f;
}

SqlStatement QuoteViewState::statement(const Dialect& dialect, const QString& location) const
{
    return QuoteQuery::gridStatement(filter(), dialect, location);
}

void QuoteViewState::applyGrouping(GridColumns& columns) const
{
    // The footer flags are set after QuoteGridColumns::applyGrouping, on the columns it has just
    // bound.
    QuoteGridColumns::applyGrouping(columns, primary(), option(O::GroupbyWeek), option(O::GroupbyDay),
                                    m_recentLast);
    auto footers = [&columns](const char* name, bool on) {
        // A grouping column missing from the layout is skipped instead of failing.
        const int c = columns.columnIndex(QLatin1String(name));
        if (c >= 0)
            columns.column(c).groupFootersShown = on;
    };
    footers("colSortedDateFull", option(O::ShowDaysubtotals));
    footers("colWeekSortedFull", option(O::ShowWeeksubtotals));
}

int QuoteViewState::fromColour(const QDate& from, const QDate& today)
{
    // back counts days from From forward to today: From 2 days after today gives -2, and From 301
    // days before gives 301; both are red.
    const qint64 back = from.daysTo(today);
    return back > 300 || back < 0 ? kRed : kAmber;
}

int QuoteViewState::toColour(const QDate& from, const QDate& to)
{
    // From and To on the same day count as in order and get amber.
    return to >= from ? kAmber : kRed;
}

} // namespace jov
