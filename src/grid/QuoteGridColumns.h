#pragma once

#include "bandgrid/GridColumns.h"
#include "grid/QuoteStyleTable.h"

#include <QStringList>

namespace jov {

struct QuotePrimaryDate;

// The quote grid's bands and columns with their footers. Band tags equal their positions:
// 0 "Dates", 1 "Quote", 2 "Dollars", 3 "Names", 4 "Status", 5 "Daywork". A column's tag is
// its band's, except the carriers, the user-captioned percent columns and the grouping
// columns, which carry kHiddenTag and are never made visible by "Restore hidden columns".
class QuoteGridColumns
{
public:
    static constexpr int kHiddenTag = -1;

    // The grid as the window starts it: the user-captioned percent columns hidden, no grouping.
    // The header styles come from the table.
    static GridColumns create(const QuoteStyleTable& styles = QuoteStyleTable());

    // The six per-quote carriers ("Hrs", "24", "48", "#", "W", "@") and "Q": visible, width 0,
    // there so that their values reach the footers.
    static const QStringList& carrierColumns();
    static const QStringList& userPercentColumns();
    // The six money columns that share one minimum width.
    static const QStringList& moneyColumns();
    // Columns that take their width from the grid's automatic widths (designed at their minimum).
    static const QStringList& autoWidthColumns();
    // The four time columns and "Notes" ("Show Times & Notes").
    static const QStringList& timeNotesColumns();

    // Sets the grouping up: the week column grouped by the primary week field (newest first
    // unless recentLast), then the day column by the primary date-only field (ascending inside
    // a week or with recentLast, else descending).
    static void applyGrouping(GridColumns& columns, const QuotePrimaryDate& primary, bool byWeek, bool byDay,
                              bool recentLast);
};

} // namespace jov
