#pragma once

#include "data/QuoteQuery.h"
#include "reports/ReportFilter.h"

namespace jov {
class Connection;
}

namespace jov {

// The statements the reports open.
class ReportStatement
{
public:
    // The grid's statement with the column filter added to its condition:
    //   <select part> FROM ... WHERE (<condition>) AND <filter conditions> ORDER BY ...
    // The select part gets CostsIncluded and TessaronVersion where the quote table has them
    // and the list lacks them.
    static SqlStatement quoteReport(const SqlStatement& grid, const ReportFilter& filter,
                                    Connection* connection = nullptr);

    // Quotes still without a win status whose primary date lies within the last daysBack days
    // (the sample leaves quotes with an empty status out), in primary date order.
    static SqlStatement undetermined(const Dialect& dialect, int primaryDate, int todayDay, int daysBack,
                                     const QString& location, bool sample);
};

} // namespace jov
