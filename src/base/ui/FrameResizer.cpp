/*
 * Turns the thin margin of a frameless window into resize handles. The event filter watches the
 * window's mouse moves to set a resize cursor. On a left press over an edge, it asks the platform
 * window to resize from there. edgesAt decides which edges a point lies on, and finds none while
 * the window is maximized.
 */
#include "base/ui/FrameResizer.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace jov {

// As a child of the window, the resizer is deleted along with it.
FrameResizer::FrameResizer(QWidget* window, int border) : QObject(window), m_window(window), m_border(border)
{
    // Tracking makes move events arrive with no button pressed, so the cursor can change on hover.
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

Qt::Edges FrameResizer::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (m_window->isMaximized())
        return edges;
    // Corners are grabbed a little more generously than the straight edges.
    const int grab = m_border + 4;
    // Near the corners the side edges reach border + 4 pixels in, while top and bottom keep the
    // plain border. With a border of 4 on a 400 by 300 window, the point (6, 3) is on both the
    // left and top edges, which gives a diagonal cursor.
    if (pos.x() < m_border || (pos.x() < grab && (pos.y() < grab || pos.y() >= m_window->height() - grab)))
        edges |= Qt::LeftEdge;
    if (pos.x() >= m_window->width() - m_border ||
        (pos.x() >= m_window->width() - grab && (pos.y() < grab || pos.y() >= m_window->height() - grab)))
        edges |= Qt::RightEdge;
    if (pos.y() < m_border)
        edges |= Qt::TopEdge;
    if (pos.y() >= m_window->height() - m_border)
        edges |= Qt::BottomEdge;
    return edges;
}

bool FrameResizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const Qt::Edges e = edgesAt(me->position().toPoint());
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge))
            shape = Qt::SizeFDiagCursor;
        else if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge))
            shape = Qt::SizeBDiagCursor;
        else if (e & (Qt::LeftEdge | Qt::RightEdge))
            shape = Qt::SizeHorCursor;
        else if (e & (Qt::TopEdge | Qt::BottomEdge))
            shape = Qt::SizeVerCursor;
        if (shape == Qt::ArrowCursor)
            m_window->unsetCursor();
        else
            m_window->setCursor(shape);
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const Qt::Edges e = edgesAt(me->position().toPoint());
        // A press is consumed only when it starts a resize, and only once a native window exists;
        // the content still gets every other press.
        if (me->button() == Qt::LeftButton && e && m_window->windowHandle()) {
            m_window->windowHandle()->startSystemResize(e);
            return true;
        }
    } else if (event->type() == QEvent::Leave) {
        m_window->unsetCursor();
    }
    // Move and leave events always continue on to the window.
    return false;
}

} // namespace jov
