/*
 * Database tests of the quote and undetermined PDF reports, run as a parameterised DbTest through
 * JOV_INSTANTIATE_DB_TEST, together with the font table chosen from a grid's width, column filters
 * and the warehouse list. ReportRunTest seeds JobHeader rows through add and builds requests over
 * one month with a fixed clock. Each test runs a ReportRun entry point and checks the result flag
 * and message, the recorded layout against a stored text, files on disk, or the text pdftotext
 * extracts. expectNoOverlap and wideQuotes check that texts on a crowded grid never run into their
 * neighbours.
 */
#include "base/Clock.h"
#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "db/Dataset.h"
#include "reports/ReportFilterParser.h"
#include "reports/ReportRun.h"
#include "reports/ReportWindowRules.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QStringList>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

using namespace jov;

namespace {

struct Quote
{
    // Null leaves the received, day and week columns NULL, for a quote with no primary date.
    const char* received; // "2026-03-02" or nullptr
    int status;           // -99: empty
    double fabCost;
    double fabSell;
    const char* project;
    const char* notes = "";
};

// A few columns of the grid, narrow enough for the large bold fonts.
ReportGridLayout smallLayout()
{
    ReportGridLayout g;
    g.columnHeaderHeight = 60; // two band rows: four header lines
    g.columns = {{QStringLiteral("QuoteBranchRecd"), QStringLiteral("Quote Recd"), 78, 78},
                 {QStringLiteral("QWinStatus"), QStringLiteral("Q"), 0, 0},
                 {QStringLiteral("Project Name"), QStringLiteral("Project Name"), 160, 160},
                 {QStringLiteral("QFabCost"), QStringLiteral("Fab Cost"), 66, 66},
                 {QStringLiteral("QFabSell"), QStringLiteral("Fab Sell"), 66, 66},
                 {QStringLiteral("QFabPercent"), QStringLiteral("Fab %"), 42, 42},
                 {QStringLiteral("WinDifDollar"), QStringLiteral("Win Bid Differential"), 56, 56}};
    return g;
}

// The expected laid-out text of a report; JOV_UPDATE_EXPECTED=1 writes the actual text instead
// (review the difference before committing it).
QString expected(const QString& name, const QString& actual)
{
    QFile f(QStringLiteral(JOV_REPORTS_DATA "/") + name);
    // With the variable set to 1 and the file writable, the actual text is stored and returned, so
    // the comparison passes; when the file is missing, the returned "missing" text fails it.
    if (qEnvironmentVariableIntValue("JOV_UPDATE_EXPECTED") == 1 && f.open(QIODevice::WriteOnly)) {
        f.write(actual.toUtf8());
        return actual;
    }
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("missing ") + f.fileName();
    return QString::fromUtf8(f.readAll());
}

class ReportRunTest : public test::DbTest
{
protected:
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 3, 20), QTime(9, 0))};

    void add(const Quote& q)
    {
        // These stay null QVariants when received is null, so they bind NULL.
        QVariant when, day, week;
        if (q.received) {
            const QDate d = QDate::fromString(QLatin1String(q.received), QStringLiteral("yyyy-MM-dd"));
            when = QDateTime(d, QTime(8, 30));
            day = QDateTime(d, QTime(0, 0));
            // The Sunday that ends the received week: a Monday (dayOfWeek 1) adds (7 - 1) % 7 = 6
            // days, and a Sunday adds none.
            week = QDateTime(d.addDays((7 - d.dayOfWeek()) % 7), QTime(0, 0));
        }
        const bool decided = q.status >= 1 && q.status <= 8;
        const bool won = q.status == 1 || q.status == 2 || q.status == 7 || q.status == 8;
        // A status of -99 binds NULL; decided means 1 to 8 and won means 1, 2, 7 or 8; the percent
        // is 0 when sell is not positive; every row goes to warehouse T1.
        db().execute(
            QStringLiteral("INSERT INTO \"JobHeader\" (\"QuoteBranchRecd\", \"QuoteBranchRecdDate\", "
                           "\"WeekBranchRecd\", \"QWinStatus\", \"QFabCost\", \"QFabSell\", \"QFabPercent\", "
                           "\"Project Name\", \"QNotes\", \"WonAvg\", \"WonCount\", \"Warehouse\") "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {when, day, week, q.status == -99 ? QVariant() : QVariant(q.status), q.fabCost, q.fabSell,
             q.fabSell > 0 ? (q.fabSell - q.fabCost) / q.fabSell * 100 : 0.0, QString::fromLatin1(q.project),
             QString::fromLatin1(q.notes), won ? 1 : 0, decided ? 1 : 0, QStringLiteral("T1")});
    }

    // On the server every location shares one table.
    QString location() const { return isServer() ? QStringLiteral("T1") : QString(); }

    // Passing false for weekPaged lets a test check a report with no week totals and no week
    // pages.
    QuoteReportRequest quoteRequest(bool weekPaged = true)
    {
        ViewFilter view;
        // The day numbers of the month's first and last day go both into the grid query and into
        // the report options.
        view.fromDay = static_cast<int>(days::fromDate(QDate(2026, 3, 1)));
        view.toDay = static_cast<int>(days::fromDate(QDate(2026, 3, 31)));
        view.recentLast = true;
        QuoteReportRequest r;
        r.connection = &db();
        r.gridStatement = QuoteQuery::gridStatement(view, db().dialect(), location());
        r.grid = smallLayout();
        r.options.fromDay = view.fromDay;
        r.options.toDay = view.toDay;
        r.options.weekPaged = weekPaged;
        r.options.version = QStringLiteral("9.9");
        r.options.today = Clock::today();
        return r;
    }

    // Seeds seven quotes: five decided in the first week, two of them won with statuses 1 and 2,
    // so the share won for the whole report is 2 / 5 = 40%.
    void addMonth()
    {
        // Week ending 3/8: five decided quotes, two won; a day whose fab sell is 0.
        add({"2026-03-02", 1, 800, 1000, "Won bid"});
        // Status 3 is decided but not won, and a sell of 0 stores a fab percent of 0.
        add({"2026-03-02", 3, 0, 0, "Lost on price"});
        add({"2026-03-03", 2, 0, 0, "Won go"});
        add({"2026-03-03", 4, 0, 0, "Lost POJ"});
        add({"2026-03-03", 5, 0, 0, "Cancelled"});
        // Week ending 3/15: nothing decided.
        add({"2026-03-10", 0, 500, 400, "Still open", "Call back Monday"});
        // No primary date.
        add({nullptr, 0, 0, 0, "No date yet"});
    }
};

