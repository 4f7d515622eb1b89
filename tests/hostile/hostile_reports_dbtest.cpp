// Hostile quotes in the PDF report, the spreadsheet report and the spreadsheet quote form.
#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "grid/GridFilter.h"
#include "reports/ReportRecorder.h"
#include "reports/ReportRun.h"
#include "reports/XlsReportFixture.h"
#include "reports/XlsReportRun.h"
#include "support/DbFixture.h"
#include "support/HostileQuotes.h"
#include "xls/TransferFixture.h"
#include "xls/Workbook.h"

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

using namespace jov;
using test::HostileQuotes;

namespace {

// Six report columns, each given one width for both of its width fields, under a column header 30
// high.
ReportGridLayout hostileLayout()
{
    ReportGridLayout g;
    g.columnHeaderHeight = 30;
    const auto col = [](const char* field, const char* caption, int width) {
        return ReportGridColumn{QLatin1String(field), QLatin1String(caption), width, width};
    };
    g.columns = {col("QuoteBranchRecd", "Quote Recd", 72), col("Project Name", "Project Name", 250),
                 col("CompanyName", "Company", 120),       col("QOverallSell", "Overall Sell", 110),
                 col("QFabPercent", "Fab %", 50),          col("DateReqd", "POJ Reqd", 72)};
    return g;
}

ViewFilter march()
{
    ViewFilter view;
    view.fromDay = static_cast<int>(days::fromDate(QDate(2026, 3, 1)));
    view.toDay = static_cast<int>(days::fromDate(QDate(2026, 3, 31)));
    view.recentLast = true;
    return view;
}

// The grid's column filter that leaves out the 1 MB notes (printed on their own below).
ReportFilter withoutBigNotes(Connection& db)
{
    // Builds the filter as the grid would: project name not equal to "Big notes".
    GridFilter grid;
    grid.set({QStringLiteral("Project Name"),
              QStringLiteral("Project Name"),
              GridFieldKind::Text,
              GridFilterOp::NotEqual,
              {QStringLiteral("Big notes")}});
    GridFilter::Sql sql;
    QString error;
    // A failed translation is recorded as a test failure, but the filter is still returned with
    // whatever condition it has.
    EXPECT_TRUE(grid.sqlCondition(db.dialect(), &sql, &error)) << error.toStdString();
    ReportFilter f;
    f.active = true;
    // The report carries both the filter's text and the SQL condition with its bound parameters.
    f.text = grid.text();
    f.conditions = {{sql.condition, sql.params}};
    return f;
}

QString pdfText(const QString& path)
{
    // Runs `pdftotext` in raw order with UTF-8 output written to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << "pdftotext cannot read " << path.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class HostileReportTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every test starts from the hostile quotes written for location "T1".
        HostileQuotes::write(db(), QStringLiteral("T1"));
    }
    // Only a server filters by location; a quote file takes an empty one.
    QString location() const { return isServer() ? QStringLiteral("T1") : QString(); }
    // A fresh folder for each test, holding the produced PDF and spreadsheet files.
    QTemporaryDir dir;
};

