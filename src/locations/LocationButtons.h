#pragma once

#include "db/Dialect.h"

#include <QList>
#include <QRect>
#include <QString>

namespace jov {

class Connection;

// The location buttons of the main window's header: which buttons, where and in which
// colour. The window only draws what this computes.
class LocationButtons
{
public:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 20;
    static constexpr int kRowHeight = 22;
    static constexpr int kLeft = 31;
    static constexpr int kGap = 6;

    // Colour values 0x00BBGGRR.
    static constexpr int kNormal = 16777215;        // white
    static constexpr int kServer = 16776960;        // cyan
    static constexpr int kCurrent = 65280;          // green
    static constexpr int kCurrentServer = 16711935; // magenta
    static constexpr int kHot = 9556953;
    static constexpr int kDefault = 7710427;
    static constexpr int kPressed = 899048;

    struct Location
    {
        QString code;
        bool server = false;
    };

    struct Button
    {
        QString name; // "btnShop" + code
        QString code; // also the caption
        QRect rect;   // within the bar
        bool server = false;
        bool current = false;
        int colour = kNormal;
    };

    struct Layout
    {
        QList<Button> buttons;
        int rows = 0;
        int gridShift = 0; // how far the grid moves down: one row height per row beyond the second
    };

    // Locations with a folder or on the server, in their sort order.
    static QString statement(const Dialect& dialect);
    static QList<Location> read(Connection& locations);

    // rightEdge: the x coordinate no button may pass. Fewer than two locations: no buttons.
    static Layout layout(const QList<Location>& locations, const QString& currentCode, int rightEdge);
    static int colour(bool server, bool current);
};

} // namespace jov
