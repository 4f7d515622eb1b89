/*
 * Stores the bands and columns of one grid and answers the layout questions the grid asks: which
 * bands and columns are shown and in what order, how many rows a band has, and which columns group
 * the records. Bands are ordered by their position field, and columns by their place within a band
 * row. Adding, moving and normalising keep positions numbered 0..n-1 within each band and each
 * band row. resolveFields must run against the row source before the field indexes mean anything.
 */
#include "bandgrid/GridColumns.h"

#include "bandgrid/GridRowSource.h"

#include <algorithm>
#include <numeric>

namespace jov {

int GridColumns::addBand(const GridBand& band)
{
    GridBand b = band;
    // A new band's position is the count of bands before it, so it sorts last.
    b.position = bandCount();
    m_bands.push_back(b);
    return bandCount() - 1;
}

int GridColumns::addColumn(const GridColumn& column)
{
    GridColumn c = column;
    // The position is one past the highest in the band row, counting hidden columns too, so
    // positions 0, 1 and 3 give 4. A column with no band keeps the position it was given.
    if (c.place.band >= 0) {
        int last = -1;
        for (const GridColumn& other : m_columns) {
            if (other.place.band == c.place.band && other.place.row == c.place.row)
                last = std::max(last, other.place.position);
        }
        c.place.position = last + 1;
    }
    // The width is raised to the minimum width when it is smaller.
    c.width = std::max(c.width, c.minWidth);
    m_columns.push_back(c);
    return columnCount() - 1;
}

int GridColumns::columnIndex(const QString& name) const
{
    for (int c = 0; c < columnCount(); ++c) {
        // Names match without regard to case, and the first match wins.
        if (m_columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int GridColumns::bandIndexOfTag(int tag) const
{
    for (int b = 0; b < bandCount(); ++b) {
        if (m_bands[b].tag == tag)
            return b;
    }
    return -1;
}

void GridColumns::resolveFields(const GridRowSource& source)
{
    // A column with no field name gets -1 without any lookup.
    for (GridColumn& c : m_columns)
        c.field = c.fieldName.isEmpty() ? -1 : source.fieldIndex(c.fieldName);
}

bool GridColumns::isShown(int c) const
{
    const GridColumn& col = m_columns[c];
    // The range checks mean a column with no band (-1) or a column being moved (-2) is never
    // shown.
    return col.visible && col.place.band >= 0 && col.place.band < bandCount() &&
           m_bands[col.place.band].visible;
}

std::vector<int> GridColumns::shownBands() const
{
    std::vector<int> out;
    for (int b = 0; b < bandCount(); ++b) {
        if (m_bands[b].visible)
            out.push_back(b);
    }
    // Bands with equal positions keep their index order.
    std::stable_sort(out.begin(), out.end(),
                     [this](int a, int b) { return m_bands[a].position < m_bands[b].position; });
    return out;
}

std::vector<int> GridColumns::rowColumns(int band, int row) const
{
    std::vector<int> out;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_columns[c].place.band == band && m_columns[c].place.row == row && isShown(c))
            out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [this](int a, int b) {
        return m_columns[a].place.position < m_columns[b].place.position;
    });
    return out;
}

int GridColumns::bandRowCount(int band) const
{
    // A band whose columns are all hidden still counts as one row.
    int rows = 1;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_columns[c].place.band == band && isShown(c))
            rows = std::max(rows, m_columns[c].place.row + 1);
    }
    return rows;
}

std::vector<int> GridColumns::visualOrder() const
{
    std::vector<int> out;
    for (int b : shownBands()) {
        const int rows = bandRowCount(b);
        for (int r = 0; r < rows; ++r) {
            const std::vector<int> cols = rowColumns(b, r);
            out.insert(out.end(), cols.begin(), cols.end());
        }
    }
    return out;
}

