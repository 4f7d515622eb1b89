/*
 * Builds the row of location buttons. statement selects the rows that have a folder or the server
 * flag, and read turns them into code/server pairs. layout places one button per location from
 * left to right, wrapping to new rows, and gives each button its colour.
 */
#include "locations/LocationButtons.h"

#include "db/Connection.h"
#include "db/Dataset.h"

namespace jov {

QString LocationButtons::statement(const Dialect& dialect)
{
    return QStringLiteral("SELECT * FROM \"Branches\" WHERE ") + dialect.hasText(Dialect::quote("Folder")) +
           QStringLiteral(" OR ") + dialect.isTrue(Dialect::quote("SqlSvr")) +
           QStringLiteral(" ORDER BY \"SortOrder\", \"Warehouse\"");
}

QList<LocationButtons::Location> LocationButtons::read(Connection& locations)
{
    Dataset rows(&locations);
    rows.setStatement(statement(locations.dialect()));
    rows.open();
    const int code = rows.fieldIndex(QStringLiteral("Warehouse"));
    const int server = rows.fieldIndex(QStringLiteral("SqlSvr"));
    QList<Location> list;
    for (int r = 0; r < rows.recordCount(); ++r)
        list.append({rows.text(r, code).trimmed(), server >= 0 && rows.boolean(r, server)});
    return list;
}

int LocationButtons::colour(bool server, bool current)
{
    if (current)
        return server ? kCurrentServer : kCurrent;
    return server ? kServer : kNormal;
}

LocationButtons::Layout LocationButtons::layout(const QList<Location>& locations, const QString& currentCode,
                                                int rightEdge)
{
    Layout result;
    // Fewer than two locations give an empty layout with no buttons.
    if (locations.size() < 2)
        return result;
    int x = kLeft;
    int row = 0;
    for (const Location& l : locations) {
        // A row always takes at least one button, however narrow the window.
        if (x > kLeft && x + kWidth > rightEdge) {
            x = kLeft;
            ++row;
        }
        Button b;
        b.name = QStringLiteral("btnShop") + l.code;
        b.code = l.code;
        b.rect = QRect(x, row * kRowHeight, kWidth, kHeight);
        b.server = l.server;
        // Matching trims the current code and ignores letter case; an empty current code marks no
        // button.
        b.current = !currentCode.isEmpty() && l.code.compare(currentCode.trimmed(), Qt::CaseInsensitive) == 0;
        b.colour = colour(b.server, b.current);
        result.buttons.append(b);
        x += kWidth + kGap;
    }
    result.rows = row + 1;
    // Only rows beyond the second push the grid down: three rows shift it by one row height, and
    // one or two rows shift it by none.
    result.gridShift = qMax(0, result.rows - 2) * kRowHeight;
    return result;
}

} // namespace jov
