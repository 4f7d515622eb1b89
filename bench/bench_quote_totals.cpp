// The quote grid's footers over 100,000 quotes: from an open dataset to the layout grouped by
// week and day with every footer painted (QuoteTotals), with the peak memory of the process.
//
//   bench_quote_totals [quote file] [--quotes N] [--runs N] [--program-folder DIR]
//
// Without a file (or when the file named does not exist) one is made: by "jovdemo --bench-file" when the
// program folder holds it, else written here from the template "JovInit.mdb" with seeded random quotes. Each
// run is a fresh process so that its peak memory is its own. Goals: under 300 ms and 200 MB.
#include "BenchSupport.h"
#include "base/DayNumber.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteTotals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

using namespace jov;

using jov::bench::cpuMs;
using jov::bench::gridStatement;
using jov::bench::openTemplateCopy;
using jov::bench::peakKb;

namespace {

// ---- making the file ----------------------------------------------------------------------

double weekKey(double day)
{
    // Moves a day forward to the Sunday that ends its week, which is the week key the grid groups
    // by: a Wednesday (dow 3) moves 7 - 3 = 4 days on, and a Sunday (dow 7) stays where it is.
    const int dow = days::toDate(day).dayOfWeek(); // 1 Monday .. 7 Sunday
    return day + (7 - dow);
}

// Makes a quote file from a copy of the template, with every quote inserted in one transaction.
// Returns false if the copy cannot be opened, the statement cannot be prepared or the commit
// fails.
bool synthesize(const QString& templatePath, const QString& path, int quotes)
{
    sqlite3* db = openTemplateCopy(templatePath, path);
    if (!db)
        return false;
    // There are 28 columns and 28 placeholders, and the bind indexes below follow the column
    // order, so a column added here needs its placeholder and an index too.
    const char* sql =
        "INSERT INTO \"JobHeader\" (\"Project Name\", \"CompanyName\", \"JobNumber\", \"BidNumber\", "
        "\"Warehouse\", \"QuoteSalesman\", \"QuoteBranchRecd\", \"QuoteBranchRecdDate\", \"WeekBranchRecd\", "
        "\"QuoteCompleted\", \"QuoteCompletedDate\", \"WeekCompleted\", \"CompTimeHrs\", \"CompIn24Avg\", "
        "\"CompIn48Avg\", \"CompletedCount\", \"WonAvg\", \"WonCount\", \"QWinStatus\", \"QFabCost\", "
        "\"QFabSell\", \"QFabPercent\", \"QLooseCost\", \"QLooseSell\", \"QLoosePercent\", \"QOverallSell\", "
        "\"QOverallPercent\", \"QNotes\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // One transaction for all the rows, so that sqlite3 does not commit each insert on its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // A fixed seed gives the same quotes on every run for a given count, so the timings compare
    // like with like.
    QRandomGenerator rng(20140316);
    auto text = [&](int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        // The length is passed, and SQLITE_TRANSIENT makes sqlite3 copy the text, because the byte
        // array is gone when the lambda returns.
        sqlite3_bind_text(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    };
    auto day = [&](int i, double d) { text(i, days::toStorageText(d)); };
    // Returns an amount spread evenly from lo to hi, rounded to cents.
    auto money = [&](double lo, double hi) {
        return std::round((lo + rng.generateDouble() * (hi - lo)) * 100) / 100;
    };
    // The margin as a percentage of the sell, or 0 when the cost is 0 or the sell is not positive:
    // cost 60 and sell 100 give 40.
    auto margin = [](double cost, double sell) {
        return cost != 0 && sell > 0 ? (sell - cost) / sell * 100 : 0.0;
    };
    const double start = days::fromDate(QDate(2012, 1, 2));
    // Twelve entries drawn by bounded(12), so status 0 comes up for about a quarter of the quotes.
    const int statuses[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, -1};
    for (int q = 0; q < quotes; ++q) {
        sqlite3_reset(st);
        // Clearing the bindings leaves the columns this row does not bind (completion days, notes)
        // NULL instead of carrying over the previous row's values.
        sqlite3_clear_bindings(st);
        // A day within 1460 days of the start, at 7 to 16 o'clock and minute 0 to 59. Draws of
        // 100, 9 and 30 give start + 100 + 16/24 + 30/1440.
        const double recd =
            start + rng.bounded(1460) + (7 + rng.bounded(10)) / 24.0 + rng.bounded(60) / 1440.0;
        // The day and week columns are derived here, since the grid groups by them.
        const double recdDay = std::floor(recd);
        text(1, QStringLiteral("Project %1 Building %2").arg(q).arg(rng.bounded(40)));
        text(2, QStringLiteral("Company %1").arg(rng.bounded(900)));
        text(3, QStringLiteral("J%1").arg(100000 + q));
        text(4, QStringLiteral("B%1").arg(rng.bounded(99999)));
        text(5, QStringLiteral("0%1").arg(10 + rng.bounded(40)));
        text(6, QStringLiteral("S%1").arg(rng.bounded(60)));
        day(7, recd);
        day(8, recdDay);
        day(9, weekKey(recdDay));
        const int status = statuses[rng.bounded(12)];
        // About nine quotes in ten are completed, and only those get completion days.
        const bool done = rng.bounded(10) != 0;
        double hours = 0;
        if (done) {
            // The hours run from 0.0 to 99.9 in tenths.
            hours = rng.bounded(1000) / 10.0;
            const double comp = recd + hours / 24;
            day(10, comp);
            day(11, std::floor(comp));
            day(12, weekKey(std::floor(comp)));
        }
        sqlite3_bind_double(st, 13, hours);
        // The 24 and 48 hour buckets do not overlap: 30 hours sets column 15 and not column 14.
        sqlite3_bind_int(st, 14, done && hours <= 24);
        sqlite3_bind_int(st, 15, done && hours > 24 && hours <= 48);
        sqlite3_bind_int(st, 16, done);
        sqlite3_bind_int(st, 17, done && schema::isWon(status));
        sqlite3_bind_int(st, 18, done && schema::isDecided(status));
        sqlite3_bind_int(st, 19, status);
        // About four in five quotes have a fab sell, and their cost is 60 to 95 % of it. A zero
        // sell keeps a zero cost and a zero margin.
        const double fabSell = rng.bounded(5) ? money(1000, 250000) : 0;
        const double fabCost =
            fabSell ? std::round(fabSell * (0.6 + rng.generateDouble() * 0.35) * 100) / 100 : 0;
        // About two in three quotes have a loose sell, costed the same way.
        const double looseSell = rng.bounded(3) ? money(100, 40000) : 0;
        const double looseCost =
            looseSell ? std::round(looseSell * (0.6 + rng.generateDouble() * 0.35) * 100) / 100 : 0;
        sqlite3_bind_double(st, 20, fabCost);
        sqlite3_bind_double(st, 21, fabSell);
        sqlite3_bind_double(st, 22, margin(fabCost, fabSell));
        sqlite3_bind_double(st, 23, looseCost);
        sqlite3_bind_double(st, 24, looseSell);
        sqlite3_bind_double(st, 25, margin(looseCost, looseSell));
        sqlite3_bind_double(st, 26, fabSell + looseSell);
        sqlite3_bind_double(st, 27, margin(fabCost + looseCost, fabSell + looseSell));
        // About a quarter of the quotes get a note. The rest stay NULL because the bindings were
        // cleared.
        if (rng.bounded(4) == 0)
            text(28, QStringLiteral("Call the customer back about the riser layout."));
        // A failing step stops the loop after the error is printed, and the result then depends on
        // the commit alone.
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_finalize(st);
    // The result is true only when the commit succeeds.
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Uses jovdemo from the program folder when it is executable, and writes the file here from the
// folder's template when jovdemo is missing, fails or leaves no file.
bool makeFile(const QString& programFolder, const QString& path, int quotes)
{
    const QString demo = QDir(programFolder).filePath(QStringLiteral("jovdemo"));
    if (QFileInfo(demo).isExecutable()) {
        const int rc = QProcess::execute(demo, {QStringLiteral("--program-folder"), programFolder,
                                                QStringLiteral("--bench-file"), path,
                                                QStringLiteral("--quotes"), QString::number(quotes)});
        if (rc == 0 && QFileInfo::exists(path))
            return true;
        std::fprintf(stderr, "jovdemo failed (%d); writing the file here\n", rc);
    }
    return synthesize(QDir(programFolder).filePath(schema::kQuoteTemplate), path, quotes);
}

// ---- one measured run (a child process) ---------------------------------------------------

int measure(const QString& path)
{
    // One measured run in a child process, so its peak memory covers only this load and these
    // totals.
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    Dataset ds(&c);
    ds.setStatement(gridStatement());
    QElapsedTimer load;
    load.start();
    ds.open();
    const qint64 loadMs = load.elapsed();
    // The peak is taken after the load, to set the totals' own memory apart from the dataset's.
    const long afterLoad = peakKb();

    QElapsedTimer timer;
    timer.start();
    // Both the wall clock and the processor time cover only the footers' computation.
    const double cpuStart = cpuMs();
    QuoteTotalsOptions options;
    options.grouping = QuoteGrouping::WeekDay;
    const std::vector<QuoteTotalsFooter> footers = QuoteTotals::compute(ds, options);
    const qint64 totalsMs = timer.elapsed();
    const double totalsCpu = cpuMs() - cpuStart;
    std::printf("quotes %d footers %zu load %lld ms totals %lld ms (cpu %.0f ms) peak after load %ld MB "
                "peak %ld MB\n",
                ds.recordCount(), footers.size(), static_cast<long long>(loadMs),
                static_cast<long long>(totalsMs), totalsCpu, afterLoad / 1024, peakKb() / 1024);
    // The last footer's texts for four columns show that real totals were computed.
    std::printf("grid footer: %s | %s | %s | %s\n", qPrintable(footers.back().text(QStringLiteral("Fab %"))),
                qPrintable(footers.back().text(QStringLiteral("Quote Recd"))),
                qPrintable(footers.back().text(QStringLiteral("Listing Comp"))),
                qPrintable(footers.back().text(QStringLiteral("Company"))));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering keeps this process's lines in order with the lines its children print.
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // lines in order with the children's
    const QStringList args = app.arguments();
    // A call with exactly "--measure FILE" is a child's run.
    if (args.size() == 3 && args[1] == QLatin1String("--measure"))
        return measure(args[2]);

    bench::FileBenchOptions o = bench::readFileBenchOptions(args, app.applicationDirPath(), 3);
    QTemporaryDir temp;
    if (o.file.isEmpty())
        o.file = temp.filePath(QStringLiteral("JOV.mdb"));
    // A file that already exists is used as it is, and only a missing one is made and timed.
    if (!QFileInfo::exists(o.file)) {
        QElapsedTimer made;
        made.start();
        if (!makeFile(o.programFolder, o.file, o.quotes))
            return 1;
        std::printf("made %s with %d quotes in %lld ms\n", qPrintable(o.file), o.quotes,
                    static_cast<long long>(made.elapsed()));
    }
    // Each run is measured in a fresh process started with the file.
    return bench::measureInChildren(app.applicationFilePath(), {o.file}, o.runs);
}
