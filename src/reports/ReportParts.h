#pragma once

#include "reports/ReportLayout.h"

#include <QString>

namespace jov {
class Dataset;
}

namespace jov {

class ReportEngine;

// Pieces both quote reports draw alike.
namespace ReportParts {

// The four tab stops of the title line: 2.4, 3.85, page width - 7.25 and 1 inch wide.
void titleTabs(ReportEngine& e);
// The column headers from the top line down to line 0 and the rule under them. skipEmptyTop:
// empty top lines take no room. winOverDifference: "Win" over the win differential percent.
void columnHeaders(ReportEngine& e, const ReportLayout& layout, bool allColumns, bool skipEmptyTop,
                   bool winOverDifference);
// "Page N" at the left and the version at the right of a 6.5-inch line under the page.
void footer(ReportEngine& e, const ReportLayout& layout, const QString& right);
// The whole day of a row's date column, or the empty-date mark.
double dayOf(const Dataset& quotes, int field, int row);
// The Sunday ending the day's week; the empty-date mark for no date.
double weekOf(double day);
bool isEmptyDay(double day);

} // namespace ReportParts
} // namespace jov
