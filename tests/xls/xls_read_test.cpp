/*
 * Tests the reader on the master workbook, on cell names and on damaged input. expectCells looks
 * up each expected cell by name and compares its type, its value shown as text and its formula
 * text. shown turns any value into the text form the tables use. The damage cases build broken
 * files, most from a fresh workbook's stream, and each expects an XlsError whose text names the
 * fault.
 */
#include "XlsTestSupport.h"

#include "xls/BiffRecord.h"
#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/CompoundFile.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace jov;
using namespace jov::xls;

namespace {

struct Expected
{
    const char* cell;
    CellType type;
    const char* value; // numbers in shortest form
    const char* formula;
};

QString shown(const CellValue& v)
{
    switch (v.type) {
    case CellType::Number:
        // Shortest round-trip form, so 1500.5 prints as "1500.5" and not with padding digits.
        return QString::number(v.number, 'g', QLocale::FloatingPointShortest);
    case CellType::Text:
        return v.text.text;
    case CellType::Boolean:
        return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Error:
        return errorText(v.error);
    // Blank and any other type show as empty text, which matches "" in the tables.
    default:
        return QString();
    }
}

void expectCells(Sheet& sheet, std::initializer_list<Expected> cases)
{
    for (const Expected& e : cases) {
        int row = 0, col = 0;
        // An ASSERT failure returns from expectCells, so the later cases in the list are skipped.
        ASSERT_TRUE(parseCellName(QString::fromLatin1(e.cell), &row, &col));
        const std::optional<Cell> c = sheet.cell(row, col);
        ASSERT_TRUE(c.has_value()) << e.cell;
        // Compared as int, so a mismatch prints plain numbers.
        EXPECT_EQ(int(c->type), int(e.type)) << e.cell;
        EXPECT_EQ(shown(c->value), QString::fromUtf8(e.value)) << e.cell;
        EXPECT_EQ(sheet.formulaText(row, col), QString::fromLatin1(e.formula)) << e.cell;
    }
}

} // namespace

TEST(XlsRead, ReadsEveryKindOfCellOfALibreOfficeWorkbook)
{
    const auto book = Workbook::open(test::masterWorkbook());
    ASSERT_EQ(book->sheetCount(), 3);
    EXPECT_EQ(book->sheet(1).name(), QStringLiteral("Data"));
    Sheet* quote = book->findSheet(QStringLiteral("QUOTE"));
    ASSERT_NE(quote, nullptr);
    expectCells(*quote, {
                            {"A1", CellType::Text, "Quote Form", ""},
                            {"B1", CellType::Blank, "", ""},
                            {"D2", CellType::Text, "Job", ""},
                            {"B3", CellType::Number, "1500.5", ""},
                            {"C3", CellType::Number, "0.125", ""},
                            {"B4", CellType::Number, "3", ""},
                            {"C4", CellType::Formula, "4501.5", "=B3*B4"},
                            {"D4", CellType::Boolean, "TRUE", ""},
                            {"B5", CellType::Formula, "1503.5", "=SUM(B3:B4)"},
                            {"C5", CellType::Formula, "big", "=IF(B5>100,\"big\",\"small\")"},
                            {"A6", CellType::Text, "Größe – €", ""},
                            {"B6", CellType::Formula, "#DIV/0!", "=1/0"},
                            {"C6", CellType::Formula, "1494.5", "=B3-B4*2"},
                            {"D6", CellType::Formula, "Quote Form Job", "=A1&\" \"&D1"},
                        });
    // Rows and columns are zero-based: (2, 1) is B3.
    EXPECT_EQ(quote->formatCode(2, 1), QStringLiteral("#,##0.00"));
    EXPECT_EQ(quote->formatCode(2, 2), QStringLiteral("0.0%"));
    EXPECT_EQ(quote->alignment(2, 1), HorizontalAlignment::Right);
    // (1, 1) is B2; paletteColor turns its palette index into a colour, here opaque yellow.
    EXPECT_EQ(book->paletteColor(quote->fillColor(1, 1)), 0xFFFFFF00u) << "B2 is filled yellow";
    EXPECT_EQ(quote->fillColor(0, 0), CellStyles::kNoFill);
    ASSERT_TRUE(quote->columnWidth(0).has_value());
    EXPECT_GT(*quote->columnWidth(0), *quote->columnWidth(1));

    Sheet& data = book->sheet(1);
    const CellValue note = data.value(0, 1);
    EXPECT_GT(note.text.text.size(), 8224) << "a text continued over several records";
    EXPECT_TRUE(note.text.text.endsWith(QStringLiteral("line 0399 of a long note; ")));
    expectCells(data, {{"A4", CellType::Formula, "0.25", "=SUM(A1:A3)"}});
    // The third sheet may hold no cells at all, or only cells in its first row.
    EXPECT_TRUE(book->sheet(2).cells().empty() || book->sheet(2).lastRow() <= 0);
}

