/*
 * Supplies the program's fixed colours and paints its emblem with vector paths; pixmaps of any
 * size and a multi-size program icon are built from that drawing. The colours are constants chosen
 * by whether the window is active. paintEmblem draws into whatever painter and rectangle it is
 * given, and emblem and programIcon wrap it.
 */
#include "base/ui/AppArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace jov::artwork {

QColor headerTop(bool active)
{
    return active ? QColor(0x2b, 0x4f, 0x7e) : QColor(0xb4, 0xb8, 0xbe);
}

QColor headerBottom(bool active)
{
    return active ? QColor(0x1b, 0x34, 0x57) : QColor(0x9a, 0x9f, 0xa6);
}

QColor headerText(bool active)
{
    return active ? QColor(Qt::white) : QColor(0xf2, 0xf3, 0xf5);
}

QColor frame()
{
    return QColor(0x1b, 0x34, 0x57);
}

QColor accent()
{
    return QColor(0xc0, 0x39, 0x2b);
}

void paintEmblem(QPainter& p, const QRectF& r)
{
    // save and restore leave the caller's pen, brush and render hints as they were.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width();
    const qreal h = r.height();
    // The shield's points are fractions of the rectangle, so the shape scales with it. It starts
    // at the top middle, runs to shoulders 16% of the height down, and its curves meet at the
    // bottom middle.
    QPainterPath shield;
    shield.moveTo(r.left() + w * 0.5, r.top());
    shield.lineTo(r.right(), r.top() + h * 0.16);
    shield.cubicTo(r.right(), r.top() + h * 0.62, r.left() + w * 0.78, r.top() + h * 0.86, r.left() + w * 0.5,
                   r.bottom());
    shield.cubicTo(r.left() + w * 0.22, r.top() + h * 0.86, r.left(), r.top() + h * 0.62, r.left(),
                   r.top() + h * 0.16);
    shield.closeSubpath();
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0xe0, 0x4b, 0x3a));
    fill.setColorAt(1, QColor(0x9e, 0x24, 0x1a));
    // The outline is a twentieth of the width, but never thinner than one pixel.
    p.setPen(QPen(QColor(255, 255, 255, 200), qMax<qreal>(1.0, w / 20)));
    p.setBrush(fill);
    p.drawPath(shield);

    // The flame is drawn on top of the shield, with no outline.
    QPainterPath flame;
    const qreal cx = r.left() + w * 0.5;
    flame.moveTo(cx, r.top() + h * 0.2);
    flame.cubicTo(cx + w * 0.28, r.top() + h * 0.42, cx + w * 0.2, r.top() + h * 0.72, cx,
                  r.top() + h * 0.76);
    flame.cubicTo(cx - w * 0.2, r.top() + h * 0.72, cx - w * 0.24, r.top() + h * 0.5, cx - w * 0.08,
                  r.top() + h * 0.38);
    flame.cubicTo(cx - w * 0.04, r.top() + h * 0.5, cx + w * 0.02, r.top() + h * 0.52, cx + w * 0.04,
                  r.top() + h * 0.46);
    flame.cubicTo(cx + w * 0.06, r.top() + h * 0.36, cx, r.top() + h * 0.28, cx, r.top() + h * 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(flame);
    p.restore();
}

QPixmap emblem(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The emblem is painted one pixel in from each side, on a transparent background.
    paintEmblem(p, QRectF(1, 1, size - 2, size - 2));
    return pm;
}

QIcon programIcon()
{
    QIcon icon;
    // Several fixed sizes are added so QIcon can pick the one nearest to the size asked for.
    for (int s : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(emblem(s));
    return icon;
}

} // namespace jov::artwork
