#pragma once

#include <QString>

#include <vector>

namespace jov {
class GridColumns;
}

namespace jov {

// What the reports take from the quote grid: its shown columns in screen order (bands, band
// rows, positions) and the height of its column header area. The window builds it from the
// live grid; the console tool from a view file or the quote grid's designed columns.
struct ReportGridColumn
{
    QString fieldName;
    QString caption;
    int minWidth = 0;
    int width = 0;
};

struct ReportGridLayout
{
    std::vector<ReportGridColumn> columns;
    int columnHeaderHeight = 60; // pixels

    static ReportGridLayout fromGrid(const GridColumns& columns, int columnHeaderHeight);
    // The grid's column header area: 30 pixels per band row of the shown bands.
    static int headerHeightOf(const GridColumns& columns);
};

} // namespace jov
