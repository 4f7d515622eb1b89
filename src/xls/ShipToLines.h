#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace jov {

// The two ship-to lines of the quote form: "Address" is ShipTo<n>; "City, State, Zip" is
// city, state and zip joined by blanks for a quote with a new ship-to address (ShipToNew),
// otherwise the next line, ShipTo<n+1>.
struct ShipToLines
{
    QString address;
    QString cityStateZip;

    // value reads a field of the quote.
    static ShipToLines of(const std::function<QVariant(const QString&)>& value, int line);
    // The line number the user typed: 1 to 4; anything else counts as 3.
    static int lineNumber(const QString& text);
};

} // namespace jov