std::vector<int> GridColumns::groupingColumns() const
{
    std::vector<int> out;
    for (int c = 0; c < columnCount(); ++c) {
        // Columns on the same grouping level keep their column order.
        if (m_columns[c].groupIndex >= 0)
            out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [this](int a, int b) { return m_columns[a].groupIndex < m_columns[b].groupIndex; });
    return out;
}

void GridColumns::setWidth(int c, int width)
{
    m_columns[c].width = std::max(width, m_columns[c].minWidth);
}

void GridColumns::setMinWidth(int c, int minWidth)
{
    // A negative minimum is treated as 0.
    m_columns[c].minWidth = std::max(0, minWidth);
    m_columns[c].width = std::max(m_columns[c].width, m_columns[c].minWidth);
}

bool GridColumns::canMoveTo(int c, int band) const
{
    const GridColumn& col = m_columns[c];
    if (!col.movable || band < 0 || band >= bandCount())
        return false;
    // The target must be a valid band. The move is allowed within the column's own band, from no
    // band, or from a band that does not keep its columns.
    return band == col.place.band || col.place.band < 0 || !m_bands[col.place.band].keepsColumns;
}

void GridColumns::renumberRow(int band, int row)
{
    std::vector<int> cols;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_columns[c].place.band == band && m_columns[c].place.row == row)
            cols.push_back(c);
    }
    std::stable_sort(cols.begin(), cols.end(), [this](int a, int b) {
        return m_columns[a].place.position < m_columns[b].place.position;
    });
    // Rows are numbered again in order, so positions 0, 2 and 5 become 0, 1 and 2. Hidden columns
    // are included.
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        m_columns[cols[i]].place.position = i;
}

void GridColumns::moveColumn(int c, GridColumnPlace to)
{
    GridColumn& col = m_columns[c];
    const GridColumnPlace from = col.place;
    col.place.band = -2; // out of every row while the rows are renumbered
    // Renumbering while the column is out of its old row closes the gap it leaves.
    if (from.band >= 0)
        renumberRow(from.band, from.row);
    // A negative target band leaves the column outside every band, at row 0 and position 0.
    if (to.band < 0) {
        col.place = {-1, 0, 0};
        return;
    }
    // Every column at or after the target position moves up one place. The position is then
    // clamped to the row's count, so a target of 5 in a three-column row becomes 3, and a target
    // of 1 shifts positions 1 and 2 up to 2 and 3.
    int count = 0;
    for (GridColumn& other : m_columns) {
        if (other.place.band == to.band && other.place.row == to.row) {
            ++count;
            if (other.place.position >= to.position)
                ++other.place.position;
        }
    }
    col.place = {to.band, to.row, std::clamp(to.position, 0, count)};
}

void GridColumns::moveBand(int b, int position)
{
    // The bands are put in position order, b is removed, and it is inserted again at the clamped
    // position. Moving the third of A, B, C to 0 gives C, A, B with positions 0, 1, 2.
    std::vector<int> order(bandCount());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int x, int y) { return m_bands[x].position < m_bands[y].position; });
    order.erase(std::find(order.begin(), order.end(), b));
    position = std::clamp(position, 0, static_cast<int>(order.size()));
    order.insert(order.begin() + position, b);
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        m_bands[order[i]].position = i;
}

void GridColumns::normalise()
{
    // Band positions are numbered 0..n-1 in their current order, with ties kept in index order.
    // Each row of each band is then renumbered, counting rows up to the highest row a column in
    // that band uses.
    std::vector<int> order(bandCount());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int x, int y) { return m_bands[x].position < m_bands[y].position; });
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        m_bands[order[i]].position = i;
    for (int b = 0; b < bandCount(); ++b) {
        int rows = 0;
        for (const GridColumn& col : m_columns) {
            if (col.place.band == b)
                rows = std::max(rows, col.place.row + 1);
        }
        for (int r = 0; r < rows; ++r)
            renumberRow(b, r);
    }
}

} // namespace jov
