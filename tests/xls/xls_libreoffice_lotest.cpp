/*
 * Checks saved workbooks by having LibreOffice convert them to CSV and to flat ODF documents, then
 * comparing the text. convert runs one headless soffice for a list of files. text and trimmedLines
 * read the results, and missingFrom yields the lines one listing has beyond another, so two
 * conversions can be compared line by line. The tests cover a workbook built from scratch, the
 * master workbook saved unchanged and saved filled, and the shipped quote form, which xlrd also
 * reads.
 */
#include "XlsTestSupport.h"

#include "xls/Workbook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace jov;
using namespace jov::xls;

namespace {

// Has LibreOffice headless convert the files (one start for all) into outDir.
void convert(const QStringList& files, const QString& format, const QString& outDir)
{
    // Static, so every conversion in the process shares one throwaway user profile, separate from
    // the user's own.
    static QTemporaryDir profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("soffice"),
            QStringList{QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                        QStringLiteral("--outdir"), outDir} +
                files);
    // An ASSERT here only leaves convert; the calling test then fails on the output files that are
    // missing.
    ASSERT_TRUE(p.waitForFinished(240000)) << "LibreOffice did not finish";
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// Every sheet to NAME-SHEET.csv, cells as shown (with their number formats).
const QString kCsvAllSheets =
    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1");

QString text(const QString& path)
{
    QFile f(path);
    // A failed open is reported, and an empty string is returned.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

QStringList trimmedLines(const QString& path)
{
    // Trimming drops indentation and any carriage return, so only the content of each line is
    // compared.
    QStringList lines = text(path).split(QLatin1Char('\n'));
    for (QString& l : lines)
        l = l.trimmed();
    return lines;
}

// Lines of a that b lacks (counting repeats).
QStringList missingFrom(QStringList a, const QStringList& b)
{
    // removeOne takes out just the first match, so repeats count: with "x" twice in a and once in
    // b, one "x" is left.
    for (const QString& l : b)
        a.removeOne(l);
    return a;
}

} // namespace

TEST(XlsLibreOffice, ReadsANewWorkbookWithFormatsAndFormulas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.xls"));
    {
        const auto book = Workbook::create(QStringLiteral("Totals"));
        Sheet& s = book->sheet(0);
        s.setText(0, 0, QStringLiteral("Fab"));
        s.setNumber(0, 1, 1000);
        s.setText(1, 0, QStringLiteral("Loose"));
        s.setNumber(1, 1, 500.5);
        s.setText(2, 0, QStringLiteral("Total"));
        s.setFormula(2, 1, QStringLiteral("=SUM(B1:B2)"));
        s.setFormula(3, 1, QStringLiteral("=IF(B3>1000,\"large\",\"small\")"));
        s.setFormula(4, 1, QStringLiteral("=(B1-B2)*2/4"));
        s.setFormula(5, 1, QStringLiteral("=B1>=B2"));
        s.setFormula(6, 1, QStringLiteral("=A1&\" \"&A2"));
        // quoteFormat(3) gives the "1,000.00" form seen in the expected CSV for B1 to B3.
        for (int r = 0; r < 3; ++r)
            s.setNumberFormat(r, 1, CellStyles::quoteFormat(3));
        s.setNumber(7, 0, 0.1234);
        // 0.1234 shows as 12.3%, and 45366.75 shows as 3/15 18:00, because .75 of a day is 18:00.
        s.setNumberFormat(7, 0, CellStyles::quoteFormat(5));
        s.setNumber(7, 1, 1234.5678);
        s.setNumberFormat(7, 1, CellStyles::quoteFormat(4));
        s.setNumber(7, 2, 45366.75);
        s.setNumberFormat(7, 2, CellStyles::quoteFormat(10));
        s.setFillColor(0, 0, 13);
        book->addSheet(QStringLiteral("Zwei")).setText(0, 0, QStringLiteral("Größe, \"quoted\""));
        book->save(path);
    }
    convert({path}, kCsvAllSheets, dir.path());
    convert({path}, QStringLiteral("fods"), dir.path());

    // The fourth line is B3 = 1500.5 > 1000, so "large"; the fifth is (1000 - 500.5) * 2 / 4 =
    // 249.75.
    EXPECT_EQ(text(dir.filePath(QStringLiteral("made-Totals.csv"))).toStdString(),
              QStringLiteral("Fab,\"1,000.00\",\n"
                             "Loose,500.50,\n"
                             "Total,\"1,500.50\",\n"
                             ",large,\n"
                             ",249.75,\n"
                             ",1,\n" // LibreOffice shows a TRUE result without a format as 1
                             ",Fab Loose,\n"
                             "12.3%,\"1,234.568\",3/15 18:00\n")
                  .toStdString());
    EXPECT_EQ(text(dir.filePath(QStringLiteral("made-Zwei.csv"))).toStdString(),
              "\"Größe, \"\"quoted\"\"\"\n");
    const QString fods = text(dir.filePath(QStringLiteral("made.fods")));
    // The flat document holds each formula as LibreOffice parsed it, with XML escapes, so this
    // checks that each was saved as a formula and not only as its result.
    for (const char* formula :
         {"of:=SUM([.B1:.B2])", "of:=IF([.B3]&gt;1000;&quot;large&quot;;&quot;small&quot;)",
          "of:=([.B1]-[.B2])*2/4", "of:=[.B1]&gt;=[.B2]", "of:=[.A1]&amp;&quot; &quot;&amp;[.A2]"})
        EXPECT_TRUE(fods.contains(QLatin1String(formula))) << formula;
}

TEST(XlsLibreOffice, AFilledMasterLooksLikeTheMasterWithTheValuesAdded)
{
    QTemporaryDir dir;
    const QString master = dir.filePath(QStringLiteral("master.xls"));
    ASSERT_TRUE(QFile::copy(test::masterWorkbook(), master));
    const QString same = dir.filePath(QStringLiteral("same.xls"));
    const QString filled = dir.filePath(QStringLiteral("filled.xls"));
    // Saved unchanged, to show that reading and writing alone change nothing LibreOffice can see.
    Workbook::open(master)->save(same);
    {
        const auto book = Workbook::open(master);
        Sheet& s = *book->findSheet(QStringLiteral("quote"));
        s.setText(1, 1, QStringLiteral("ACME"));
        // B4 goes from 3 to 4. So C4 = B3*B4 goes from 4,501.50 to 6,002.00, B5 = SUM(B3:B4) from
        // 1503.5 to 1504.5, and C6 = B3-B4*2 from 1494.5 to 1492.5; these are the values the
        // pattern below allows.
        s.setNumber(3, 1, 4);
        book->save(filled);
    }
    convert({master, same, filled}, QStringLiteral("fods"), dir.path());

    // The flat documents LibreOffice writes hold every style, merge, name, column and page
    // setting: unchanged, the copy is the master line for line.
    const QStringList original = trimmedLines(dir.filePath(QStringLiteral("master.fods")));
    EXPECT_EQ(trimmedLines(dir.filePath(QStringLiteral("same.fods"))), original);

    // Filled, only the cells written and the formulas over them differ.
    const QStringList changed = trimmedLines(dir.filePath(QStringLiteral("filled.fods")));
    const QRegularExpression expectedChange(QStringLiteral(
        R"re(^(<office:meta>.*|<table:table-cell table:style-name="ce\d+"/>|)re"
        R"re(<table:table-cell[^>]*(office:value="(3|4)"|of:=\[\.B3\]\*\[\.B4\]|of:=SUM\(\[\.B3:\.B4\]\)|of:=\[\.B3\]-\[\.B4\]\*2)[^>]*>|)re"
        R"re(<text:p>(3|4|4,501.50|6,002.00|1503.5|1504.5|1494.5|1492.5|ACME)</text:p>|)re"
        R"re(<table:table-cell table:style-name="ce\d+" office:value-type="string" calcext:value-type="string">|</table:table-cell>)$)re"));
    // Lines of the master's document that the filled one lacks, and the reverse.
    const QStringList removed = missingFrom(original, changed);
    const QStringList added = missingFrom(changed, original);
    for (const QString& l : removed + added)
        EXPECT_TRUE(expectedChange.match(l).hasMatch()) << "unexpected change: " << l.toStdString();
    EXPECT_TRUE(added.contains(QStringLiteral("<text:p>ACME</text:p>")));
    EXPECT_TRUE(added.contains(QStringLiteral("<text:p>6,002.00</text:p>")));
    EXPECT_TRUE(removed.contains(QStringLiteral("<text:p>4,501.50</text:p>")));
    // Bounds the size of the change, so that many differing lines fail even when each one matches
    // the pattern.
    EXPECT_LE(removed.size() + added.size(), 24);
}

// The shipped master quote form, filled as a transfer fills it, read by both outside readers:
// its totals formulas follow the sell values written into it.
TEST(XlsLibreOffice, TheShippedQuoteFormShowsTheWrittenSellsInItsTotals)
{
    QTemporaryDir dir;
    auto book = Workbook::open(QStringLiteral(JOV_TEST_PROGRAM_DIR "/QuoteFormInit.xls"));
    Sheet& sheet = book->sheet(0);
    // Rows 22 and 23 of column 7 are H23 and H24, the cells the totals formula sums.
    for (auto [row, value] : {std::pair{22, 1500.0}, std::pair{23, 250.0}}) { // H23, H24
        sheet.setNumber(row, 7, value);
        sheet.setNumberFormat(row, 7, CellStyles::quoteFormat(3));
        sheet.setAlignment(row, 7, HorizontalAlignment::Right);
    }
    sheet.setText(1, 2, QStringLiteral("QUOTATION J-7"));
    const QString filled = dir.filePath(QStringLiteral("Filled.xls"));
    book->save(filled);

    // xlrd reads the stored formula results and does not compute them, so H27 = 1500 + 250 = 1750
    // shows that the save wrote fresh results.
    const QJsonObject xlrd = test::readWithXlrd(filled);
    EXPECT_EQ(test::xlrdCell(xlrd, QStringLiteral("Quote Form"), QStringLiteral("H27")).value(QStringLiteral("value")).toDouble(),
              1750.0);
    EXPECT_EQ(test::xlrdCell(xlrd, QStringLiteral("Quote Form"), QStringLiteral("H23")).value(QStringLiteral("format")).toString(),
              QStringLiteral("#,##0.00"));

    convert({filled}, kCsvAllSheets, dir.path());
    // Converting with these options writes one CSV per sheet, named after the file and the sheet.
    const QStringList lines = trimmedLines(dir.filePath(QStringLiteral("Filled-Quote Form.csv")));
    EXPECT_TRUE(lines.contains(QStringLiteral(",,,,TOTAL,,,\"1,750.00\""))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("QUOTATION J-7")));
}
