#include "FuzzScratch.h"
#include "FuzzTargets.h"

#include "xls/CompoundFile.h"
#include "xls/SheetText.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

namespace jov::fuzz {

namespace {

// A compound file starts with these bytes; anything else is taken as the "Workbook" stream
// alone (our record layer) and wrapped into a container.
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

QByteArray workbookFile(const QByteArray& input)
{
    if (input.startsWith(kCompoundMagic))
        return input;
    xls::CompoundFile file;
    file.entries.append(xls::CompoundEntry{QStringLiteral("Workbook"), false, input, {}});
    return file.write();
}

} // namespace

// The 97-2003 workbook reader: every cell, formula and format, the texts an import reads,
// and writing the workbook back.
void xlsWorkbook(const QByteArray& input)
{
    const QByteArray bytes = workbookFile(input);
    try {
        const auto book = xls::Workbook::fromBytes(bytes);
        for (int s = 0; s < book->sheetCount(); ++s) {
            const xls::Sheet& sheet = book->sheet(s);
            for (const auto& [key, cell] : sheet.cells()) {
                const int row = int(key >> 8), column = int(key & 0xFF);
                sheet.value(row, column);
                sheet.formulaText(row, column);
                sheet.formatCode(row, column);
                sheet.fillColor(row, column);
                sheet.isBold(row, column);
                sheet.columnWidth(column);
            }
            sheet.lastRow();
            sheet.lastColumn();
        }
        book->toBytes();
    } catch (const xls::XlsError&) {
    }
    try {
        const auto sheet =
            xls::SheetText::openFirstSheet(writeScratchFile(QStringLiteral("book.xls"), bytes));
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 8; ++column)
                sheet->text(row, column);
    } catch (const xls::XlsError&) {
    }
}

} // namespace jov::fuzz