TEST_P(ReportRunTest, QuoteReportPrintsDaysWeeksWonShareAndTotals)
{
    addMonth();
    ReportRecorder rec;
    QuoteReportRequest r = quoteRequest();
    r.options.includeNotes = true;
    // The .txt path comes back as out/rep.pdf: the extension is replaced, and the missing out
    // folder is created.
    const ReportRunResult result =
        ReportRun::quoteReportPdf(r, dir.filePath(QStringLiteral("out/rep.txt")), &rec);
    ASSERT_TRUE(result.produced) << (result.message ? result.message->text.toStdString() : "");
    EXPECT_EQ(result.path, dir.filePath(QStringLiteral("out/rep.pdf")));
    EXPECT_TRUE(QFile::exists(result.path));
    // Compared with the stored layout text; setting JOV_UPDATE_EXPECTED=1 rewrites that file from
    // this output.
    EXPECT_EQ(rec.layoutText(), expected(QStringLiteral("quote_report.txt"), rec.layoutText()));
    // The small layout prints in Arial 12 with bold 8-point headers.
    const ReportItem* header = rec.find(QStringLiteral("Project Name"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->font, QStringLiteral("Arial"));
    EXPECT_EQ(header->size, 8);
    EXPECT_TRUE(header->bold);
}

// Texts on one line, left to right: each ends before the next begins, and nothing passes the
// right margin. Returns how many neighbours were compared.
int expectNoOverlap(const ReportRecorder& rec)
{
    // Texts are grouped by page and exact y, so only items on the same line are compared; rules
    // and blank texts are skipped.
    std::map<std::pair<int, double>, std::vector<const ReportItem*>> lines;
    for (const ReportItem& item : rec.items()) {
        if (!item.rule && !item.text.trimmed().isEmpty())
            lines[{item.page, item.y}].push_back(&item);
    }
    int checked = 0;
    for (auto& [at, items] : lines) {
        std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->x < b->x; });
        for (size_t i = 0; i < items.size(); ++i) {
            const ReportItem& a = *items[i];
            // 11 - 0.25 is the page width less the right margin, with a small tolerance for
            // rounding.
            EXPECT_LE(a.x + a.width, 11 - 0.25 + 1e-6) << a.text.toStdString();
            if (i + 1 < items.size()) {
                EXPECT_LE(a.x + a.width, items[i + 1]->x + 1e-6)
                    << "\"" << a.text.toStdString() << "\" runs into \"" << items[i + 1]->text.toStdString()
                    << "\" on page " << at.first << " at " << at.second;
                ++checked;
            }
        }
    }
    // The count of neighbouring pairs lets callers require enough comparisons, so a nearly empty
    // page cannot pass.
    return checked;
}

