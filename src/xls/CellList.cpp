/*
 * Splits a comma-separated cell list into targets, marking items that start with "+" as appending,
 * and fills row and column only for items that are well-formed cells.
 */
#include "xls/CellList.h"

#include "xls/CellAddress.h"

#include <QRegularExpression>

namespace jov::CellList {

QList<CellTarget> parse(const QString& text)
{
    // Columns of one or two letters, then the row: "B7", "AA12".
    static const QRegularExpression cell(QStringLiteral("^[A-Za-z]{1,2}[0-9]+$"));
    QList<CellTarget> out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        CellTarget t;
        if (item.startsWith(QLatin1Char('+'))) {
            t.append = true;
            item = item.mid(1).trimmed();
        }
        // The name keeps the uppercased item even when it is no cell, so callers can report it.
        t.name = item.toUpper();
        int row = -1, column = -1;
        // The pattern allows at most two column letters, so "ABC1" stays at -1 even though
        // parseCellName accepts three letters.
        if (cell.match(item).hasMatch() && xls::parseCellName(item, &row, &column)) {
            t.row = row;
            t.column = column;
        }
        out << t;
    }
    return out;
}

} // namespace jov::CellList
