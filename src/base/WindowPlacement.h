#pragma once

#include <QRect>

// Window geometry only, so the rules stay testable without a screen.
namespace jov::placement {

// The window moved (and, when larger, shrunk) so that it lies wholly inside the work area.
QRect keepInside(const QRect& window, const QRect& workArea);
// The window moved so that its centre is the centre of over; its size is kept.
QRect centreOver(const QRect& window, const QRect& over);

} // namespace jov::placement
