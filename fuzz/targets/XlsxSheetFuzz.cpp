#include "FuzzScratch.h"
#include "FuzzTargets.h"

#include "xls/SheetText.h"
#include "xls/XlsError.h"
#include "xls/XlsxSheet.h"

#include <QFile>

#include <zip.h>

namespace jov::fuzz {

namespace {

// The input holds the four XML parts the reader follows, cut at "--part--" lines: the
// workbook, its relations, the shared strings and the sheet the relations name
// ("worksheets/sheet1.xml"). An input that is a zip already is taken as it is.
QString writeWorkbook(const QByteArray& input)
{
    const QString path = scratchFolder() + QStringLiteral("/book.xlsx");
    if (input.startsWith("PK"))
        return writeScratchFile(QStringLiteral("book.xlsx"), input);
    const QList<QByteArray> parts = splitParts(input, 4);
    const char* names[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                           "xl/worksheets/sheet1.xml"};
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return path;
    for (int i = 0; i < 4; ++i) {
        if (parts[i].isEmpty())
            continue;
        zip_source_t* source = zip_source_buffer(zip, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        if (zip_file_add(zip, names[i], source, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(source);
    }
    zip_close(zip);
    return path;
}

} // namespace

// The .xlsx reader: the parts' XML, the shared strings, cell references and values.
void xlsxSheet(const QByteArray& input)
{
    int row = 0, column = 0;
    xls::XlsxSheet::cellReference(QString::fromUtf8(input.left(64)), row, column);
    try {
        const auto sheet = xls::SheetText::openFirstSheet(writeWorkbook(input));
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; ++c)
                sheet->text(r, c);
        sheet->text(100000, 16383);
    } catch (const xls::XlsError&) {
    }
}

} // namespace jov::fuzz
