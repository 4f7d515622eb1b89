#include "reports/ReportGridLayout.h"

#include "grid/GridColumns.h"
#include "grid/QuoteGridColumns.h"

#include <algorithm>

namespace jov::reports {

namespace {
constexpr int kHeaderLine = 30; // the quote grid's column header line
}

ReportGridLayout ReportGridLayout::fromGrid(const grid::GridColumns& columns, int columnHeaderHeight)
{
    ReportGridLayout layout;
    layout.columnHeaderHeight = columnHeaderHeight;
    for (int c : columns.visualOrder()) {
        const grid::GridColumn& col = columns.column(c);
        layout.columns.push_back({col.fieldName, col.caption, col.minWidth, col.width});
    }
    return layout;
}

int ReportGridLayout::headerHeightOf(const grid::GridColumns& columns)
{
    int rows = 1;
    for (int b : columns.shownBands())
        rows = std::max(rows, columns.bandRowCount(b));
    return rows * kHeaderLine;
}

ReportGridLayout ReportGridLayout::designed()
{
    const grid::GridColumns columns = grid::QuoteGridColumns::create();
    return fromGrid(columns, headerHeightOf(columns));
}

} // namespace jov::reports
