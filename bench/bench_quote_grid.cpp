// The quote grid over a large quote file, offscreen: the time from the requery to the first
// painted frame (reopening the quotes, grouping and summing, painting), and the time to
// repaint after scrolling a page, the way the window does it.
//
//   bench_quote_grid [quote file] [--runs N] [--scrolls N]
//
// Without a file (or when it does not exist yet), one of 100,000 quotes is written with
// "jovdemo --bench-file FILE --quotes 100000" from the program folder beside the benchmarks.
// Such a file leaves the derived columns to the program; the day and week the grid groups
// by are filled in on a copy, so that the grid shows its real groups and footers.
#include "GridBenchSupport.h"
#include "base/Messages.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridContext.h"
#include "grid/ui/QuoteGridMessages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace jov;

namespace {

long peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

bool makeFile(const QString& path)
{
    const QString demo = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/jovdemo");
    std::printf("writing 100,000 quotes to %s\n", qPrintable(path));
    const int rc = QProcess::execute(demo, {"--bench-file", path, "--quotes", "100000"});
    return rc == 0 && QFileInfo::exists(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    int scrolls = 200;
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size())
            runs = args[++i].toInt();
        else if (args[i] == "--scrolls" && i + 1 < args.size())
            scrolls = args[++i].toInt();
        else
            file = args[i];
    }
    QTemporaryDir temp;
    if (file.isEmpty())
        file = temp.filePath("JOV.mdb");
    if (!QFileInfo::exists(file) && !makeFile(file)) {
        std::fprintf(stderr, "no quote file\n");
        return 1;
    }

    file = bench::withGroupingDates(file, temp);
    Connection connection(QStringLiteral("bench"));
    connection.setInfo(ConnectionInfo::sqliteFile(file, true));
    connection.open();
    Dataset quotes(&connection);

    bench::GridOverQuotes shown(connection, quotes, true);
    QuoteGrid& grid = shown.grid;
    QuoteGridMessages& messages = *shown.messages;
    QWidget* viewport = grid.view().viewport();
    // Painted into an image: the offscreen platform does not paint hidden windows.
    QImage frame(viewport->size(), QImage::Format_RGB32);
    const auto paint = [&] { viewport->render(&frame); };

    std::vector<double> reload;
    std::vector<double> reopenOnly;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        messages.reopenWithStatement(); // the dataset's reset rebuilds the grid's plan
        const double opened = static_cast<double>(t.nsecsElapsed()) / 1e6;
        paint();
        reload.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        reopenOnly.push_back(opened);
    }
    // Only the plan: groups, order and footers again.
    std::vector<double> plan;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        grid.reload();
        plan.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }

    QScrollBar* bar = grid.view().verticalScrollBar();
    std::vector<double> scroll;
    for (int i = 0; i < scrolls; ++i) {
        QElapsedTimer t;
        t.start();
        bar->setValue((bar->value() + bar->pageStep()) % std::max(1, bar->maximum()));
        paint();
        scroll.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }

    std::printf("quotes %d, plan entries %d, viewport %dx%d\n", quotes.recordCount(),
                grid.view().plan().entryCount(), viewport->width(), viewport->height());
    std::printf("reload to painted  median %.1f ms (reopen and plan %.1f ms, plan alone %.1f ms)\n",
                bench::median(reload), bench::median(reopenOnly), bench::median(plan));
    std::printf("scroll repaint     median %.2f ms, worst %.2f ms over %d pages\n", bench::median(scroll),
                *std::max_element(scroll.begin(), scroll.end()), scrolls);
    std::printf("peak memory        %ld MB\n", peakMb());
    return 0;
}
