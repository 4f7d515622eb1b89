#pragma once

#include "bandgrid/ui/BandedGridView.h"

#include <QPoint>

namespace jov {

// What the user does with the grid's headers: dragging a column edge resizes the column,
// dragging a column caption moves the column (within its band, unless the band lends its
// columns), dragging a band caption moves the band, a click reports the column, and the
// context menu hides and shows bands and customisable columns.
class BandedGridHeaderControl
{
public:
    explicit BandedGridHeaderControl(BandedGridView& view) : m_view(view) {}

    bool press(const GridHit& hit, const QPoint& pos); // true when the press was on a header
    bool move(const QPoint& pos);                      // true while a drag is under way
    void release(const QPoint& pos);
    bool isMoving() const { return m_drag == Drag::MoveColumn || m_drag == Drag::MoveBand; }
    QPoint dragPos() const { return m_pos; }
    void showMenu(const QPoint& globalPos);

private:
    enum class Drag { None, Pending, Resize, MoveColumn, MoveBand };
    void dropColumn(const QPoint& pos);
    void dropBand(const QPoint& pos);
    // The position in a band row before the first other shown column whose middle lies right of x.
    int positionIn(int band, int row, int column, int x) const;
    int contentX(const QPoint& pos) const;
    void changed();

    BandedGridView& m_view;
    Drag m_drag = Drag::None;
    GridHit m_hit;
    QPoint m_start;
    QPoint m_pos;
    int m_width = 0;
};

} // namespace jov