TEST(XlsRead, CellNamesConvertBothWays)
{
    struct Case
    {
        const char* text;
        int row;
        int col;
    };
    for (const Case& c :
         {Case{"A1", 0, 0}, Case{"b7", 6, 1}, Case{"$AA$12", 11, 26}, Case{"IV65536", 65535, 255}}) {
        int row = -1, col = -1;
        EXPECT_TRUE(parseCellName(QString::fromLatin1(c.text), &row, &col)) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(col, c.col) << c.text;
        EXPECT_EQ(cellName(row, col), QString::fromLatin1(c.text).remove(u'$').toUpper());
    }
    // Rejected: empty text, a missing row or column, row 0, column IW (256) and row 65537 beyond
    // the limits, trailing characters, and a four-letter column.
    for (const char* bad : {"", "A", "7", "A0", "IW1", "A65537", "A1B", "AAAA1"}) {
        int row = 0, col = 0;
        EXPECT_FALSE(parseCellName(QString::fromLatin1(bad), &row, &col)) << bad;
    }
}

TEST(XlsRead, DamagedFilesGiveAClearErrorAndNoCrash)
{
    QFile master(test::masterWorkbook());
    ASSERT_TRUE(master.open(QIODevice::ReadOnly));
    const QByteArray bytes = master.readAll();

    // A workbook stream whose second record claims more bytes than there are.
    auto withStream = [](const QByteArray& stream, const QString& name = QStringLiteral("Workbook")) {
        CompoundFile file;
        file.entries.append(CompoundEntry{name, false, stream, {}});
        return file.write();
    };
    // The stream of a newly created workbook, the base of the damaged streams below.
    const QByteArray fresh = [] {
        const auto book = Workbook::create();
        return CompoundFile::read(book->toBytes()).find(QStringLiteral("Workbook"))->data;
    }();
    QByteArray pastEnd = fresh;
    // The BOF record fills offsets 0 to 19 (a 4-byte header and 16 bytes of data), so offset 22 is
    // the size field of the second record.
    putU16(pastEnd, 4 + 16 + 2, 0x7FFF);
    QByteArray biff5 = fresh;
    // Offset 4 is the first field of the BOF data.
    putU16(biff5, 4, 0x0500);
    // FilePass goes right after the first BOF: the first 20 bytes, then the record, then the rest.
    QByteArray passworded = fresh.left(4 + 16);
    appendRecord(passworded, rec::FilePass, QByteArray(54, '\0'));
    passworded.append(fresh.mid(4 + 16));

    struct Case
    {
        const char* what;
        QByteArray file;
        const char* message;
    };
    // The same stream stored under "Book" is taken as the older format, and under any other name
    // as no workbook.
    const Case cases[] = {
        {"empty", QByteArray(), "lacks the signature"},
        {"wrong signature", "PK\x03\x04" + bytes.mid(4), "lacks the signature"},
        {"truncated", bytes.left(bytes.size() / 3), "damaged"},
        {"record past the end", withStream(pastEnd), "runs past the end"},
        {"older version", withStream(biff5), "another version"},
        {"Excel 5 stream", withStream(fresh, QStringLiteral("Book")), "older format"},
        {"no workbook", withStream(fresh, QStringLiteral("Other")), "holds no workbook"},
        {"password", withStream(passworded), "password"},
    };
    for (const Case& c : cases) {
        try {
            // Each case must throw; a normal return counts as a failure.
            Workbook::fromBytes(c.file);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const XlsError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.message)))
                << c.what << ": " << e.text().toStdString();
        }
    }

    QTemporaryDir dir;
    try {
        // A missing path must also throw, with the file name in the message.
        Workbook::open(dir.filePath(QStringLiteral("missing.xls")));
        ADD_FAILURE() << "a missing file opened";
    } catch (const XlsError& e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("missing.xls")));
    }
}
