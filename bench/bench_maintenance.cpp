// Re-synchronising every quote of a file (each row through the posting rules) against a raw
// UPDATE of every row in one transaction with sqlite3, and the upgrade of the same file
// from the template; prints the times, the peak memory of each step, the rows each
// re-synchronisation wrote and the ratios.
//
// Two raw UPDATEs: one that copies two columns into two others, and one that writes what the
// rules write (the same columns, the date-only columns with their indexes, values of the same
// kinds and sizes) as SQL expressions. The second does the work the re-synchronisation must do;
// the first is the least an UPDATE of every row costs. The first re-synchronisation changes every row
// (the filled file holds no derived values); a second one over the same file finds every row
// in step and writes none.
//
//   bench_maintenance [--quotes N] [--template JovInit.mdb]
//
// Each measurement runs in a fresh process so that its peak memory is its own.
#include "BenchSupport.h"
#include "data/QuoteFileUpgrade.h"
#include "data/QuoteRulesContext.h"
#include "data/QuoteRulesResync.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace jov;

namespace {

struct NoHolidays : QuoteRulesContext
{
    bool costFromSellAndMargin() const override { return false; }
    bool bulkMode() const override { return true; }
    int holidaysInUse(int, int) override { return 0; }
    QString regionOf(const QString&) override { return QStringLiteral("R1"); }
};

bool makeFile(const QString& templatePath, const QString& path, int quotes)
{
    sqlite3* db = bench::openTemplateCopy(templatePath, path);
    if (!db)
        return false;
    const QByteArray sql =
        QStringLiteral(
            "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\", \"CompanyName\", "
            "\"QuoteBranchRecd\", "
            "\"QuoteListingRecd\", \"QuoteCompleted\", \"DateReqd\", \"ShippedDate\", \"QWinStatus\", "
            "\"QFabCost\", \"QFabSell\") "
            "SELECT 'Project ' || (i * 7919 % %1), '0053', 'Company ' || (i % 300), "
            "datetime('2015-01-01', '+' || (i % 3000) || ' days', '+9 hours'), "
            "datetime('2015-01-02', '+' || (i % 3000) || ' days'), "
            "CASE WHEN i % 3 = 0 THEN datetime('2015-01-05', '+' || (i % 3000) || ' days') END, "
            "datetime('2015-01-10', '+' || (i % 3000) || ' days'), "
            "CASE WHEN i % 4 = 0 THEN datetime('2015-03-01', '+' || (i % 3000) || ' days') END, "
            "i % 9, 1000 + i % 50000, 1300 + i % 60000 FROM n; COMMIT;")
            .arg(quotes)
            .toUtf8();
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "fill: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

constexpr const char* kRawUpdate = "BEGIN; UPDATE \"JobHeader\" SET \"WeekBranchRecd\" = "
                                   "\"QuoteBranchRecd\", \"QOverallSell\" = \"QFabSell\"; COMMIT;";

// What the rules write for the quotes makeFile() fills, in SQL. The same page cache as the
// re-synchronisation's.
constexpr const char* kRawSameUpdate =
    "PRAGMA cache_size = -131072; BEGIN; UPDATE \"JobHeader\" SET \"VeltraneAccountName\" = 'R1', "
    "\"QuoteBranchRecdDate\" = date(\"QuoteBranchRecd\") || ' 00:00:00', "
    "\"QuoteListingRecdDate\" = date(\"QuoteListingRecd\") || ' 00:00:00', "
    "\"QuoteCompletedDate\" = CASE WHEN \"QuoteCompleted\" IS NOT NULL "
    "THEN date(\"QuoteCompleted\") || ' 00:00:00' END, "
    "\"QFabPercent\" = (\"QFabSell\" - \"QFabCost\") * 100.0 / \"QFabSell\", \"QLoosePercent\" = 0.0, "
    "\"QOverallPercent\" = (\"QFabSell\" - \"QFabCost\") * 100.0 / \"QFabSell\", "
    "\"QOverallSell\" = \"QFabSell\", "
    "\"WeekBranchRecd\" = date(\"QuoteBranchRecd\", 'weekday 0') || ' 00:00:00', "
    "\"WeekListingRecd\" = date(\"QuoteListingRecd\", 'weekday 0') || ' 00:00:00', "
    "\"WeekCompleted\" = CASE WHEN \"QuoteCompleted\" IS NOT NULL "
    "THEN date(\"QuoteCompleted\", 'weekday 0') || ' 00:00:00' END, "
    "\"WeekDateReqd\" = date(\"DateReqd\", 'weekday 0') || ' 00:00:00', "
    "\"CompTimeHrs\" = 87.0, \"CompIn24Avg\" = 0, \"CompIn48Avg\" = 0, \"CompletedCount\" = 1, "
    "\"WonAvg\" = 0, \"WonCount\" = 1, \"WinDifDollar\" = 0.0, \"WinDifPercent\" = 0.0, "
    "\"OutsideChange\" = 0; COMMIT;";

// One step in this process; prints "<ms> <peak kB> <rows written>".
int step(const QString& what, const QString& file, const QString& programFolder)
{
    QElapsedTimer t;
    t.start();
    long long written = -1;
    if (what == QLatin1String("raw") || what == QLatin1String("raw-same")) {
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        const char* sql = what == QLatin1String("raw") ? kRawUpdate : kRawSameUpdate;
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "raw: %s\n", error);
        sqlite3_free(error);
        sqlite3_close(db);
    } else if (what == QLatin1String("resync")) {
        NoHolidays rules;
        Connection c(QStringLiteral("bench"));
        c.setInfo(ConnectionInfo::sqliteFile(file));
        c.open();
        QuoteRulesResync::run(c, rules);
        written = sqlite3_total_changes(c.sqliteHandle());
    } else {
        NoHolidays rules;
        QuoteMaintenanceContext context;
        context.programFolder = programFolder;
        context.rules = &rules;
        context.pauseMs = 0;
        if (!QuoteFileUpgrade::run(file, context).ok)
            return 1;
    }
    std::printf("%lld %ld %lld\n", static_cast<long long>(t.elapsed()), bench::peakKb(), written);
    return 0;
}

struct Reading
{
    double ms = 0;
    long kb = 0;
    long long written = -1;
};

Reading measure(const QString& what, const QString& file, const QString& programFolder)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--step"), what, file, programFolder});
    p.waitForFinished(-1);
    const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() < 2)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(what), p.readAllStandardError().constData());
    return {parts.value(0).toDouble(), parts.value(1).toLong(), parts.value(2).toLongLong()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--step"))
        return step(args.value(2), args.value(3), args.value(4));
    int quotes = 100000;
    QString templatePath = QStringLiteral(JOV_BENCH_PROGRAM_DIR "/JovInit.mdb");
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--quotes"))
            quotes = args.value(++i).toInt();
        else if (args[i] == QLatin1String("--template"))
            templatePath = args.value(++i);
    }
    QTemporaryDir dir;
    const QString programFolder = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    QFile::copy(templatePath, programFolder + QStringLiteral("/JovInit.mdb"));
    const QString file = dir.filePath(QStringLiteral("JOV.mdb"));

    if (!makeFile(templatePath, file, quotes))
        return 1;
    // Each raw UPDATE on its own copy of the filled file, so that both start from the same rows.
    const QString same = dir.filePath(QStringLiteral("same.mdb"));
    QFile::copy(file, same);
    const Reading rawSame = measure(QStringLiteral("raw-same"), same, programFolder);
    QFile::remove(same);
    const Reading raw = measure(QStringLiteral("raw"), file, programFolder);
    const Reading resync = measure(QStringLiteral("resync"), file, programFolder);
    const Reading again = measure(QStringLiteral("resync"), file, programFolder);
    const Reading upgrade = measure(QStringLiteral("upgrade"), file, programFolder);
    std::printf("quotes %d\n", quotes);
    std::printf("raw UPDATE      %8.0f ms  peak %6ld kB  (two columns)\n", raw.ms, raw.kb);
    std::printf("raw UPDATE      %8.0f ms  peak %6ld kB  (the columns the rules write)\n", rawSame.ms,
                rawSame.kb);
    std::printf("re-synchronise  %8.0f ms  peak %6ld kB  rows written %lld\n", resync.ms, resync.kb,
                resync.written);
    std::printf("  again         %8.0f ms  peak %6ld kB  rows written %lld\n", again.ms, again.kb,
                again.written);
    std::printf("upgrade         %8.0f ms  peak %6ld kB\n", upgrade.ms, upgrade.kb);
    std::printf("ratio resync/raw %.2f (goal <= 3), to the two-column UPDATE %.2f\n",
                rawSame.ms > 0 ? resync.ms / rawSame.ms : 0.0, raw.ms > 0 ? resync.ms / raw.ms : 0.0);
    std::printf("ratio upgrade/resync %.2f (goal < 3)\n", resync.ms > 0 ? upgrade.ms / resync.ms : 0.0);
    return 0;
}
