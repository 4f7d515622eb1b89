#include "xls/ShipToLines.h"

namespace jov {

ShipToLines ShipToLines::of(const std::function<QVariant(const QString&)>& value, int line)
{
    auto text = [&](const QString& field) { return value(field).toString(); };
    ShipToLines l;
    l.address = text(QStringLiteral("ShipTo") + QString::number(line));
    if (value(QStringLiteral("ShipToNew")).toBool())
        l.cityStateZip = text(QStringLiteral("ShipToCity")) + QLatin1Char(' ') +
                         text(QStringLiteral("ShipToState")) + QLatin1Char(' ') +
                         text(QStringLiteral("ShipToZip"));
    else
        l.cityStateZip = text(QStringLiteral("ShipTo") + QString::number(line + 1));
    return l;
}

int ShipToLines::lineNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Example: " 2 " gives 2, while "5", "12" or "" give 3.
    if (t.size() == 1 && t.at(0) >= QLatin1Char('1') && t.at(0) <= QLatin1Char('4'))
        return t.toInt();
    return 3;
}

} // namespace jov
