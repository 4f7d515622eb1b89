#pragma once

#include <QRect>

#include <vector>

namespace jov {

class GridColumns;

// Where bands and columns lie: x from the left edge of the first band, y within one record, one
// header or one footer. Each band is as wide as its widest row; the last column of a narrower
// row takes the rest. A band with fewer rows than the record stretches its rows to fill it.
class BandedGridGeometry
{
public:
    struct Band
    {
        int band;
        int x;
        int width;
        int rows;
    };
    struct Cell
    {
        int column;
        int band; // index into bands()
        int row;
        int x;
        int width;
    };

    void build(const GridColumns& columns);

    const std::vector<Band>& bands() const { return m_bands; }
    const std::vector<Cell>& cells() const { return m_cells; } // screen order: bands, rows, positions
    int cellOfColumn(int column) const;                        // -1 when not shown
    int totalWidth() const { return m_width; }
    int lines() const { return m_lines; } // rows of the tallest band
    int footerLines() const { return m_footerLines; }

    // The cell's rectangle inside an area of the given height that holds `lines` rows (a record,
    // the column header, a footer); empty when the cell's row lies below them.
    QRect cellRect(int cell, int top, int height, int lines) const;
    // The cell at x inside such an area; -1 when there is none.
    int cellAt(int x, int y, int height, int lines) const;
    int bandAt(int x) const; // index into bands(), -1 outside

private:
    std::vector<Band> m_bands;
    std::vector<Cell> m_cells;
    std::vector<int> m_cellOfColumn;
    int m_width = 0;
    int m_lines = 1;
    int m_footerLines = 1;
};

} // namespace jov
