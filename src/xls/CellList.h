#pragma once

#include <QList>
#include <QString>

namespace jov {

// One place of a quote form's cell list: a zero-based cell, and whether a text goes after the
// text already there ("+B7") instead of replacing it.
struct CellTarget
{
    QString name; // the item as written, without "+" and blanks ("B7")
    int row = -1;
    int column = -1;
    bool append = false;
    bool valid() const { return row >= 0 && column >= 0; }
};

// The cell list of a cell assignment: "C5, +C6" names C5 and, appending, C6. Items are
// separated by ","; blanks around them do not count; empty items are skipped. An item that
// is no cell of a worksheet is returned with row and column -1.
namespace CellList {
QList<CellTarget> parse(const QString& text);
}

} // namespace jov
