#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace jov {

// The program's own look, painted rather than loaded so that it stays sharp at any scale.
namespace artwork {

// Caption strips: the active look and the grey one of an inactive window.
QColor headerTop(bool active);
QColor headerBottom(bool active);
QColor headerText(bool active);
// Window edge and the accent of headings.
QColor frame();
QColor accent();

// The emblem: a red shield with a white flame.
void paintEmblem(QPainter& painter, const QRectF& rect);
QPixmap emblem(int size);
QIcon programIcon();

} // namespace artwork
} // namespace jov
