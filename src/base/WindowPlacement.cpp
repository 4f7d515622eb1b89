/*
 * Pure rectangle arithmetic for placing windows; neither function asks a screen for anything.
 */
#include "base/WindowPlacement.h"

#include <algorithm>

namespace jov::placement {

QRect keepInside(const QRect& window, const QRect& workArea)
{
    if (!workArea.isValid())
        return window;
    QRect r(window.topLeft(), window.size().boundedTo(workArea.size()));
    // QRect::right() is left + width - 1, hence the + 1. An 800-wide window at x 1500 in a work
    // area from 0 to 1919 moves to x 1120. Shrinking first keeps the clamp's lower bound at or
    // below its upper bound.
    r.moveLeft(std::clamp(r.left(), workArea.left(), workArea.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), workArea.top(), workArea.bottom() - r.height() + 1));
    return r;
}

QRect centreOver(const QRect& window, const QRect& over)
{
    QRect r = window;
    r.moveCenter(over.center());
    return r;
}

} // namespace jov::placement
