/*
 * Opens a workbook and prints the cells of each worksheet, or only of the one named, as
 * tab-separated lines. escaped, valueText and typeName turn each cell into its text fields. A
 * failed open and a missing sheet both become a message on err and exit code 1.
 */
#include "xls/XlsDump.h"

#include "xls/CellAddress.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QLocale>

namespace jov::xls {

namespace {

QString escaped(QString text)
{
    // Backslashes are doubled first, so a backslash already in the text stays distinct from the
    // escapes added next: a tab becomes \t, while a backslash followed by t becomes \\t.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

QString valueText(const CellValue& v)
{
    switch (v.type) {
    case CellType::Number:
        // Prints the shortest form that reads back as the same double: 0.1 prints as "0.1", and
        // 3.0 as "3".
        return QString::number(v.number, 'g', QLocale::FloatingPointShortest);
    case CellType::Text:
        return escaped(v.text.text);
    case CellType::Boolean:
        return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Error:
        return errorText(v.error);
    default:
        // Any type not listed above prints as an empty field.
        return QString();
    }
}

const char* typeName(CellType type)
{
    switch (type) {
    case CellType::Number:
        return "number";
    case CellType::Text:
        return "text";
    case CellType::Boolean:
        return "boolean";
    case CellType::Error:
        return "error";
    case CellType::Formula:
        return "formula";
    default:
        return "blank";
    }
}

} // namespace

int dumpWorkbook(const QString& path, const QString& sheetName, QTextStream& out, QTextStream& err)
{
    std::unique_ptr<Workbook> book;
    try {
        book = Workbook::open(path);
    } catch (const XlsError& e) {
        err << e.text() << Qt::endl;
        return 1;
    }
    bool found = false;
    for (int i = 0; i < book->sheetCount(); ++i) {
        const Sheet& sheet = book->sheet(i);
        if (!sheet.isWorksheet() ||
            (!sheetName.isEmpty() && sheet.name().compare(sheetName, Qt::CaseInsensitive) != 0))
            continue;
        found = true;
        out << "sheet\t" << escaped(sheet.name()) << '\n';
        for (const auto& [key, cell] : sheet.cells()) {
            // A cell key holds the row above bit 8 and the column in the low byte, so key 0x305 is
            // row 3, column 5.
            const int row = int(key >> 8);
            const int col = int(key & 0xFF);
            out << cellName(row, col) << '\t' << typeName(cell.type) << '\t' << valueText(cell.value) << '\t'
                << escaped(sheet.formatCode(row, col)) << '\t' << escaped(sheet.formulaText(row, col))
                << '\n';
        }
    }
    out.flush();
    // With an empty sheet name, this happens only when the workbook has no worksheet at all, and
    // the message then quotes an empty name.
    if (!found) {
        err << path << ": the workbook has no worksheet \"" << sheetName << "\"." << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace jov::xls
