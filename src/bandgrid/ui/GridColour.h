#pragma once

#include "bandgrid/GridStyle.h"

#include <QColor>

namespace jov {

// Colour integers (0x00BBGGRR) to and from Qt colours.
inline QColor gridColour(int c)
{
    return QColor(gridRed(c), gridGreen(c), gridBlue(c));
}

inline int gridColourValue(const QColor& c)
{
    return gridRgb(c.red(), c.green(), c.blue());
}

} // namespace jov