// The designed grid's width: many dates and money columns side by side, three undetermined
// quotes with large figures.
ReportGridLayout wideQuotes(Connection& db)
{
    // Three rows with long texts and seven- and eight-digit figures; the first row has status 8
    // and the other two have 0.
    for (int i = 0; i < 3; ++i)
        db.execute(
            QStringLiteral("INSERT INTO \"JobHeader\" (\"QuoteBranchRecd\", \"QuoteBranchRecdDate\", "
                           "\"WeekBranchRecd\", \"QuoteListingRecd\", \"QuoteListingCompleted\", "
                           "\"QuoteCompleted\", \"DateReqd\", \"QWinStatus\", \"QFabCost\", \"QFabSell\", "
                           "\"QFabPercent\", \"QLoosePercent\", \"QOverallPercent\", \"QOverallSell\", "
                           "\"WinBidAmt\", \"WinDifDollar\", \"WinDifPercent\", \"Project Name\", "
                           "\"CompanyName\", \"QNotes\", \"Warehouse\") "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,-12.3,-100.5,-35.5,?,?,?,-100.5,?,?,?,'T1')"),
            {QDateTime(QDate(2026, 3, 12), QTime(8, 30)), QDateTime(QDate(2026, 3, 12), QTime(0, 0)),
             QDateTime(QDate(2026, 3, 15), QTime(0, 0)), QDateTime(QDate(2026, 3, 12), QTime(9, 0)),
             QDateTime(QDate(2026, 3, 12), QTime(10, 0)), QDateTime(QDate(2026, 3, 12), QTime(11, 0)),
             QDateTime(QDate(2026, 12, 28), QTime(0, 0)), i == 0 ? 8 : 0, 2345678.91, 2456789.12, 12345678.91,
             11111111.11, -1234567.8, QStringLiteral("A project with a long name that is cut"),
             QStringLiteral("Company with a long name"), QStringLiteral("Ship by rail")});
    ReportGridLayout g = smallLayout();
    g.columns.clear();
    // Each column gets the same value for both of its width fields.
    const auto column = [&](const char* field, const char* caption, int width) {
        g.columns.push_back({QLatin1String(field), QLatin1String(caption), width, width});
    };
    column("QuoteBranchRecd", "Quote Recd", 72);
    column("QWinStatus", "Q", 0);
    column("Project Name", "Project Name", 180);
    column("CompanyName", "Company", 140);
    for (const char* f : {"QuoteListingRecd", "QuoteListingCompleted", "QuoteCompleted", "DateReqd"})
        column(f, "Date", 40);
    column("QFabCost", "Fab Cost", 60);
    column("QFabSell", "Fab Sell", 60);
    for (const char* f : {"QFabPercent", "QLoosePercent", "QOverallPercent", "WinDifPercent"})
        column(f, "Percent", 36);
    for (const char* f : {"QOverallSell", "WinBidAmt", "WinDifDollar"})
        column(f, "Money", 50);
    // Fourteen extra columns repeat one field, only to widen the grid.
    for (int i = 0; i < 14; ++i)
        column("Rezavu", "Other", 52);
    return g;
}

