#pragma once

#include <QString>

namespace jov {

// The four quote milestones the "Sort By" list chooses from, with the fields the query,
// the grouping and the group rows use for each. Indexes are the list's.
struct QuotePrimaryDate
{
    int index;
    const char* sortByText;    // "Quote Received"
    const char* field;         // "QuoteBranchRecd"
    const char* dateField;     // "QuoteBranchRecdDate": the day grouping field
    const char* weekField;     // "WeekBranchRecd": the week grouping field
    const char* name;          // "Quote Received": messages and reports
    const char* weekRowName;   // "Quote Received ": week group rows (the blank is intended)
    const char* unassignedDay; // day group row of quotes without this date
    const char* unassignedWeek;

    static constexpr int kCount = 4;
    // Out-of-range indexes give the first entry.
    static const QuotePrimaryDate& at(int index);
    // By the milestone's field name, without regard to case; the first entry when unknown.
    static const QuotePrimaryDate& ofField(const QString& field);
};

} // namespace jov
