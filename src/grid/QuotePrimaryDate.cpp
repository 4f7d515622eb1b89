/*
 * Holds the fixed table of the four quote milestones and looks an entry up either by its Sort By
 * index or by its field name. Both lookups fall back to the first entry, so callers always get a
 * valid reference into the static table.
 */
#include "grid/QuotePrimaryDate.h"

#include <array>

namespace jov {

namespace {

// clang-format off
const std::array<QuotePrimaryDate, QuotePrimaryDate::kCount> kDates{{
    {0, "Quote Received", "QuoteBranchRecd", "QuoteBranchRecdDate", "WeekBranchRecd", "Quote Received",
     "Quote Received ", "Unassigned Quote Recd Date", "Quote Received date not yet assigned"},
    {1, "Listing Received", "QuoteListingRecd", "QuoteListingRecdDate", "WeekListingRecd", "Listing Received",
     "Listing Received", "Unassigned Listing Recd Date", "Listing Received date not yet assigned"},
    {2, "Listing Completed", "QuoteListingCompleted", "QuoteListingCompletedDate", "WeekListingCompleted",
     "List Comp", "Listing Completed", "Unassigned Listing Completed Date",
     "Listing Completed date not yet assigned"},
    {3, "Quote Completed", "QuoteCompleted", "QuoteCompletedDate", "WeekCompleted", "Quote Comp",
     "Quote Completed", "Unassigned Quote Completed Date", "Quote Completed date not yet assigned"},
}};
// clang-format on

} // namespace

const QuotePrimaryDate& QuotePrimaryDate::at(int index)
{
    // Each entry's index equals its position in the array, so at(i).index == i for 0 to 3, while
    // -1 or 4 give entry 0.
    return index >= 0 && index < kCount ? kDates[index] : kDates[0];
}

const QuotePrimaryDate& QuotePrimaryDate::ofField(const QString& field)
{
    for (const QuotePrimaryDate& d : kDates) {
        // Only the field column is compared, not dateField or weekField; "quotecompleted" finds
        // entry 3.
        if (field.compare(QLatin1String(d.field), Qt::CaseInsensitive) == 0)
            return d;
    }
    return kDates[0];
}

} // namespace jov