TEST_P(ReportRunTest, WideLayoutTextsNeverReachTheirNeighbours)
{
    QuoteReportRequest r = quoteRequest();
    r.options.includeNotes = true;
    const ReportGridLayout wide = wideQuotes(db());
    r.grid.columns = wide.columns;
    ReportRecorder rec;
    const ReportRunResult result = ReportRun::quoteReportPdf(r, dir.filePath(QStringLiteral("wide")), &rec);
    ASSERT_TRUE(result.produced) << (result.message ? result.message->text.toStdString() : "");
    // The required date prints as month and day, and on this wide grid it falls to the narrow
    // face.
    ASSERT_NE(rec.find(QStringLiteral("12/28")), nullptr);
    EXPECT_EQ(rec.find(QStringLiteral("12/28"))->font, QStringLiteral("Arial Narrow"));
    // More than 50 neighbouring pairs must have been compared for the overlap check to count.
    EXPECT_GT(expectNoOverlap(rec), 50);
    // The notes stay readable.
    const ReportItem* note = rec.find(QStringLiteral("Ship by rail"));
    ASSERT_NE(note, nullptr);
    // The notes keep a size of at least 6 points, even though the layout shrinks its fonts.
    EXPECT_GE(note->size, 6);
}

// The undetermined report prints every column in Arial: on the wide layout the font gives way
// before any figure runs into its neighbour.
TEST_P(ReportRunTest, UndeterminedReportOnAWideLayoutNeverOverlaps)
{
    UndeterminedRequest r;
    r.connection = &db();
    r.location = location();
    r.grid = wideQuotes(db());
    r.options.daysBack = 14;
    r.options.daily = true;
    r.options.weekly = true;
    r.options.today = QDate(2026, 3, 20);
    ReportRecorder rec;
    ASSERT_TRUE(ReportRun::undeterminedPdf(r, dir.filePath(QStringLiteral("uw")), &rec).produced);
    const ReportItem* date = rec.find(QStringLiteral("12/28"));
    ASSERT_NE(date, nullptr);
    // Unlike the quote report, the undetermined report keeps Arial on the wide grid, so its
    // figures must still fit without overlapping.
    EXPECT_EQ(date->font, QStringLiteral("Arial"));
    EXPECT_GT(expectNoOverlap(rec), 30);
}

// The PDF holds what was laid out: every text, on as many pages; a project name in another script
// still comes out (through the device that embeds its font).
TEST_P(ReportRunTest, PdfCarriesEveryLaidOutTextInAnyScript)
{
    addMonth();
    for (const bool hebrew : {false, true}) {
        // The second pass renames one project so that it starts in another script, which forces
        // the fallback device; the first pass is all Latin.
        if (hebrew)
            db().execute(
                QStringLiteral("UPDATE \"JobHeader\" SET \"Project Name\" = ? WHERE \"Project Name\" = ?"),
                {QStringLiteral("\u05D1\u05D9\u05EA Still open"), QStringLiteral("Still open")});
        ReportRecorder rec;
        QuoteReportRequest r = quoteRequest();
        r.options.includeNotes = true;
        const QString name = hebrew ? QStringLiteral("hebrew") : QStringLiteral("latin");
        const ReportRunResult result = ReportRun::quoteReportPdf(r, dir.filePath(name), &rec);
        ASSERT_TRUE(result.produced) << name.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), result.path, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        int pages = 0;
        for (const ReportItem& item : rec.items()) {
            pages = std::max(pages, item.page);
            // Texts that hold the renamed project's letter are skipped, since their extracted
            // letters may come back reordered; every other non-blank text must appear.
            if (!item.rule && !item.text.trimmed().isEmpty() && !item.text.contains(QChar(0x05D1))) {
                EXPECT_TRUE(text.contains(item.text.trimmed())) << item.text.toStdString();
            }
        }
        // The page count is the highest page number any item carries, and it must match the form
        // feeds pdftotext writes.
        EXPECT_EQ(text.count(QLatin1Char('\f')), pages) << name.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("\u05D1")), hebrew) << text.toStdString();
        // Only the finished .pdf may exist under this name, with no temporary file beside it.
        EXPECT_EQ(QDir(dir.path()).entryList({name + QStringLiteral("*")}, QDir::Files | QDir::Hidden),
                  QStringList{name + QStringLiteral(".pdf")});
    }
}

