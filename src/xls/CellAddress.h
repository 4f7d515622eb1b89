#pragma once

#include <QString>

namespace jov::xls {

// The largest row and column of a 97-2003 worksheet (zero-based).
constexpr int kMaxRow = 65535;
constexpr int kMaxColumn = 255;

// "A", "Z", "AA", "IV" for the zero-based columns 0, 25, 26, 255.
QString columnName(int column);
// "B7" for row 6, column 1 (both zero-based).
QString cellName(int row, int column);
// Parses "B7" (letters in either case, optional "$" before each part) into zero-based row and
// column; false when the text is no cell of a worksheet.
bool parseCellName(const QString& text, int* row, int* column);

} // namespace jov::xls
