/*
 * Holds one mark per source row and a running count of the marks, which select, clear and reset
 * keep in step. keys and restore turn the marks into row keys and back again across a reload.
 */
#include "bandgrid/GridSelection.h"

#include "bandgrid/GridLayoutPlan.h"

#include <algorithm>

namespace jov {

void GridSelection::reset(int rows)
{
    m_selected.assign(std::max(0, rows), 0);
    m_count = 0;
}

bool GridSelection::select(int row, bool on)
{
    // Rows out of range, and requests that would change nothing, return false and leave the count
    // as it is.
    if (row < 0 || row >= size() || (m_selected[row] != 0) == on)
        return false;
    m_selected[row] = on ? 1 : 0;
    m_count += on ? 1 : -1;
    return true;
}

bool GridSelection::clear()
{
    if (m_count == 0)
        return false;
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_count = 0;
    return true;
}

std::vector<int> GridSelection::rows(const GridLayoutPlan& plan) const
{
    std::vector<int> out;
    if (m_count == 0)
        return out;
    out.reserve(m_count);
    // Walking the plan's row order gives the rows in display order; rows absent from that order
    // are not returned.
    for (int row : plan.rowOrder()) {
        if (isSelected(row))
            out.push_back(row);
    }
    return out;
}

QSet<qint64> GridSelection::keys(const GridRowSource& source) const
{
    QSet<qint64> out;
    if (m_count == 0)
        return out;
    // Bounded by both sizes, since the source may have been reloaded with fewer rows than there
    // are marks.
    const int rows = std::min(size(), source.rowCount());
    for (int row = 0; row < rows; ++row) {
        if (m_selected[row])
            out.insert(source.rowKey(row));
    }
    return out;
}

void GridSelection::restore(const GridRowSource& source, const QSet<qint64>& keys)
{
    reset(source.rowCount());
    if (keys.isEmpty())
        return;
    for (int row = 0; row < size(); ++row) {
        if (keys.contains(source.rowKey(row)))
            select(row, true);
    }
}

} // namespace jov