TEST_P(HostileReportTest, ThePdfReportPrintsTheTextsAsTheyAreAndTheFileStaysWhole)
{
    QuoteReportRequest r;
    r.connection = &db();
    r.gridStatement = QuoteQuery::gridStatement(march(), db().dialect(), location());
    r.grid = hostileLayout();
    r.options.fromDay = march().fromDay;
    r.options.toDay = march().toDay;
    r.options.includeNotes = true;
    // The big notes are filtered out here; the last test prints them on their own.
    r.filter = withoutBigNotes(db());
    r.options.version = QStringLiteral("9.9");
    r.options.today = QDate(2026, 3, 20);
    ReportRecorder rec;
    const ReportRunResult result =
        ReportRun::quoteReportPdf(r, dir.filePath(QStringLiteral("hostile.pdf")), &rec);
    ASSERT_TRUE(result.produced) << (result.message ? result.message->text.toStdString() : "");

    // What the engine drew: each text that fits its column whole, in one piece.
    const QStringList drawn = rec.texts();
    // A text counts as drawn whether or not its blanks were trimmed.
    for (const char* name : {"sql", "quotes", "rtl", "emoji", "blanks"})
        EXPECT_TRUE(drawn.contains(HostileQuotes::text(QLatin1String(name)).trimmed()) ||
                    drawn.contains(HostileQuotes::text(QLatin1String(name))))
            << name;
    // Texts cut to their column keep whole characters.
    for (const QString& t : drawn)
        EXPECT_EQ(QString::fromUtf8(t.toUtf8()), t) << "half a character in: " << t.toStdString();
    // The file as a reader sees it: notes whole on their line, the figures at their limits
    // (the server keeps the overall sell in single precision).
    const QString text = pdfText(result.path);
    // Each note must end its own line, whole.
    EXPECT_TRUE(text.contains(QStringLiteral("* Note: '; DROP TABLE JobHeader; --\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("* Note: ") + HostileQuotes::text(QStringLiteral("quotes")) + '\n'));
    const QString largest = isServer() ? QStringLiteral("20,000,000.00") : QStringLiteral("1,999,999,999.98");
    // The largest figure must appear both negative and positive.
    EXPECT_TRUE(text.contains(QLatin1Char('-') + largest)) << largest.toStdString();
    EXPECT_TRUE(text.contains(QLatin1Char(' ') + largest)) << largest.toStdString();
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
    // Producing the report must not change any stored value.
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
}

TEST_P(HostileReportTest, TheUndeterminedReportPrintsTheTextsAsTheyAre)
{
    // The 1 MB notes are left out here: their quote is decided (they are printed in full below).
    db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"QWinStatus\" = 1 WHERE \"JobID\" = ?"),
                 {HostileQuotes::jobId(int(HostileQuotes::texts().size()))});
    // The undetermined report looks back 14 days from the given today, not over a month.
    UndeterminedRequest r;
    r.connection = &db();
    r.location = location();
    r.grid = hostileLayout();
    r.options.daysBack = 14;
    r.options.version = QStringLiteral("9.9");
    r.options.today = QDate(2026, 3, 14);
    ReportRecorder rec;
    const ReportRunResult result = ReportRun::undeterminedPdf(r, dir.filePath(QStringLiteral("u.pdf")), &rec);
    ASSERT_TRUE(result.produced) << (result.message ? result.message->text.toStdString() : "");
    const QString text = pdfText(result.path);
    // These two texts are checked in the extracted PDF text; the next two only among the texts the
    // engine drew.
    for (const char* name : {"sql", "quotes"})
        EXPECT_TRUE(text.contains(HostileQuotes::text(QLatin1String(name)))) << name;
    for (const char* name : {"rtl", "emoji"})
        EXPECT_TRUE(rec.texts().contains(HostileQuotes::text(QLatin1String(name)))) << name;
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
}

TEST_P(HostileReportTest, TheSpreadsheetReportHoldsTheTextsThatFitACell)
{
    XlsReportRequest r;
    r.connection = &db();
    r.gridStatement = QuoteQuery::gridStatement(march(), db().dialect(), location());
    // The spreadsheet report takes the month's condition on its own, in addition to the full grid
    // statement.
    r.warehouseCondition = QuoteQuery::condition(march(), db().dialect());
    r.grid = hostileLayout();
    r.options.fromDay = march().fromDay;
    r.options.toDay = march().toDay;
    r.options.includeNotes = true;
    r.options.today = QDate(2026, 3, 20);
    // A project name longer than a cell, whose cut would fall inside a character.
    const QString wide = QString(QStringLiteral("🧯")).repeated(20000);
    // Written onto the quote of the last job number, which replaces its project name.
    db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Project Name\" = ? WHERE \"JobID\" = ?"),
                 {wide, HostileQuotes::jobId(int(HostileQuotes::texts().size()))});
    const QString path = dir.filePath(QStringLiteral("hostile.xls"));
    const ReportRunResult result = XlsReportRun::create(r, path);
    ASSERT_TRUE(result.produced) << (result.message ? result.message->text.toStdString() : "");

    // Our reader and xlrd find every text of the project column exactly.
    auto book = xls::Workbook::open(path);
    ASSERT_TRUE(book);
    QStringList ours;
    const xls::Sheet& sheet = book->sheet(0);
    // Reads the first 12 columns of every row of the first sheet with the program's own reader.
    for (int row = 0; row <= sheet.lastRow(); ++row)
        for (int c = 0; c < 12; ++c)
            ours << sheet.value(row, c).text.text;
    QStringList theirs;
    // Reads the same file with xlrd through a helper, taking every cell value of the first sheet.
    const QJsonObject read = test::readWithXlrd(path);
    const QJsonObject cells = read.value(QStringLiteral("sheets"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("cells"))
                                  .toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        theirs << it.value().toObject().value(QStringLiteral("value")).toString();
    // Empty texts are skipped; every other text must appear, trimmed, in both readers' cells.
    for (const auto& t : HostileQuotes::texts()) {
        if (t.value.isEmpty())
            continue;
        // Report cells are trimmed.
        EXPECT_TRUE(ours.contains(t.value.trimmed())) << t.name.toStdString();
        EXPECT_TRUE(theirs.contains(t.value.trimmed())) << t.name.toStdString();
    }
    EXPECT_TRUE(ours.contains(wide.left(32766))) << "cut before the character that does not fit";
    EXPECT_TRUE(theirs.contains(wide.left(32766)));
    // The 1 MB notes do not fit a cell (32,767 characters at most): cut, never a broken file.
    bool bigNotes = false;
    // Some cell must hold more than 1000 characters and be the start of the big notes, which shows
    // they were cut rather than dropped.
    for (const QString& s : theirs)
        bigNotes = bigNotes || (s.size() > 1000 && HostileQuotes::bigNote().startsWith(s));
    EXPECT_TRUE(bigNotes);
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
}

