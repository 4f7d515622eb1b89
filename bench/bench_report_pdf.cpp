// The printed report of 100,000 quotes written as PDF (the designed column layout, day and week
// groups, a new page per week), timed against the plain load of the same quotes, with the peak
// memory of the process.
//
//   bench_report_pdf [quote file] [--quotes N] [--runs N] [--program-folder DIR]
//
// Without a file (or when the file named does not exist) one is made by "jovdemo --bench-file" from
// the program folder. Each run is a fresh process so that its peak memory is its own.
// Goals: the report within 6 times the load, and under 300 MB (pages are streamed to the file).
#include "ReportBenchSupport.h"
#include "bandgrid/GridColumns.h"
#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteGridColumns.h"
#include "reports/ReportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace jov;

namespace {

int measure(const QString& path, const QString& pdf)
{
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    const bench::GridLoad load = bench::timeGridLoad(c);
    const SqlStatement& statement = load.statement;
    const qint64 loadMs = load.ms;
    const int quotes = load.quotes;
    const long afterLoad = load.peakKbAfter;

    QuoteReportRequest r;
    r.connection = &c;
    r.gridStatement = statement;
    const GridColumns designed = QuoteGridColumns::create();
    r.grid = ReportGridLayout::fromGrid(designed, ReportGridLayout::headerHeightOf(designed));
    r.options.fromDay = bench::everything().fromDay;
    r.options.toDay = bench::everything().toDay;
    r.options.version = QStringLiteral("bench");
    r.options.today = QDate(2026, 3, 20);
    QElapsedTimer timer;
    timer.start();
    const ReportRunResult result = ReportRun::quoteReportPdf(r, pdf);
    const qint64 reportMs = timer.elapsed();
    if (!result.produced) {
        std::fprintf(stderr, "no report: %s\n", result.message ? qPrintable(result.message->text) : "");
        return 1;
    }
    std::printf("quotes %d load %lld ms report %lld ms (%.1f x load) pdf %lld MB peak after load %ld MB "
                "peak %ld MB\n",
                quotes, static_cast<long long>(loadMs), static_cast<long long>(reportMs),
                loadMs > 0 ? double(reportMs) / double(loadMs) : 0.0,
                static_cast<long long>(QFileInfo(result.path).size() >> 20), afterLoad / 1024,
                jov::bench::peakKb() / 1024);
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
    return bench::measureInChildren(app.applicationFilePath(),
                                    {o.file, temp.filePath(QStringLiteral("report.pdf"))}, o.runs);
}
