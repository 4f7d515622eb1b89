#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace jov {

// The win-status check boxes of the view options, in the order their terms enter the
// quote condition.
enum class StatusChoice {
    Undetermined,
    WinsBid,
    WinsGo,
    LossPrice,
    LossPOJ,
    WonFabLostLoose,
    WonLooseLostFab,
    Cancelled,
    Declined,
    Other,
};
inline constexpr int kStatusChoiceCount = 10;

// One entry of the "Sort By" list: the milestone and the two columns derived from it.
struct PrimaryDateColumns
{
    const char* field;     // "QuoteBranchRecd"
    const char* dateField; // "QuoteBranchRecdDate": filtered and sorted on
    const char* weekField; // "WeekBranchRecd"
};

// Which quotes the grid shows and in which order: what the view options hand to the quote
// query. Defaults are those of a first start.
struct ViewFilter
{
    static constexpr int kPrimaryDateCount = 4;

    int primaryDate = 0; // "Sort By" index: 0 Quote Received ... 3 Quote Completed
    int fromDay = 0;     // first day shown, as a day number
    int toDay = 0;       // last day shown
    bool includeUnassigned = true;
    std::array<bool, kStatusChoiceCount> statuses{true, true, true, true, true, true, true, true, true, true};
    bool includeNonCompleted = true;
    bool includeDaywork = true;
    bool recentLast = true;

    bool status(StatusChoice c) const { return statuses[static_cast<size_t>(c)]; }
    void setStatus(StatusChoice c, bool on) { statuses[static_cast<size_t>(c)] = on; }
    void setAllStatuses(bool on) { statuses.fill(on); }
    bool anyStatus() const;

    // An index outside the list counts as the first entry.
    const PrimaryDateColumns& primary() const { return primaryDateColumns(primaryDate); }
    static const PrimaryDateColumns& primaryDateColumns(int index);

    // The code a status box stands for.
    static int statusCode(StatusChoice c);

    // The range used when none is saved: from the day after the week key of 30 days ago to
    // the day after the week key of today.
    void setDefaultRange(const QDate& today);
};

} // namespace jov
