/*
 * Turns presses, drags and releases on the header area into column resizes, column and band moves,
 * and header clicks, and builds the context menu that switches bands and columns on and off. A
 * press records the hit and start point. move either resizes live or waits for the drag threshold
 * before choosing a column or band move, and release finishes whichever drag is under way. Drops
 * map the viewport x into band coordinates and then into a place in the column model. Every
 * finished change relayouts the view and calls the owner's layoutChanged hook.
 */
#include "bandgrid/ui/BandedGridHeaderControl.h"

#include <QMenu>

#include <algorithm>
#include <numeric>

namespace jov {

namespace {
constexpr int kDragThreshold = 5; // pixels before a press on a caption becomes a move
} // namespace

int BandedGridHeaderControl::contentX(const QPoint& pos) const
{
    // Viewport x to x within the bands: the indicator column is taken off and the horizontal
    // scroll added. For example, x 50 with an indicator 20 wide and an offset of 100 gives 130.
    return pos.x() - BandedGridView::kIndicatorWidth + m_view.horizontalOffset();
}

void BandedGridHeaderControl::changed()
{
    m_view.relayout();
    if (m_view.hooks().layoutChanged)
        m_view.hooks().layoutChanged();
}

bool BandedGridHeaderControl::press(const GridHit& hit, const QPoint& pos)
{
    switch (hit.area) {
    case GridHit::ColumnEdge:
        m_drag = Drag::Resize;
        // The width at press time is kept, so each move sets it plus the total x offset since the
        // press rather than adding step by step.
        m_width = m_view.geometry().cells()[m_view.geometry().cellOfColumn(hit.column)].width;
        break;
    case GridHit::ColumnHeader:
    case GridHit::BandHeader:
        m_drag = Drag::Pending;
        break;
    default:
        return false;
    }
    m_hit = hit;
    m_start = m_pos = pos;
    return true;
}

bool BandedGridHeaderControl::move(const QPoint& pos)
{
    switch (m_drag) {
    case Drag::None:
        return false;
    case Drag::Resize:
        // Widths never go below zero. The view relayouts on every move so the column follows the
        // mouse, while columnResized and layoutChanged wait for the release.
        m_view.columns()->setWidth(m_hit.column, std::max(0, m_width + pos.x() - m_start.x()));
        m_view.relayout();
        return true;
    case Drag::Pending:
        // Under the threshold the press still counts as a drag under way, so move returns true,
        // but nothing moves, and a release here counts as a click.
        if ((pos - m_start).manhattanLength() < kDragThreshold)
            return true;
        // Only movable columns start a column move. A press on an unmovable caption turns into
        // None, so its release neither moves nor clicks.
        if (m_hit.area == GridHit::ColumnHeader && m_view.columns()->column(m_hit.column).movable)
            m_drag = Drag::MoveColumn;
        else if (m_hit.area == GridHit::BandHeader)
            m_drag = Drag::MoveBand;
        else
            m_drag = Drag::None;
        break;
    case Drag::MoveColumn:
    case Drag::MoveBand:
        break;
    }
    // The latest position is kept for dragPos and the viewport is repainted for it.
    m_pos = pos;
    m_view.viewport()->update();
    return true;
}

void BandedGridHeaderControl::release(const QPoint& pos)
{
    // The drag is cleared before the handlers run, so isMoving is already false when hooks or
    // changed() cause a repaint.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    switch (drag) {
    case Drag::Resize:
        if (m_view.hooks().columnResized)
            m_view.hooks().columnResized(m_hit.column);
        changed();
        break;
    case Drag::Pending:
        // A press that never passed the threshold is a click; only column captions report it, and
        // band captions do nothing.
        if (m_hit.area == GridHit::ColumnHeader && m_view.hooks().headerClick)
            m_view.hooks().headerClick(m_hit.column);
        break;
    case Drag::MoveColumn:
        dropColumn(pos);
        break;
    case Drag::MoveBand:
        dropBand(pos);
        break;
    case Drag::None:
        break;
    }
    m_view.viewport()->update();
}

int BandedGridHeaderControl::positionIn(int band, int row, int column, int x) const
{
    const GridColumns& cols = *m_view.columns();
    const GridColumnPlace from = cols.column(column).place;
    int count = 0;
    // This counts the columns placed in this band row, shown or hidden, other than the moving one.
    // That count is the end-of-row position returned when x lies right of every shown middle.
    for (int c = 0; c < cols.columnCount(); ++c) {
        if (c != column && cols.column(c).place.band == band && cols.column(c).place.row == row)
            ++count;
    }
    // rowColumns gives the row in the order build laid it out from left to right, so the first
    // middle right of x belongs to the leftmost such column.
    for (int c : cols.rowColumns(band, row)) {
        const int cell = m_view.geometry().cellOfColumn(c);
        if (c == column || cell < 0)
            continue;
        const BandedGridGeometry::Cell& g = m_view.geometry().cells()[cell];
        // Example: the moving column sits at position 0 and is dropped left of the middle of the
        // column at position 2. Once the mover is taken out, that column is at 1, so the drop gets
        // position 1.
        if (g.x + g.width / 2 > x) {
            int position = cols.column(c).place.position;
            if (from.band == band && from.row == row && from.position < position)
                --position; // the rows are counted without the moving column
            return position;
        }
    }
    return count;
}

