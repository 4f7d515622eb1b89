// The spreadsheet report of 100,000 quotes ("Create XLS": the designed column layout, weekly SUM
// rows, win colours, margin formulas), timed against the plain load of the same quotes, with the
// peak memory of the process. A 97-2003 sheet holds 65,536 rows, so the quotes are spread over
// four warehouses (in a copy of the file) and the workbook gets one sheet per warehouse.
//
//   bench_report_xls [quote file] [--quotes N] [--runs N] [--program-folder DIR]
//
// Without a file (or when the file named does not exist) one is made by "jovdemo --bench-file" from
// the program folder. Each run is a fresh process so that its peak memory is its own.
// Goals: the workbook within 4 times the load, and under 300 MB. A release build on the busy
// shared machine gave 2.9 to 3.9 x the load by the wall clock (3.1 to 3.5 x in processor time,
// which the machine's other work disturbs less) and a 262 MB peak; before each cell got its whole
// style at once, formulas were computed only on saving and texts were numbered through a table
// keeping their hashes and characters, the same build gave 3.5 to 4.6 x (4.1 to 4.8 x in
// processor time) and 259 MB, and 14 x and 1 GB when every cell was a map node of about 190
// bytes. What is left is mostly the report's own queries (about 1.2 x the load by themselves),
// numbering the texts and the saving.
// The peak is the saving: the sheets' records, the compound file and its bytes, all at once.
#include "ReportBenchSupport.h"
#include "bandgrid/GridColumns.h"
#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteGridColumns.h"
#include "reports/XlsReportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace jov;

namespace {

// The processor time of this process: on a busy machine the wall clock of either part grows with
// what else runs, this much less.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int measure(const QString& path, const QString& xls)
{
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    const double loadCpuFrom = cpuMs();
    const bench::GridLoad load = bench::timeGridLoad(c);
    const double loadCpu = cpuMs() - loadCpuFrom;
    const SqlStatement& statement = load.statement;
    const qint64 loadMs = load.ms;
    const int quotes = load.quotes;
    const long afterLoad = load.peakKbAfter;

    XlsReportRequest r;
    r.connection = &c;
    r.gridStatement = statement;
    r.warehouseCondition = QuoteQuery::condition(bench::everything(), c.dialect());
    const GridColumns designed = QuoteGridColumns::create();
    r.grid = ReportGridLayout::fromGrid(designed, ReportGridLayout::headerHeightOf(designed));
    r.warehouses =
        QStringList{QStringLiteral("W0"), QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")};
    r.options.fromDay = bench::everything().fromDay;
    r.options.toDay = bench::everything().toDay;
    r.options.today = QDate(2026, 3, 20);
    QElapsedTimer timer;
    timer.start();
    const double reportCpuFrom = cpuMs();
    const ReportRunResult result = XlsReportRun::create(r, xls);
    const qint64 reportMs = timer.elapsed();
    const double reportCpu = cpuMs() - reportCpuFrom;
    if (!result.produced) {
        std::fprintf(stderr, "no report: %s %s\n", result.message ? qPrintable(result.message->text) : "",
                     qPrintable(result.detail));
        return 1;
    }
    std::printf("quotes %d load %lld ms workbook %lld ms (%.1f x load) xls %lld MB peak after load %ld MB "
                "peak %ld MB; processor time %.1f x load\n",
                quotes, static_cast<long long>(loadMs), static_cast<long long>(reportMs),
                loadMs > 0 ? double(reportMs) / double(loadMs) : 0.0,
                static_cast<long long>(QFileInfo(result.path).size() >> 20), afterLoad / 1024,
                jov::bench::peakKb() / 1024, loadCpu > 0 ? reportCpu / loadCpu : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--measure"))
        return measure(args[2], args[3]);

    bench::FileBenchOptions o = bench::readFileBenchOptions(args, app.applicationDirPath(), 1);
    QTemporaryDir temp;
    if (o.file.isEmpty())
        o.file = temp.filePath(QStringLiteral("JOV.mdb"));
    if (!bench::ensureDemoFile(o))
        return 1;
    // Four warehouses, in a copy of the file.
    const QString spread = temp.filePath(QStringLiteral("Spread.mdb"));
    QFile::remove(spread);
    if (!QFile::copy(o.file, spread)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(o.file));
        return 1;
    }
    {
        Connection c(QStringLiteral("spread"));
        c.setInfo(ConnectionInfo::sqliteFile(spread, false));
        c.open();
        c.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Warehouse\" = 'W' || (\"ID\" % 4)"));
        // The day column the quotes are ordered by, as the posting rules derive it.
        c.execute(
            QStringLiteral("UPDATE \"JobHeader\" SET \"QuoteBranchRecdDate\" = "
                           "substr(\"QuoteBranchRecd\", 1, 10) || ' 00:00:00' "
                           "WHERE \"QuoteBranchRecd\" IS NOT NULL AND \"QuoteBranchRecdDate\" IS NULL"));
    }
    return bench::measureInChildren(app.applicationFilePath(),
                                    {spread, temp.filePath(QStringLiteral("report.xls"))}, o.runs);
}