JOV_INSTANTIATE_DB_TEST(HostileReportTest);

// The 1 MB notes printed in full, page after page (once: it takes a while).
TEST(HostileReport, OneMegabyteOfNotesIsPrintedInFull)
{
    auto file = test::ScratchDatabase::sqliteCopy();
    auto db = file->connect();
    // Written with no location into a quote file only.
    HostileQuotes::write(*db, QString());
    QuoteReportRequest r;
    r.connection = db.get();
    ViewFilter view = march();
    // The from and to day are the same single day, offset by the number of texts, so the statement
    // selects only that day's quotes.
    view.fromDay = view.toDay =
        static_cast<int>(days::fromDate(QDate(2026, 3, 2 + int(HostileQuotes::texts().size()))));
    r.gridStatement = QuoteQuery::gridStatement(view, db->dialect(), QString());
    r.grid = hostileLayout();
    r.options.fromDay = view.fromDay;
    r.options.toDay = view.toDay;
    r.options.includeNotes = true;
    r.options.today = QDate(2026, 3, 20);
    QTemporaryDir dir;
    ReportRecorder rec;
    const ReportRunResult result =
        ReportRun::quoteReportPdf(r, dir.filePath(QStringLiteral("big.pdf")), &rec);
    ASSERT_TRUE(result.produced) << (result.message ? result.message->text.toStdString() : "");
    // Only recorded items starting with "Line " are joined, as the printed body of the big notes.
    QString printed;
    for (const ReportItem& item : rec.items())
        if (item.text.startsWith(QLatin1String("Line ")))
            printed += item.text;
    QString expected = HostileQuotes::bigNote();
    // The printed lines carry no CR or LF, and tabs print as blanks, so the expected text is
    // changed the same way.
    expected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Only the lengths are compared, not the characters.
    EXPECT_EQ(printed.size(), expected.size());
    // The last item must fall beyond page 50.
    EXPECT_GT(rec.items().back().page, 50);
}

// The quote form: each quote's texts land in their cells as they are.
class HostileTransferTest : public test::TransferTest
{
};

TEST_P(HostileTransferTest, EachQuoteFillsTheFormWithItsTextsAsTheyAre)
{
    // Ids come back in the same order as the quotes below, which are paired with them by position.
    const QList<qint64> ids = HostileQuotes::write(db(), QStringLiteral("0053"));
    // Expected values are those the current backend stores, server or quote file.
    const auto quotes = HostileQuotes::quotes(isServer(), QString());
    auto rows = this->quotes();
    for (size_t i = 0; i < quotes.size(); ++i) {
        const QString name = quotes[i].name;
        SCOPED_TRACE(name.toStdString());
        // Each quote gets its own form file, named from its position.
        TransferOptions o = options(QStringLiteral("Q%1.xls").arg(i));
        o.setCompleted = false;
        ASSERT_TRUE(transfer({ids[int(i)]}, o, rows.get()));
        auto book = read(o.target);
        ASSERT_TRUE(book);
        const QVariant company = HostileQuotes::value(isServer(), name, QStringLiteral("CompanyName"));
        // The company name lands in cell B10, and C2 reads "QUOTATION " followed by the job
        // number.
        EXPECT_EQ(text(*book, "B10"), company.toString());
        const QVariant job = HostileQuotes::value(isServer(), name, QStringLiteral("JobNumber"));
        EXPECT_EQ(text(*book, "C2"), QStringLiteral("QUOTATION ") + job.toString());
        // For these three quotes, B10 is also checked with xlrd, besides the program's own reader.
        if (name == QLatin1String("controls") || name == QLatin1String("emoji") ||
            name == QLatin1String("full")) {
            const QJsonObject cells = test::readWithXlrd(o.target)
                                          .value(QStringLiteral("sheets"))
                                          .toArray()
                                          .at(0)
                                          .toObject()
                                          .value(QStringLiteral("cells"))
                                          .toObject();
            EXPECT_EQ(cells.value(QStringLiteral("B10")).toObject().value(QStringLiteral("value")).toString(),
                      company.toString());
        }
    }
    // No transfer may report a value as not saved.
    EXPECT_FALSE(messages.sawCaption(QStringLiteral("VALUE NOT SAVED")));
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
}

JOV_INSTANTIATE_DB_TEST(HostileTransferTest);
