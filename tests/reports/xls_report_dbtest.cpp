/*
 * Runs the XLS report writer against each database backend, through the DbTest parameter.
 * XlsReportRun::create is fed a request and writes JOV.XLS into the test's temporary folder. The
 * result is then read back twice: through xls::Workbook, for formulas and layout, and through
 * test::readWithXlrd, for what an outside reader sees. The later tests cover the version without
 * weekly subtotals, one sheet per chosen warehouse, and each failure path with its message and its
 * effect on an existing file.
 */
#include "XlsReportFixture.h"

#include "base/FileAccess.h"
#include "support/DbFixture.h"
#include "xls/CellAddress.h"
#include "xls/Workbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace jov;

namespace {

// FileAccess failures are injected per path and stay until cleared, so TearDown clears them to
// keep them out of the next test.
class XlsReportTest : public test::DbTest
{
protected:
    void TearDown() override
    {
        FileAccess::clearFailures();
        test::DbTest::TearDown();
    }
    // Only server backends give the request a location, "T1"; the others pass an empty string.
    QString location() const { return isServer() ? QStringLiteral("T1") : QString(); }
    QString out() const { return QDir(tempDir()).filePath(QStringLiteral("JOV.XLS")); }

    // Every run must either produce a file or return a message, never both and never neither. A
    // mismatch prints the message text.
    ReportRunResult create(const XlsReportRequest& r)
    {
        const ReportRunResult result = XlsReportRun::create(r, out());
        EXPECT_EQ(result.produced, !result.message)
            << (result.message ? result.message->text.toStdString() : "");
        return result;
    }
};

// Dates are compared as the day numbers stored in the cells, not as text.
double day(int y, int m, int d)
{
    return double(days::fromDate(QDate(y, m, d)));
}

// The xlrd dump is a JSON object with one "cells" map per sheet, keyed by names such as "E7".
QJsonObject cellsOf(const QJsonObject& book, int sheet)
{
    return book.value(QStringLiteral("sheets"))
        .toArray()
        .at(sheet)
        .toObject()
        .value(QStringLiteral("cells"))
        .toObject();
}

} // namespace

