#pragma once

#include <QSet>

#include <vector>

namespace jov {

class GridLayoutPlan;
class GridRowSource;

// The rows a grid's user has selected, by source row; kept across reloads by the rows' keys.
class GridSelection
{
public:
    void reset(int rows);
    bool isSelected(int row) const { return row >= 0 && row < size() && m_selected[row] != 0; }
    bool select(int row, bool on); // false when nothing changed
    bool clear();                  // false when nothing was selected
    int count() const { return m_count; }

    std::vector<int> rows(const GridLayoutPlan& plan) const; // in the plan's order
    QSet<qint64> keys(const GridRowSource& source) const;
    // After a reload: the rows that still carry the keys.
    void restore(const GridRowSource& source, const QSet<qint64>& keys);

private:
    int size() const { return static_cast<int>(m_selected.size()); }

    std::vector<char> m_selected;
    int m_count = 0;
};

} // namespace jov
