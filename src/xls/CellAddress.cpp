/*
 * Converts between zero-based row and column numbers and cell names such as "B7", in both
 * directions, within the bounds of a 97-2003 worksheet.
 */
#include "xls/CellAddress.h"

namespace jov::xls {

QString columnName(int column)
{
    QString name;
    // Bijective base 26 with letter values 1..26: column 26 gives c=27, last letter "A", then c=1,
    // so "AA"; column 255 gives c=256, "V", then c=9, "I", so "IV".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row + 1);
}

bool parseCellName(const QString& text, int* row, int* column)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    int col = 0;
    qsizetype letters = 0;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128) {
        col = col * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        ++i;
        // Stopping after three letters or six digits keeps col and r far from overflow before the
        // range checks at the end.
        if (++letters > 3)
            return false;
    }
    if (letters == 0)
        return false;
    if (i < text.size() && text[i] == u'$')
        ++i;
    qsizetype digits = 0;
    qint64 r = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        r = r * 10 + (text[i].unicode() - u'0');
        ++i;
        if (++digits > 6)
            return false;
    }
    if (digits == 0 || i != text.size() || r < 1 || r > kMaxRow + 1 || col > kMaxColumn + 1)
        return false;
    *row = int(r - 1);
    *column = col - 1;
    return true;
}

} // namespace jov::xls