// The true argument asks for weekly subtotals, so each received week gets a heading row, its data
// rows and a WEEK: row.
TEST_P(XlsReportTest, WeeklySubtotalsSumEachWeekAndTheTotalsSumTheWeeks)
{
    test::addTwoWeeks(db());
    ASSERT_TRUE(create(test::xlsRequest(db(), location(), true)).produced);

    const auto book = xls::Workbook::open(out());
    ASSERT_EQ(book->sheetCount(), 1);
    const xls::Sheet& s = book->sheet(0);
    EXPECT_EQ(s.name(), QStringLiteral("Displayed"));
    // Formula texts (1-based rows): weeks on rows 5-6 and 9-10, their sums on 7 and 11.
    struct Formula
    {
        const char* cell;
        const char* text;
    } formulas[] = {
        {"E7", "=SUM(E5:E6)"},
        {"G7", "=SUM(G5:G6)"},
        {"H7", "=IF(G7=0,\"\",((G7-F7)/G7))"},
        {"J7", "=SUM(J5:J6)"},
        {"K7", "=IF(J7=0,\"\",((J7-I7)/J7))"},
        {"L7", "=IF(G7+J7=0,\"\",((G7+J7)-(F7+I7))/(G7+J7))"},
        {"E11", "=SUM(E9:E10)"},
        {"E13", "=SUM(E5:E6)+SUM(E9:E10)"},
        {"I13", "=SUM(I5:I6)+SUM(I9:I10)"},
        {"H13", "=IF(G13=0,\"\",((G13-F13)/G13))"},
    };
    // parseCellName gives zero-based indexes, so "E7" becomes row 6 and column 4.
    for (const Formula& f : formulas) {
        int row, column;
        ASSERT_TRUE(xls::parseCellName(QLatin1String(f.cell), &row, &column));
        EXPECT_EQ(s.formulaText(row, column), QLatin1String(f.text)) << f.cell;
    }
    // Three rows are frozen: the title row, the date row and the header row.
    EXPECT_EQ(s.frozenRows(), 3);

    // What an independent reader finds: cached results, formats, fills, bold.
    const QJsonObject xl = test::readWithXlrd(out());
    const QJsonObject c = cellsOf(xl, 0);
    auto value = [&](const char* cell) {
        return c.value(QLatin1String(cell)).toObject().value(QStringLiteral("value"));
    };
    auto field = [&](const char* cell, const char* name) {
        return c.value(QLatin1String(cell)).toObject().value(QLatin1String(name));
    };
    EXPECT_EQ(value("A1").toString(), QStringLiteral("Vantrel"));
    EXPECT_TRUE(field("C1", "bold").toBool());
    EXPECT_EQ(value("C1").toString(), QStringLiteral("Quote Received dates: 3/1/2026 to 3/31/2026"));
    EXPECT_EQ(value("A2").toString(), QStringLiteral("3/20/2026"));
    EXPECT_EQ(value("E3").toString(), QStringLiteral("Group"));
    // In xlrd's alignment codes 2 is centred and 3 is right-aligned.
    EXPECT_EQ(field("E3", "align").toInt(), 2) << "numeric headers are centred";
    EXPECT_EQ(value("A4").toString(), QStringLiteral("Quote Received week: 3/8/2026"));
    EXPECT_EQ(value("A8").toString(), QStringLiteral("Quote Received week: 3/15/2026"));
    EXPECT_EQ(value("D5").toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(value("C5").toString(), QStringLiteral("Won-Bid"));
    // The received date is stored as a day number with an m/d format, not as text.
    EXPECT_EQ(value("B5").toDouble(), day(2026, 3, 2));
    EXPECT_EQ(field("B5", "format").toString(), QStringLiteral("m/d"));
    EXPECT_EQ(value("E5").toDouble(), 10);
    EXPECT_EQ(field("E5", "format").toString(), QStringLiteral("###0"));
    EXPECT_EQ(field("E5", "align").toInt(), 3);
    EXPECT_DOUBLE_EQ(value("H5").toDouble(), 0.2);
    EXPECT_EQ(field("H5", "format").toString(), QStringLiteral("0.0%"));
    EXPECT_EQ(field("F5", "format").toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(value("M9").toDouble(), day(2026, 3, 20)) << "POJ dates lose their time";
    // Nothing is written for zeros and empty dates (the cells only carry the row colour).
    for (const char* empty : {"E6", "F6", "G6", "H6", "M10", "M5"})
        EXPECT_NE(field(empty, "type").toString(), QStringLiteral("number")) << empty;

    EXPECT_EQ(value("A7").toString(), QStringLiteral("WEEK:"));
    EXPECT_EQ(value("B7").toString(), QStringLiteral("Won: 50%")); // won 1 of 2 decided
    EXPECT_TRUE(field("B7", "bold").toBool());
    // The share keeps its width of four, so a zero shows as two blanks and then "0%".
    EXPECT_EQ(value("B11").toString(), QStringLiteral("Won:  0%"));
    EXPECT_EQ(value("A13").toString(), QStringLiteral("TOTALS:"));
    // One quote won out of three decided over both weeks gives 33%.
    EXPECT_EQ(value("B13").toString(), QStringLiteral("Won: 33%"));
    struct Cached
    {
        const char* cell;
        double value;
        const char* format;
    } cached[] = {
        {"E7", 10, "###0"},
        {"F7", 800, "#,##0.00"},
        {"H7", 0.2, "0.0%"},
        {"L7", 0.2, "0.0%"},
        {"E11", 12, "###0"},
        {"H11", -0.25, "0.0%"},
        {"J11", 300, "#,##0.00"},
        {"K11", 0.5, "0.0%"},
        {"L11", 50.0 / 700, "0.0%"},
        {"E13", 22, "###0"},
        {"F13", 1300, "#,##0.00"},
        {"G13", 1400, "#,##0.00"},
        {"H13", 100.0 / 1400, "0.0%"},
        {"L13", 250.0 / 1700, "0.0%"},
    };
    for (const Cached& k : cached) {
        EXPECT_NEAR(value(k.cell).toDouble(), k.value, 1e-9) << k.cell;
        EXPECT_EQ(field(k.cell, "format").toString(), QLatin1String(k.format)) << k.cell;
        EXPECT_TRUE(field(k.cell, "bold").toBool()) << k.cell;
    }
    // A margin over no sell is an empty text.
    EXPECT_EQ(field("J7", "type").toString(), QStringLiteral("number"));
    EXPECT_EQ(value("J7").toDouble(), 0);
    EXPECT_NE(field("K7", "type").toString(), QStringLiteral("number"));
    EXPECT_EQ(value("K7").toString(), QString());
    EXPECT_TRUE(field("K7", "bold").toBool());

    // Row colours from the status column (C) rightwards: Won-Bid 35, Cancelled 15, the "other"
    // slot (set to 22 here) and Lost-Price 3, each palette number + 7.
    struct Fill
    {
        int row;
        int index;
    } fills[] = {{5, 42}, {6, 22}, {9, 29}, {10, 10}};
    // The fill runs from column C rightwards, but column B and the subtotal row E7 stay unfilled.
    for (const Fill& f : fills) {
        for (const char column : {'C', 'E', 'H', 'M'}) {
            const QByteArray cell = column + QByteArray::number(f.row);
            EXPECT_EQ(field(cell.constData(), "fill").toInt(-1), f.index) << cell.constData();
        }
        const QByteArray left = "B" + QByteArray::number(f.row);
        EXPECT_FALSE(field(left.constData(), "fill").isDouble()) << left.constData();
    }
    EXPECT_FALSE(field("E7", "fill").isDouble());
    // The first defined name is the hidden FilterDatabase one, which means an autofilter was
    // written on the sheet.
    EXPECT_TRUE(xl.value(QStringLiteral("names"))
                    .toArray()
                    .first()
                    .toArray()
                    .first()
                    .toString()
                    .contains(QStringLiteral("FilterDatabase")));
}

// Turning off win colours removes every row fill. Turning on times changes only the received-date
// column.
TEST_P(XlsReportTest, WithoutWeeksTheTotalsSumTheDataRows)
{
    test::addTwoWeeks(db());
    XlsReportRequest r = test::xlsRequest(db(), location(), false);
    r.options.winColours = false;
    r.options.showTimes = true;
    ASSERT_TRUE(create(r).produced);
    const auto book = xls::Workbook::open(out());
    const xls::Sheet& s = book->sheet(0);
    // Data on rows 4 to 7, one empty row, totals on row 9.
    EXPECT_EQ(s.formulaText(8, 3), QStringLiteral("=SUM(D4:D7)"));
    EXPECT_EQ(s.value(8, 3).number, 22);
    EXPECT_EQ(s.formulaText(8, 6), QStringLiteral("=IF(F9=0,\"\",((F9-E9)/F9))"));
    EXPECT_EQ(s.value(8, 0).text.text, QStringLiteral("TOTALS:"));
    EXPECT_EQ(s.lastRow(), 8);
    EXPECT_EQ(s.fillColor(3, 5), xls::CellStyles::kNoFill);
    // With times shown the received date keeps its time; the POJ column does not.
    EXPECT_EQ(s.formatCode(3, 0), QStringLiteral("m/d h:mm AM/PM"));
    // The first quote was received at 8:30, which is 8.5 / 24 of a day after its date.
    EXPECT_NEAR(s.value(3, 0).number, day(2026, 3, 2) + 8.5 / 24, 1e-6);
    // The column is widened to at least 14 so the time fits.
    EXPECT_GE(s.columnWidth(0).value_or(0), 14.0);
    EXPECT_EQ(s.formatCode(5, 11), QStringLiteral("m/d"));

    // Without the fab cost column no fab margin formula is written.
    r.grid.columns.erase(r.grid.columns.begin() + 4);
    ASSERT_TRUE(create(r).produced);
    const auto narrower = xls::Workbook::open(out());
    for (int column = 0; column <= narrower->sheet(0).lastColumn(); ++column)
        EXPECT_FALSE(narrower->sheet(0).formulaText(8, column).startsWith(QStringLiteral("=IF(E9")));
    EXPECT_TRUE(narrower->sheet(0).formulaText(8, 5).isEmpty()) << "the fab % column stays empty";
}

// Listing T2 twice gives two sheets for it, and the second takes the name "T2(1)" because sheet
// names must differ.
TEST_P(XlsReportTest, EachChosenWarehouseGetsItsOwnSheetInListOrder)
{
    test::addTwoWeeks(db());
    test::addXlsQuote(db(), {"2026-03-04", 2, 3, 10, 20, 0, 0, "Echo", "T2"});
    XlsReportRequest r = test::xlsRequest(db(), location(), false);
    r.warehouses = QStringList{QStringLiteral("T2"), QStringLiteral("T1"), QStringLiteral("T2")};
    ASSERT_TRUE(create(r).produced);
    const QJsonObject xl = test::readWithXlrd(out());
    const QJsonArray sheets = xl.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("T2"));
    EXPECT_EQ(sheets[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("T1"));
    EXPECT_EQ(sheets[2].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("T2(1)"));
    auto projects = [&](int sheet) {
        QStringList names;
        const QJsonObject c = cellsOf(xl, sheet);
        // There are no weekly rows here, so data starts on row 4 and the project name sits in
        // column C.
        for (int row = 4; row < 20; ++row) {
            const QString p =
                c.value(QStringLiteral("C%1").arg(row)).toObject().value(QStringLiteral("value")).toString();
            if (!p.isEmpty())
                names << p;
        }
        return names;
    };
    EXPECT_EQ(projects(0), QStringList{QStringLiteral("Echo")});
    // The T1 sheet gets the four quotes from addTwoWeeks, and the T2 quote Echo appears only on
    // the T2 sheets.
    EXPECT_EQ(projects(1).size(), 4);
    EXPECT_FALSE(projects(1).contains(QStringLiteral("Echo")));
    EXPECT_EQ(projects(2), projects(0));
}

TEST_P(XlsReportTest, FailuresProduceNoFileAndSayWhy)
{
    test::addTwoWeeks(db());
    // A missing file reads as an empty array, so the checks can tell "old" apart from no file.
    auto fileText = [this] {
        QFile f(out());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto writeTarget = [&] {
        QFile f(out());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    };

    // No warehouse checked.
    XlsReportRequest r = test::xlsRequest(db(), location(), true);
    // An empty warehouse list stops the run before anything is written.
    r.warehouses = QStringList();
    ReportRunResult result = create(r);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->caption, QStringLiteral("Check at least one"));
    EXPECT_FALSE(QFile::exists(out()));

    // The target is open in another program (its lock file lies beside it), or cannot be
    // deleted: it stays as it is.
    writeTarget();
    const QString lock = QDir(tempDir()).filePath(QStringLiteral(".~lock.JOV.XLS#"));
    // An empty lock file of this name beside the target is enough for the run to treat the target
    // as open in another program.
    QFile(lock).open(QIODevice::WriteOnly);
    result = create(test::xlsRequest(db(), location(), true));
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, out() + QStringLiteral(" currently open by another application!"));
    EXPECT_EQ(result.message->caption, QStringLiteral("Can not create file"));
    EXPECT_EQ(fileText(), QByteArray("old"));
    QFile::remove(lock);
    // An injected write failure on the target gives the same "Can not create file" caption and
    // also leaves "old" in place.
    FileAccess::injectFailure(FileAccess::Op::Write, out());
    EXPECT_EQ(create(test::xlsRequest(db(), location(), true)).message->caption,
              QStringLiteral("Can not create file"));
    EXPECT_EQ(fileText(), QByteArray("old"));
    FileAccess::clearFailures();

    // The save fails: the old file is gone and no new one is left.
    FileAccess::injectFailure(FileAccess::Op::Create, out());
    result = create(test::xlsRequest(db(), location(), true));
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, QStringLiteral("There was a problem saving or creating the file."));
    EXPECT_FALSE(QFile::exists(out()));
    FileAccess::clearFailures();

    // A statement that fails while the sheets are built.
    r = test::xlsRequest(db(), location(), true);
    r.filter.active = true;
    // The unknown column makes the statement fail only while the sheets are being built, and that
    // failure gets its own caption.
    r.filter.conditions.push_back({QStringLiteral("\"NoSuchColumn\" = ?"), {1}});
    result = create(r);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->caption, QStringLiteral("FILE CREATION ERROR"));
    EXPECT_FALSE(QFile::exists(out()));

    // No quotes in the range: an old file is deleted and nothing replaces it.
    writeTarget();
    r = test::xlsRequest(db(), location(), true);
    r.filter.active = true;
    // A filter matching no quote still removes the old file first, so the target is gone when the
    // run reports that nothing was found.
    r.filter.conditions.push_back({QStringLiteral("\"Project Name\" = ?"), {QStringLiteral("Nobody")}});
    result = create(r);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, QStringLiteral("There were no Quotes discovered."));
    EXPECT_EQ(result.message->caption, QStringLiteral("NO FILE PRODUCED"));
    EXPECT_FALSE(QFile::exists(out()));
}

JOV_INSTANTIATE_DB_TEST(XlsReportTest);
