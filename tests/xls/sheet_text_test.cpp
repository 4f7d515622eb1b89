/*
 * Tests SheetText, which reads the first sheet of a workbook as text, on LibreOffice-made .xls and
 * .xlsx samples and on small .xlsx packages built here with libzip. The built packages reach their
 * sheet through a relationship with an absolute target. They mix shared, rich, inline, boolean and
 * formula cells, so the reader must follow the workbook's relationships. Damaged XML, files that
 * are no workbook and out-of-range references must raise XlsError, while cells before the damage
 * stay readable.
 */
#include "xls/SheetText.h"
#include "xls/XlsError.h"
#include "xls/XlsxSheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

using namespace jov::xls;

namespace {

const QString kData = QStringLiteral(JOV_TEST_SOURCE_DIR "/tests/xls/data/");

// Writes a zip with the given parts (name, content).
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts)
{
    int error = 0;
    // ZIP_TRUNCATE empties any existing file at path, so each write starts from nothing.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, content] : parts) {
        // libzip reads buffer sources only when the archive is closed, and with a last argument of
        // 0 it never frees them. Every content in parts must therefore stay alive until zip_close
        // below.
        zip_source_t* src = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

const QByteArray kWorkbook = R"(<?xml version="1.0"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Accounts" sheetId="1" r:id="rId7"/></sheets></workbook>)";
// The sheet is reached through rId7, whose target is absolute; rId1 points at a styles part that
// is never written.
const QByteArray kRels = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="x" Target="styles.xml"/>
<Relationship Id="rId7" Type="y" Target="/xl/worksheets/data.xml"/></Relationships>)";
// Shared string 0 is plain "CUST"; string 1 is split into two runs plus a phonetic part.
const QByteArray kStrings = R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>CUST</t></si><si><r><t>Acme </t></r><r><t>Fire</t></r><rPh><t>X</t></rPh></si></sst>)";

QByteArray sheetXml(int rows, bool cutHalfWay)
{
    // Row 1 holds one cell of each kind and leaves B1 out. Each later row r holds 1000 + r in A,
    // shared string 1 in B and 2.5 in C, so row 3 gives A3 = 1003.
    QByteArray xml = R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>inline</t></is></c>
<c r="D1" t="b"><v>1</v></c><c r="E1" t="str"><f>A1</f><v>CUST</v></c></row>)";
    for (int r = 2; r <= rows; ++r)
        xml += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c><c r=\"B%1\" t=\"s\"><v>1</v></c>"
                              "<c r=\"C%1\"><v>2.5</v></c></row>")
                   .arg(r)
                   .arg(1000 + r)
                   .toUtf8();
    xml += "</sheetData></worksheet>";
    if (cutHalfWay)
        xml.truncate(xml.size() / 2);
    return xml;
}

void writeXlsx(const QString& path, const QByteArray& sheet)
{
    writeZip(path, {{"xl/workbook.xml", kWorkbook},
                    {"xl/_rels/workbook.xml.rels", kRels},
                    {"xl/sharedStrings.xml", kStrings},
                    {"xl/worksheets/data.xml", sheet}});
}

} // namespace

TEST(SheetText, BothFormatsMadeByLibreOfficeReadTheSame)
{
    const struct
    {
        int row, column;
        const char* text;
    } cells[] = {
        {0, 0, "CUST"}, {0, 2, "CUST-NAME"},   {0, 4, "SLSM"}, {1, 0, "10234"}, {1, 2, "Acme Sprinkler Co"},
        {1, 3, "12"},   {3, 2, "Blaze, Inc."}, {3, 3, ""},     {4, 3, "12"},    {5, 0, ""},
        {0, 200, ""},
    };
    // The same expectations hold for both files; column 200 lies beyond any data and reads as
    // empty.
    for (const char* name : {"accounts.xls", "accounts.xlsx"}) {
        SCOPED_TRACE(name);
        const auto sheet = SheetText::openFirstSheet(kData + QLatin1String(name));
        for (const auto& c : cells)
            EXPECT_EQ(sheet->text(c.row, c.column), QLatin1String(c.text)) << c.row << "," << c.column;
    }
}

