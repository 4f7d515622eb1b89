#pragma once

#include "base/Settings.h"
#include "data/QuoteQuery.h"
#include "data/ViewFilter.h"
#include "grid/QuotePrimaryDate.h"

#include <QDate>
#include <QString>

#include <array>

namespace jov {

class GridColumns;

// The check boxes of the view options panel, in screen order. The first thirteen choose
// which quotes the statement selects; "Check All Above" and "Clear All Above" set those.
enum class ViewOption {
    IncludeUnassigned,
    IncludeWinsBid,
    IncludeWinsGo,
    IncludeLossPrice,
    IncludeLossPOJ,
    IncludeWonFabLostLoose,
    IncludeWonLooseLostFab,
    IncludeCancelled,
    IncludeDeclined,
    IncludeUndetermined,
    IncludeOther,
    Dayworks,
    IncludeNonCompleted,
    GroupbyDay,
    GroupbyWeek,
    ShowDaysubtotals,
    ShowWeeksubtotals,
    ShowDisplayedtotals,
    ShowTimesNotes,
    DisplayViewSelectionbox,
    OnstartshowSavedColumnsettings,
};
inline constexpr int kViewOptionCount = static_cast<int>(ViewOption::OnstartshowSavedColumnsettings) + 1;
inline constexpr int kIncludeOptionCount = static_cast<int>(ViewOption::IncludeNonCompleted) + 1;

struct ViewOptionInfo
{
    ViewOption option;
    const char* name;    // "chkViewIncludeUnassigned"
    const char* caption; // as a check box takes it: "&&" shows one ampersand
    Key key;             // the setting; its default is the settings table's
};

// The window-wide view state: which quotes the grid shows, in which order, how they are
// grouped and what the footers and columns show. Read from the settings at start and
// written back at close; the quote statement and the grouping are built from it.
class QuoteViewState
{
public:
    static const std::array<ViewOptionInfo, kViewOptionCount>& options();
    static const ViewOptionInfo& info(ViewOption option);
    static bool isInclude(ViewOption option) { return static_cast<int>(option) < kIncludeOptionCount; }

    QuoteViewState();

    // Primary date: the "Sort By" index and what it selects.
    int primaryIndex() const { return m_primary; }
    void setPrimaryIndex(int index);
    const QuotePrimaryDate& primary() const { return QuotePrimaryDate::at(m_primary); }
    QString primaryDateField() const { return QLatin1String(primary().field); }
    QString primaryDateOnlyField() const { return QLatin1String(primary().dateField); }
    QString primaryWeekField() const { return QLatin1String(primary().weekField); }
    // The label messages and reports use for the primary date ("List Comp").
    QString primaryDateName() const { return QLatin1String(primary().name); }

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    void setFrom(const QDate& d) { m_from = d; }
    void setTo(const QDate& d) { m_to = d; }
    bool recentLast() const { return m_recentLast; }
    void setRecentLast(bool on) { m_recentLast = on; }

    bool option(ViewOption o) const { return m_options[static_cast<size_t>(o)]; }
    void setOption(ViewOption o, bool on) { m_options[static_cast<size_t>(o)] = on; }
    void setAllIncludes(bool on);

    void load(const Settings& settings);
    void store(Settings& settings) const;

    // What the quote statement is built from, and the statement itself.
    ViewFilter filter() const;
    SqlStatement statement(const Dialect& dialect, const QString& location) const;

    // The grouping columns bound and ordered for the current state.
    void applyGrouping(GridColumns& columns) const;

    // Background colours of the date edits (colour integers 0x00BBGGRR): "From" red more
    // than 300 days before today or after today, amber otherwise; "To" amber on or after
    // "From", red before it.
    static constexpr int kRed = 255;
    static constexpr int kAmber = 899048;
    static int fromColour(const QDate& from, const QDate& today);
    static int toColour(const QDate& from, const QDate& to);

private:
    int m_primary = 0;
    QDate m_from;
    QDate m_to;
    bool m_recentLast = true;
    std::array<bool, kViewOptionCount> m_options;
};

} // namespace jov