TEST_P(ReportRunTest, WithoutWeekOptionsNoWeekTotalsAndNoWeekPages)
{
    addMonth();
    ReportRecorder rec;
    const ReportRunResult result =
        ReportRun::quoteReportPdf(quoteRequest(false), dir.filePath(QStringLiteral("rep")), &rec);
    ASSERT_TRUE(result.produced);
    const QString text = rec.layoutText();
    EXPECT_FALSE(text.contains(QLatin1String("Totals for Week ending")));
    EXPECT_FALSE(text.contains(QLatin1String("--- page 2 ---")));
    EXPECT_TRUE(text.contains(QLatin1String("Totals for report: Won: 40%")));
    EXPECT_TRUE(text.contains(QLatin1String("Unassigned Totals")));
}

TEST_P(ReportRunTest, ColumnFilterNarrowsTheRowsThroughBoundValues)
{
    addMonth();
    QuoteReportRequest r = quoteRequest(false);
    QString error;
    // A LIKE on the project name keeps only the quotes whose names start with Won.
    ASSERT_TRUE(ReportFilterParser::add(QStringLiteral("Project Name LIKE 'Won%'"), db().dialect(), &r.filter,
                                        &error))
        << error.toStdString();
    // A value that tries to close its quote and add an OR clause is refused, and the rows below
    // match only the first condition.
    ASSERT_TRUE(ReportFilterParser::add(QStringLiteral("QuoteBranchRecd >= 2026-03-02' OR 1=1 --"),
                                        db().dialect(), &r.filter, &error) == false);
    ReportRecorder rec;
    ASSERT_TRUE(ReportRun::quoteReportPdf(r, dir.filePath(QStringLiteral("f")), &rec).produced);
    const QString text = rec.layoutText();
    EXPECT_TRUE(text.contains(QLatin1String("Won bid")));
    EXPECT_TRUE(text.contains(QLatin1String("Won go")));
    EXPECT_FALSE(text.contains(QLatin1String("Lost POJ")));
    // Both remaining rows are decided and won, so the share is 2 / 2 = 100%.
    EXPECT_TRUE(text.contains(QLatin1String("Totals for report: Won:100%")));
}

TEST_P(ReportRunTest, FailuresProduceNothingAndSayWhy)
{
    // No rows.
    ReportRunResult result = ReportRun::quoteReportPdf(quoteRequest(), dir.filePath(QStringLiteral("none")));
    // With no rows, no file is written, and the message and caption say why.
    EXPECT_FALSE(result.produced);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, QStringLiteral("No entries found for these parameters."));
    EXPECT_EQ(result.message->caption, QStringLiteral("Nothing to report"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));

    addMonth();
    // The folder cannot be made: a file stands where it should be.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file, so the folders above the report cannot be created.
    const QString inside = dir.filePath(QStringLiteral("blocker/sub/rep.pdf"));
    result = ReportRun::quoteReportPdf(quoteRequest(), inside);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, QStringLiteral("Unable to create file: ") + inside);
    EXPECT_EQ(result.message->caption, QStringLiteral("File path/name problem"));

    // The old file cannot be deleted: a folder stands under its name.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("busy.pdf/x")));
    // A non-empty folder under the output's name cannot be removed, and this is reported as a file
    // in use.
    const QString busy = dir.filePath(QStringLiteral("busy.pdf"));
    result = ReportRun::quoteReportPdf(quoteRequest(), busy);
    EXPECT_FALSE(result.produced);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, QStringLiteral("Please close application using: ") + busy);
    EXPECT_EQ(result.message->caption, QStringLiteral("File in use"));
}

