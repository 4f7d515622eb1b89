#pragma once

#include <QString>
#include <QTextStream>

namespace jov::xls {

// Prints a workbook's cells for scripts and tests: for each worksheet (or only the one named,
// ignoring case) a line "sheet<TAB>NAME", then one line per cell:
//   ADDRESS<TAB>TYPE<TAB>VALUE<TAB>FORMAT<TAB>FORMULA
// TYPE is blank, number, text, boolean, error or formula (VALUE then is its cached result);
// tabs, line breaks and backslashes in texts are written as \t, \n, \r and \\.
// Returns 0, or 1 with a message on err when the file cannot be read or the sheet is missing.
int dumpWorkbook(const QString& path, const QString& sheetName, QTextStream& out, QTextStream& err);

} // namespace jov::xls
