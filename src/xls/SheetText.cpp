/*
 * Gives a workbook's first worksheet as plain texts. openFirstSheet reads the first four bytes:
 * the zip signature sends the file to XlsxSheet, and anything else opens it whole as a 97-2003
 * workbook through Workbook. Cell values become texts through valueText and numberText.
 */
#include "xls/SheetText.h"

#include "xls/Workbook.h"
#include "xls/XlsError.h"
#include "xls/XlsxSheet.h"

#include <QFile>

#include <cmath>

namespace jov::xls {

namespace {

// A 97-2003 workbook's first worksheet; the whole file is read when it opens.
class BiffSheetText : public SheetText
{
public:
    explicit BiffSheetText(const QString& path) : m_book(Workbook::open(path))
    {
        // Sheets are scanned in order and the first worksheet wins; chart and macro sheets are
        // passed over.
        for (int i = 0; i < m_book->sheetCount() && !m_sheet; ++i) {
            if (m_book->sheet(i).isWorksheet())
                m_sheet = &m_book->sheet(i);
        }
        if (!m_sheet)
            throw XlsError(QStringLiteral("%1 holds no worksheet.").arg(path));
    }

    QString text(int row, int column) override
    {
        // Addresses beyond 65536 rows or 256 columns answer "" without asking the sheet.
        if (row < 0 || column < 0 || row > 65535 || column > 255)
            return QString();
        return valueText(m_sheet->value(row, column));
    }

private:
    std::unique_ptr<Workbook> m_book;
    const Sheet* m_sheet = nullptr;
};

} // namespace

std::unique_ptr<SheetText> SheetText::openFirstSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("%1 cannot be opened.").arg(path));
    const QByteArray start = file.read(4);
    file.close();
    if (start == QByteArrayLiteral("PK\x03\x04"))
        return std::make_unique<XlsxSheet>(path);
    return std::make_unique<BiffSheetText>(path);
}

QString SheetText::numberText(double number)
{
    // Example: 12.0 gives "12". 1e15 fails the bound and goes through 'g' with 15 digits, giving
    // "1e+15". 0.1 gives "0.1".
    if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 15);
}

QString SheetText::valueText(const CellValue& value)
{
    switch (value.type) {
    case CellType::Number:
        return numberText(value.number);
    case CellType::Text:
        return value.text.text;
    case CellType::Boolean:
        return value.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Error:
        return errorText(value.error);
    case CellType::Blank:
    // A value never has the type Formula; it and Blank give "".
    case CellType::Formula:
        break;
    }
    return QString();
}

} // namespace jov::xls