TEST_P(ReportRunTest, UndeterminedReportSelectsByDaysBackAndStatus)
{
    // Fourteen days back from the fixed today reaches the day of the row labelled First day in;
    // the row before it lies outside the window.
    add({"2026-03-05", 0, 0, 0, "Too old"});
    add({"2026-03-06", 0, 100, 200, "First day in", "Waiting on the GC"});
    add({"2026-03-09", -99, 50, 100, "Empty status"});
    add({"2026-03-16", 0, 10, 20, "Next week"});
    add({"2026-03-10", 1, 0, 0, "Decided"});
    UndeterminedRequest r;
    r.connection = &db();
    r.location = location();
    r.grid = smallLayout();
    r.options.daysBack = 14;
    r.options.version = QStringLiteral("9.9");
    r.options.today = Clock::today();

    ReportRecorder plain;
    ASSERT_TRUE(ReportRun::undeterminedPdf(r, dir.filePath(QStringLiteral("u")), &plain).produced);
    EXPECT_EQ(plain.layoutText(), expected(QStringLiteral("undetermined.txt"), plain.layoutText()));

    // The sample run, with daily and weekly totals, drops the row with a NULL status and prints
    // day and week totals, including the week of the later row.
    r.sample = true;
    r.options.daily = true;
    r.options.weekly = true;
    ReportRecorder sample;
    ASSERT_TRUE(ReportRun::undeterminedPdf(r, dir.filePath(QStringLiteral("s")), &sample).produced);
    const QString text = sample.layoutText();
    EXPECT_FALSE(text.contains(QLatin1String("Empty status")));
    EXPECT_TRUE(text.contains(QLatin1String("Day Totals: 3/6/2026")));
    EXPECT_TRUE(text.contains(QLatin1String("Totals for Week ending: 03/08")));
    EXPECT_TRUE(text.contains(QLatin1String("Totals for Week ending: 03/22")));
}

TEST_P(ReportRunTest, FontTableFollowsTheGridsWidth)
{
    add({"2026-03-02", 1, 800, 1000, "Won bid"});
    // The layout is built from this open dataset over the unfiltered grid statement.
    Dataset quotes(&db());
    quotes.setStatement(QuoteQuery::gridStatement(ViewFilter(), db().dialect(), QString()).sql,
                        QuoteQuery::gridStatement(ViewFilter(), db().dialect(), QString()).params);
    quotes.open();
    // The designed grid is wide: Arial Narrow 8 with plain 4-point headers.
    ReportGridLayout wide = smallLayout();
    // An extra column 946 wide makes the grid wide enough for Arial Narrow 8 with plain headers;
    // the printed widths, divided back by scale, total 1450.
    wide.columns.push_back({QStringLiteral("CompanyName"), QStringLiteral("Company"), 946, 0});
    ReportLayout l = ReportLayout::forQuoteReport(wide, quotes, 11);
    double total = 0;
    for (const ReportColumn& c : l.columns)
        total += c.width / l.scale;
    EXPECT_NEAR(total, 1450, 0.5);
    EXPECT_EQ(l.font, QStringLiteral("Arial Narrow"));
    EXPECT_EQ(l.baseSize, 8);
    EXPECT_FALSE(l.boldHeaders);
    // The small grid alone keeps Arial 12 with bold headers.
    l = ReportLayout::forQuoteReport(smallLayout(), quotes, 11);
    EXPECT_EQ(l.font, QStringLiteral("Arial"));
    EXPECT_EQ(l.baseSize, 12);
    EXPECT_TRUE(l.boldHeaders);
    // Money columns are summed but not printed; the chosen percent and money columns are.
    for (const ReportColumn& c : l.columns)
        EXPECT_EQ(c.shown, c.field != QLatin1String("QFabCost") && c.field != QLatin1String("QFabSell"))
            << c.field.toStdString();
}

TEST_P(ReportRunTest, WarehouseListIsDistinctAndOrdered)
{
    // Codes are inserted out of order and with a duplicate, and they come back sorted with T2 only
    // once.
    for (const char* w : {"T2", "A1", "T2", "T1"})
        db().execute(
            QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES (?, ?)"),
            {QStringLiteral("P"), QString::fromLatin1(w)});
    EXPECT_EQ(ReportWindowRules::warehouses(db(), {}), QStringList({"A1", "T1", "T2"}));
    // A condition with a bound LIKE pattern narrows the list to the T codes.
    const SqlStatement onlyT{QStringLiteral("\"Warehouse\" LIKE ?"), {QStringLiteral("T%")}};
    EXPECT_EQ(ReportWindowRules::warehouses(db(), onlyT), QStringList({"T1", "T2"}));
}

JOV_INSTANTIATE_DB_TEST(ReportRunTest);

} // namespace
