#pragma once

#include "xls/Cell.h"

#include <QString>

#include <memory>

namespace jov::xls {

// The first worksheet of a workbook read as texts, for imports that want values and no
// formatting. Both the 97-2003 format and the modern one (.xlsx) are read; which one a file
// is, its first bytes say.
class SheetText
{
public:
    virtual ~SheetText() = default;

    // Throws XlsError when the file cannot be opened or holds no worksheet.
    static std::unique_ptr<SheetText> openFirstSheet(const QString& path);

    // The cell's value as text; "" for an empty cell or one beyond the sheet. Throws XlsError
    // when the sheet turns out to be damaged before that cell.
    virtual QString text(int row, int column) = 0;

    // A number without a fraction shows as a whole number ("12", not "12.0"); others with up
    // to 15 significant digits. Yes/no as "TRUE"/"FALSE", errors as "#DIV/0!" etc.
    static QString numberText(double number);
    static QString valueText(const CellValue& value);
};

} // namespace jov::xls
