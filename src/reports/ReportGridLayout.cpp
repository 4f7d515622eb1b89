/*
 * Turns the grid's column model into a ReportGridLayout: fromGrid copies the columns in visual
 * order, and headerHeightOf sizes the header area from the tallest shown band.
 */
#include "reports/ReportGridLayout.h"

#include "bandgrid/GridColumns.h"

#include <algorithm>

namespace jov {

namespace {
constexpr int kHeaderLine = 30; // the quote grid's column header line
}

ReportGridLayout ReportGridLayout::fromGrid(const GridColumns& columns, int columnHeaderHeight)
{
    ReportGridLayout layout;
    layout.columnHeaderHeight = columnHeaderHeight;
    for (int c : columns.visualOrder()) {
        const GridColumn& col = columns.column(c);
        layout.columns.push_back({col.fieldName, col.caption, col.minWidth, col.width});
    }
    return layout;
}

int ReportGridLayout::headerHeightOf(const GridColumns& columns)
{
    // Starts at one row, so a grid with no shown bands still gets 30 pixels.
    int rows = 1;
    for (int b : columns.shownBands())
        rows = std::max(rows, columns.bandRowCount(b));
    return rows * kHeaderLine;
}

} // namespace jov