TEST(SheetText, ReadsSharedInlineFormulaAndYesNoCellsOfAnXlsx)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    writeXlsx(path, sheetXml(3, false));
    const auto sheet = SheetText::openFirstSheet(path);
    EXPECT_EQ(sheet->text(0, 0), QStringLiteral("CUST"));
    EXPECT_EQ(sheet->text(0, 1), QString());
    EXPECT_EQ(sheet->text(0, 2), QStringLiteral("inline"));
    // A boolean cell reads as TRUE, and E1 gives its cached value rather than its formula.
    EXPECT_EQ(sheet->text(0, 3), QStringLiteral("TRUE"));
    EXPECT_EQ(sheet->text(0, 4), QStringLiteral("CUST"));
    EXPECT_EQ(sheet->text(2, 0), QStringLiteral("1003"));
    EXPECT_EQ(sheet->text(2, 1), QStringLiteral("Acme Fire")); // runs joined, phonetic hint left out
    EXPECT_EQ(sheet->text(2, 2), QStringLiteral("2.5"));
    // A row past the last one reads as empty, not as an error.
    EXPECT_EQ(sheet->text(9, 0), QString());
}

TEST(SheetText, AnXlsxSheetDamagedHalfWayFailsOnlyBeyondTheDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.xlsx"));
    writeXlsx(path, sheetXml(400, true));
    const auto sheet = SheetText::openFirstSheet(path);
    EXPECT_EQ(sheet->text(1, 0), QStringLiteral("1002"));
    EXPECT_THROW(sheet->text(399, 0), XlsError);
}

TEST(SheetText, FilesThatAreNoWorkbookAreRefused)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.xls"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CUST,PRIMARY\n");
    f.close();
    const QString zipWithoutBook = dir.filePath(QStringLiteral("other.xlsx"));
    writeZip(zipWithoutBook, {{"readme.txt", "hello"}});
    // A text file with a workbook extension, a zip without workbook parts and a missing file each
    // throw XlsError on opening.
    for (const QString& path : {text, zipWithoutBook, dir.filePath(QStringLiteral("missing.xls"))})
        EXPECT_THROW(SheetText::openFirstSheet(path), XlsError) << path.toStdString();
}

TEST(SheetText, CellReferences)
{
    int row = -1, column = -1;
    EXPECT_TRUE(XlsxSheet::cellReference(u"A1", row, column));
    EXPECT_EQ(std::pair(row, column), std::pair(0, 0));
    EXPECT_TRUE(XlsxSheet::cellReference(u"AB12", row, column));
    // Columns count from A = 1 in base 26, so AB = 1 * 26 + 2 = 28, which is index 27; row 12
    // becomes 11.
    EXPECT_EQ(std::pair(row, column), std::pair(11, 27));
    EXPECT_FALSE(XlsxSheet::cellReference(u"12", row, column));
    EXPECT_FALSE(XlsxSheet::cellReference(u"A0", row, column));
}

// Found by fuzzing: long column letters and extreme row numbers overflowed the reader's
// integers. Letters beyond "XFD" are no reference; a row beyond the format's last is damage.
TEST(SheetText, ExtremeReferencesAndRowNumbers)
{
    int row = -1, column = -1;
    EXPECT_TRUE(XlsxSheet::cellReference(u"XFD1048576", row, column));
    // XFD = 24 * 676 + 6 * 26 + 4 = 16384, the last .xlsx column, and 1048576 is its last row.
    EXPECT_EQ(std::pair(row, column), std::pair(1048575, 16383));
    EXPECT_FALSE(XlsxSheet::cellReference(u"XFE1", row, column));
    EXPECT_FALSE(XlsxSheet::cellReference(u"ZZZZZZZZZZZZZZZZ1", row, column));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.xlsx"));
    // The first row's number and its cell reference are both unusable, yet its value still reads
    // at A1. The second row's number lies beyond the last row, so reading it throws.
    writeXlsx(path, R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="-2147483648"><c r="ZZZZZZZZZZZZZZZZ1"><v>1</v></c></row>
<row r="2147483647"><c><v>2</v></c></row><row><c><v>3</v></c></row></sheetData></worksheet>)");
    const auto sheet = SheetText::openFirstSheet(path);
    EXPECT_EQ(sheet->text(0, 0), QStringLiteral("1"));
    EXPECT_THROW(sheet->text(1, 0), XlsError);
}