void BandedGridHeaderControl::dropColumn(const QPoint& pos)
{
    const BandedGridGeometry& geo = m_view.geometry();
    if (geo.bands().empty())
        return;
    // A drop outside every band goes to the first band when it lies left of them all, and to the
    // last band otherwise.
    const int x = contentX(pos);
    int gb = geo.bandAt(x);
    if (gb < 0)
        gb = x < 0 ? 0 : static_cast<int>(geo.bands().size()) - 1;
    const int column = m_hit.column;
    const int band = geo.bands()[gb].band;
    GridColumns& cols = *m_view.columns();
    // A refused band leaves the model untouched and skips changed().
    if (!cols.canMoveTo(column, band))
        return;
    const int line =
        std::clamp((pos.y() - m_view.bandHeaderHeight()) / std::max(1, m_view.columnHeaderLineHeight()), 0,
                   geo.lines() - 1);
    GridColumnPlace to{band, line, positionIn(band, line, column, x)};
    // The owner may rewrite `to` in place. The canMoveTo check applies only when the band it
    // leaves is not negative.
    if (m_view.hooks().columnMoving) {
        const GridColumnPlace proposed = to;
        m_view.hooks().columnMoving(column, to);
        // The owner moved it to another row: the drop point decides the position there.
        if ((to.band != proposed.band || to.row != proposed.row) && to.position == proposed.position)
            to.position = positionIn(to.band, to.row, column, x);
        if (to.band >= 0 && !cols.canMoveTo(column, to.band))
            return;
    }
    cols.moveColumn(column, to);
    changed();
}

void BandedGridHeaderControl::dropBand(const QPoint& pos)
{
    GridColumns& cols = *m_view.columns();
    const int x = contentX(pos);
    const int dragged = m_hit.band;
    // The default is the last position, for a drop right of the middle of every other band.
    int position = cols.bandCount() - 1;
    for (const BandedGridGeometry::Band& b : m_view.geometry().bands()) {
        if (b.band != dragged && b.x + b.width / 2 > x) {
            position = cols.band(b.band).position;
            // Positions after the dragged band close up by one once it is taken out, as in
            // positionIn.
            if (cols.band(dragged).position < position)
                --position;
            break;
        }
    }
    cols.moveBand(dragged, position);
    changed();
}

void BandedGridHeaderControl::showMenu(const QPoint& globalPos)
{
    GridColumns* cols = m_view.columns();
    if (!cols)
        return;
    QMenu menu(&m_view);
    bool toggled = false;
    menu.addSection(QMenu::tr("Bands"));
    // Bands are listed in screen order, and each toggle writes visibility straight into the model.
    // changed() runs once after the menu closes, not per toggle.
    std::vector<int> bands(cols->bandCount());
    std::iota(bands.begin(), bands.end(), 0);
    std::stable_sort(bands.begin(), bands.end(),
                     [cols](int a, int b) { return cols->band(a).position < cols->band(b).position; });
    for (int b : bands) {
        QAction* a = menu.addAction(cols->band(b).caption);
        a->setCheckable(true);
        a->setChecked(cols->band(b).visible);
        // The lambdas hold toggled by reference. exec blocks until the menu closes, and the menu,
        // which is the connections' context, is destroyed before toggled goes out of scope.
        QObject::connect(a, &QAction::toggled, &menu, [cols, b, &toggled](bool on) {
            cols->band(b).visible = on;
            toggled = true;
        });
    }
    menu.addSection(QMenu::tr("Columns"));
    std::vector<int> columns;
    for (int c = 0; c < cols->columnCount(); ++c) {
        // Only customisable columns that have a band are listed. The sort below looks up each
        // column's band position, then row and position, to match the screen order.
        if (cols->column(c).customisable && cols->column(c).place.band >= 0)
            columns.push_back(c);
    }
    std::stable_sort(columns.begin(), columns.end(), [cols](int x, int y) {
        const GridColumnPlace& a = cols->column(x).place;
        const GridColumnPlace& b = cols->column(y).place;
        const int ba = cols->band(a.band).position;
        const int bb = cols->band(b.band).position;
        return ba != bb ? ba < bb : a.row != b.row ? a.row < b.row : a.position < b.position;
    });
    for (int c : columns) {
        const GridColumn& col = cols->column(c);
        QAction* a = menu.addAction(col.caption.isEmpty() ? col.name : col.caption);
        a->setCheckable(true);
        a->setChecked(col.visible);
        QObject::connect(a, &QAction::toggled, &menu, [cols, c, &toggled](bool on) {
            cols->column(c).visible = on;
            toggled = true;
        });
    }
    menu.exec(globalPos);
    if (toggled)
        changed();
}

} // namespace jov
