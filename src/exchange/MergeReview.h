#pragma once

#include <QString>

#include <array>

namespace jov {

class Connection;

struct MergeCounts
{
    int adds = 0;
    int changes = 0;
};

// The first stage of a merge: compares the other file's quotes with the current ones by
// JobID and marks them in the other file: Marked when the JobID is not among the current
// quotes (to be added), Flagged and Done when any of the four milestones is later in the other
// file (to replace the current quote). Earlier marks are cleared first, Done included, so
// that only quotes found changed by this review can be ticked for replacing. The marks are
// written in one transaction.
class MergeReview
{
public:
    // The milestones in the order compared: QuoteBranchRecd, QuoteListingRecd,
    // QuoteListingCompleted, QuoteCompleted, as day numbers; an empty or unreadable date is
    // days::kEmptyDate, earlier than every date.
    using Milestones = std::array<double, 4>;
    static const std::array<const char*, 4> kMilestoneFields;

    // True when the other file's quote has moved on: one of its milestones is later.
    static bool movedOn(const Milestones& current, const Milestones& other);

    // current: the current location's quotes; warehouse: the location's code on a server
    // (its quotes only), empty for a quote file. other: the other file, open. Shows its
    // progress on the shared progress window. Throws jov::Error; the other file's marks are
    // then as they were.
    static MergeCounts run(Connection& current, const QString& warehouse, Connection& other);
};

} // namespace jov
