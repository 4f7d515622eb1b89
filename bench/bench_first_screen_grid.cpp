// Opening a large quote file in the quote grid, offscreen, the way the window does it: the
// time from the statement's start to the first painted screen of quotes, the time until the
// last rows have arrived and the grid is complete (groups, footers, scroll range) and painted
// again, and the longest the event loop waited meanwhile; then the same for the load at once.
//
//   bench_first_screen_grid [quote file] [--runs N] [--first ROWS]
//
// Without a file (or when it does not exist yet), one of 100,000 quotes is written with
// "jovdemo --bench-file" from the program folder beside the benchmarks; its received day and
// week are filled in on a copy so that the grid shows its real groups.
#include "BenchSupport.h"
#include "GridBenchSupport.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridContext.h"
#include "grid/ui/QuoteGridMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace jov;

namespace {

struct Run
{
    double firstScreen = 0;    // statement start to the first painted screen
    double complete = 0;       // statement start to the complete grid painted
    double longestWait = 0;    // the longest the event loop was kept from a 1 ms timer
    double firstScreenCpu = 0; // the same in processor time (steadier on a busy machine)
    double completeCpu = 0;
    int plannedRows = 0; // plan entries at the first paint
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    int firstRows = 200;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--first")) {
            firstRows = args[i + 1].toInt();
            args.remove(i, 2);
            break;
        }
    }
    QTemporaryDir temp;
    bench::FileBenchOptions options = bench::readFileBenchOptions(args, app.applicationDirPath(), 5);
    if (options.file.isEmpty())
        options.file = temp.filePath(QStringLiteral("JOV.mdb"));
    if (!bench::ensureDemoFile(options))
        return 1;
    const QString file = bench::withGroupingDates(options.file, temp);

    Connection connection(QStringLiteral("bench"));
    connection.setInfo(ConnectionInfo::sqliteFile(file, true));
    connection.open();
    Dataset quotes(&connection);

    bench::GridOverQuotes shown(connection, quotes, false);
    QuoteGrid& grid = shown.grid;
    QuoteGridMessages& messages = *shown.messages;
    QWidget* viewport = grid.view().viewport();
    QImage frame(viewport->size(), QImage::Format_RGB32);
    const auto paint = [&] { viewport->render(&frame); };

    const auto measure = [&](int first) {
        quotes.close();
        quotes.setSlices(first, 10);
        app.processEvents();
        Run r;
        QElapsedTimer t;
        bool done = false;
        QMetaObject::Connection onLoaded = QObject::connect(&quotes, &Dataset::loaded, [&] { done = true; });
        QElapsedTimer tick;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            r.longestWait = std::max(r.longestWait, static_cast<double>(tick.nsecsElapsed()) / 1e6);
            tick.restart();
        });
        const double cpu = bench::cpuMs();
        t.start();
        messages.reopenWithStatement();
        paint();
        r.firstScreen = static_cast<double>(t.nsecsElapsed()) / 1e6;
        r.firstScreenCpu = bench::cpuMs() - cpu;
        r.plannedRows = grid.view().plan().entryCount();
        if (quotes.isLoading()) {
            tick.start();
            beat.start();
            while (!done)
                app.processEvents(QEventLoop::AllEvents);
            beat.stop();
            paint();
        }
        r.complete = static_cast<double>(t.nsecsElapsed()) / 1e6;
        r.completeCpu = bench::cpuMs() - cpu;
        QObject::disconnect(onLoaded);
        return r;
    };

    for (const int first : {firstRows, 0}) {
        std::vector<double> firstScreen, complete, wait, firstCpu, completeCpu;
        int planned = 0;
        for (int run = 0; run < options.runs; ++run) {
            const Run r = measure(first);
            firstScreen.push_back(r.firstScreen);
            complete.push_back(r.complete);
            wait.push_back(r.longestWait);
            firstCpu.push_back(r.firstScreenCpu);
            completeCpu.push_back(r.completeCpu);
            planned = r.plannedRows;
        }
        if (first > 0)
            std::printf(
                "in slices (first %d rows, 10 ms slices): first screen median %.1f ms (processor %.1f ms, %d "
                "plan entries), complete %.1f ms (processor %.1f ms), longest event-loop wait %.1f ms\n",
                first, bench::median(firstScreen), bench::median(firstCpu), planned, bench::median(complete),
                bench::median(completeCpu), bench::median(wait));
        else
            std::printf("at once:  first screen = complete, median %.1f ms (processor %.1f ms)\n",
                        bench::median(complete), bench::median(completeCpu));
    }
    std::printf("quotes %d, plan entries %d, peak memory %.1f MB\n", quotes.recordCount(),
                grid.view().plan().entryCount(), bench::peakKb() / 1024.0);
    return 0;
}
