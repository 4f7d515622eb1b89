// What another user's change costs this client: the time from a poll that finds the shared
// counter moved to the painted grid (the counter read, the outside-change pass, the quotes
// reopened keeping the focused quote, the top row restored, the frame painted), as a ratio to
// a plain load of the same quotes to a painted grid. Goal: at most 1.2.
//
//   bench_poll_reload_grid [quote file] [--runs N]
//
// Without a file, one of 100,000 quotes is written with "jovdemo --bench-file FILE" from the
// program folder beside the benchmarks. The file is copied: the polls count changes in it.
#include "GridBenchSupport.h"
#include "base/MessageDispatcher.h"
#include "base/Messages.h"
#include "data/ChangeCounter.h"
#include "data/QuoteRulesContextDb.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridContext.h"
#include "grid/ui/QuoteGridMessages.h"
#include "multiuser/ChangeWatcher.h"
#include "multiuser/OutsideChangePass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace jov;

namespace {

// The window's side of the poll, over the benchmark's grid.
struct BenchHost : ChangeWatchHost
{
    Connection& connection;
    Dataset& quotes;
    QuoteGridMessages& messages;
    QuoteRulesContextDb& rules;

    BenchHost(Connection& c, Dataset& q, QuoteGridMessages& m, QuoteRulesContextDb& r)
        : connection(c), quotes(q), messages(m), rules(r)
    {
    }
    ChangeCheckState changeCheckState() const override { return {}; }
    qint64 readSharedCount() override { return ChangeCounter::read(connection); }
    bool outsideChangePass() override
    {
        return OutsideChangePass::run(connection.info(), QString(), rules).rowsFound;
    }
    void reloadKeepingPosition(qint64) override
    {
        const qint64 id = quotes.recordCount() > 0 ? quotes.value(QStringLiteral("ID")).toLongLong() : 0;
        messages.reopenKeepingQuote(id);
    }
    qint64 incrementSharedCount() override { return ChangeCounter::increment(connection); }
};

// Receives the posted messages as the main window does.
struct MessageTarget : QObject
{
    MessageDispatcher dispatcher;
    bool event(QEvent* e) override { return dispatcher.dispatch(e) || QObject::event(e); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int runs = 7;
    QString source;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size())
            runs = args[++i].toInt();
        else
            source = args[i];
    }
    QTemporaryDir temp;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/");
    const QString file = temp.filePath(QStringLiteral("JOV.mdb"));
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        std::printf("writing 100,000 quotes\n");
        if (QProcess::execute(program + "jovdemo", {"--bench-file", file, "--quotes", "100000"}) != 0)
            return 1;
    } else if (!QFile::copy(source, file)) {
        return 1;
    }

    Connection connection(QStringLiteral("aconJob")), other(QStringLiteral("other"));
    connection.setInfo(ConnectionInfo::sqliteFile(file));
    connection.open();
    other.setInfo(ConnectionInfo::sqliteFile(file));
    other.open();
    // A written bench file leaves every quote marked for re-deriving: that happens once, at
    // the first load of the file, and is no part of a poll.
    connection.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"OutsideChange\" = 0"));
    Connection holidaysFile(QStringLiteral("h")), locationsFile(QStringLiteral("l"));
    holidaysFile.setInfo(ConnectionInfo::sqliteFile(program + "Holidays.mdb", true));
    locationsFile.setInfo(ConnectionInfo::sqliteFile(program + "LocationsInit.mdb", true));
    holidaysFile.open();
    locationsFile.open();
    Dataset holidays(&holidaysFile), branches(&locationsFile);
    holidays.setStatement(QuoteRulesContextDb::holidaysStatement());
    branches.setStatement(QuoteRulesContextDb::branchesStatement(locationsFile.dialect()));
    holidays.open();
    branches.open();
    QuoteRulesContextDb rules(holidays, branches);

    Dataset quotes(&connection);
    bench::GridOverQuotes shown(connection, quotes, true);
    QuoteGrid& grid = shown.grid;
    QuoteGridMessages& messages = *shown.messages;
    // The grid's own messages (the top row restored) arrive as in the window.
    MessageTarget target;
    messages.registerOn(target.dispatcher);
    setMessageTarget(&target);
    QWidget* viewport = grid.view().viewport();
    QImage frame(viewport->size(), QImage::Format_RGB32);
    const auto paint = [&] {
        QCoreApplication::sendPostedEvents(&target);
        viewport->render(&frame);
    };

    std::vector<double> plain, poll;
    BenchHost host(connection, quotes, messages, rules);
    ChangeWatcher watcher(host);
    messages.reopenWithStatement();
    watcher.setLocalCount(ChangeCounter::read(connection));
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        messages.reopenWithStatement();
        paint();
        plain.push_back(double(t.nsecsElapsed()) / 1e6);

        // Another user counts a change; somewhere in the middle of the grid is focused.
        ChangeCounter::increment(other);
        grid.view().locateKey(
            quotes.valueAt(quotes.recordCount() / 2, quotes.fieldIndex(QStringLiteral("ID"))).toLongLong());
        t.restart();
        if (watcher.check() != ChangeWatcher::Result::Reloaded) {
            std::fprintf(stderr, "the poll did not reload\n");
            return 1;
        }
        paint();
        poll.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    setMessageTarget(nullptr);
    const double ratio = bench::median(poll) / std::max(1e-9, bench::median(plain));
    std::printf("quotes %d, runs %d\n", quotes.recordCount(), runs);
    std::printf("plain load to painted   median %.1f ms\n", bench::median(plain));
    std::printf("poll reload to painted  median %.1f ms\n", bench::median(poll));
    std::printf("ratio                   %.2f (goal <= 1.20)\n", ratio);
    return 0;
}
