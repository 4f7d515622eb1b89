/*
 * Turns the column model into pixel positions. build walks the shown bands from left to right and
 * drops each band's trailing empty rows. It makes each band as wide as its widest row and lays
 * each row's columns out from the band's left edge, giving any slack to the row's last column that
 * has a width. cellRect, cellAt and bandAt read only the band list, cell list and column index
 * that build stored, so they reflect the columns as of the last build.
 */
#include "bandgrid/ui/BandedGridGeometry.h"

#include "bandgrid/GridColumns.h"

#include <algorithm>

namespace jov {

void BandedGridGeometry::build(const GridColumns& columns)
{
    m_bands.clear();
    m_cells.clear();
    // Every column starts as not shown; only columns in a kept band row get a cell index further
    // down.
    m_cellOfColumn.assign(columns.columnCount(), -1);
    m_lines = 1;
    m_footerLines = 1;
    int x = 0;
    for (int b : columns.shownBands()) {
        std::vector<std::vector<int>> rows;
        for (int r = 0; r < columns.bandRowCount(b); ++r)
            rows.push_back(columns.rowColumns(b, r));
        // Trailing empty rows are dropped so they don't count toward lines() and don't take a
        // share of the band's height; a band with no columns at all is skipped and takes no width.
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        if (rows.empty())
            continue;
        int width = 0;
        for (const auto& row : rows) {
            int w = 0;
            for (int c : row)
                w += columns.column(c).width;
            width = std::max(width, w);
        }
        const int bandIndex = static_cast<int>(m_bands.size());
        m_bands.push_back({b, x, width, static_cast<int>(rows.size())});
        m_lines = std::max(m_lines, static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            int cx = x;
            int lastWide = -1; // the last column that has a width takes what the row lacks
            for (int c : rows[r]) {
                m_cellOfColumn[c] = static_cast<int>(m_cells.size());
                if (columns.column(c).width > 0)
                    lastWide = static_cast<int>(m_cells.size());
                m_cells.push_back({c, bandIndex, r, cx, columns.column(c).width});
                cx += columns.column(c).width;
                const GridColumn& col = columns.column(c);
                // footerLines reaches down to the lowest row that holds a column with a footer or
                // group footer, so a footer has no empty lines below its last summary.
                if (col.footer.isSet() || col.groupFooter.isSet())
                    m_footerLines = std::max(m_footerLines, r + 1);
            }
            // Example: a band at x 100 of width 300 holds a row of widths 120 and 80, which ends
            // at cx 300. The slack is 100, so the 80 column becomes 180.
            const int slack = x + width - cx;
            if (slack > 0 && lastWide >= 0) {
                m_cells[lastWide].width += slack;
                // Only cells of the current row lie after lastWide, so any zero-width columns that
                // follow it move to the band's right edge.
                for (size_t i = lastWide + 1; i < m_cells.size(); ++i)
                    m_cells[i].x += slack;
            }
        }
        x += width;
    }
    m_width = x;
}

int BandedGridGeometry::cellOfColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(m_cellOfColumn.size()) ? m_cellOfColumn[column] : -1;
}

QRect BandedGridGeometry::cellRect(int cell, int top, int height, int lines) const
{
    const Cell& c = m_cells[cell];
    // A band with fewer rows than the area splits the height among its own rows, so two rows in a
    // three-line record are half as tall each. An area with fewer lines than the band, such as a
    // one-line footer, cuts off the lower rows.
    const int rows = std::min(m_bands[c.band].rows, lines);
    if (c.row >= rows || rows <= 0)
        return QRect();
    // Edges come from integer division of the whole height, so the rows tile with no gaps: height
    // 50 over 3 rows gives edges 0, 16, 33 and 50.
    const int y0 = top + height * c.row / rows;
    const int y1 = top + height * (c.row + 1) / rows;
    return QRect(c.x, y0, c.width, y1 - y0);
}

int BandedGridGeometry::cellAt(int x, int y, int height, int lines) const
{
    const int band = bandAt(x);
    if (band < 0 || height <= 0)
        return -1;
    const int rows = std::min(m_bands[band].rows, lines);
    // y is relative to the area's top. The clamp keeps a y at or past the bottom in the last row:
    // y 50 of height 50 with 3 rows gives 3, clamped to 2.
    const int row = std::clamp(y * rows / height, 0, rows - 1);
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) {
        const Cell& c = m_cells[i];
        // Zero-width cells are never hit, even where their x equals a neighbour's.
        if (c.band == band && c.row == row && c.width > 0 && x >= c.x && x < c.x + c.width)
            return i;
    }
    return -1;
}

int BandedGridGeometry::bandAt(int x) const
{
    for (int i = 0; i < static_cast<int>(m_bands.size()); ++i) {
        if (x >= m_bands[i].x && x < m_bands[i].x + m_bands[i].width)
            return i;
    }
    return -1;
}

} // namespace jov
