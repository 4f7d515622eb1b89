/*
 * Backs the view options with fixed tables. One maps a Sort By index to its milestone columns, the
 * other maps each status box to the win-status code it selects. The default date range is derived
 * from QuoteRules::weekKey.
 */
#include "data/ViewFilter.h"

#include "base/DayNumber.h"
#include "data/QuoteRules.h"
#include "data/Schema.h"

#include <algorithm>

namespace jov {

namespace {
constexpr std::array<PrimaryDateColumns, ViewFilter::kPrimaryDateCount> kPrimaryDates{{
    {"QuoteBranchRecd", "QuoteBranchRecdDate", "WeekBranchRecd"},
    {"QuoteListingRecd", "QuoteListingRecdDate", "WeekListingRecd"},
    {"QuoteListingCompleted", "QuoteListingCompletedDate", "WeekListingCompleted"},
    {"QuoteCompleted", "QuoteCompletedDate", "WeekCompleted"},
}};

// Same order as StatusChoice, since statusCode indexes this table by the enum's value; e.g.
// WonFabLostLoose (5) gives code 7.
constexpr std::array<int, kStatusChoiceCount> kStatusCodes{
    schema::Undetermined,    schema::WonBid,          schema::WonGo,     schema::LostPrice, schema::LostPOJ,
    schema::WonFabLostLoose, schema::WonLooseLostFab, schema::Cancelled, schema::Declined,  schema::Other,
};
} // namespace

bool ViewFilter::anyStatus() const
{
    return std::any_of(statuses.begin(), statuses.end(), [](bool on) { return on; });
}

const PrimaryDateColumns& ViewFilter::primaryDateColumns(int index)
{
    if (index < 0 || index >= kPrimaryDateCount)
        index = 0;
    return kPrimaryDates[static_cast<size_t>(index)];
}

int ViewFilter::statusCode(StatusChoice c)
{
    return kStatusCodes[static_cast<size_t>(c)];
}

void ViewFilter::setDefaultRange(const QDate& today)
{
    const double day = days::fromDate(today);
    // The week key of thirty days before today sets the first day and today's week key sets the
    // last; each is moved one day on.
    fromDay = static_cast<int>(QuoteRules::weekKey(day - 30)) + 1;
    toDay = static_cast<int>(QuoteRules::weekKey(day)) + 1;
}

} // namespace jov
