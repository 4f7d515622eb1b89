/*
 * Implements the "watch" command, which follows other users' changes to a quote file. It validates
 * --interval and --for, opens the holidays and locations files the posting rules read, and starts
 * a QuoteWatch for the target. It then drives the watch from three timers on the event loop: one
 * for the change check, one for the suspension marker and one 50 ms check that quits on a signal
 * or when --for has elapsed. The watch and its datasets live on the stack of run for as long as
 * the loop runs.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlDatabaseTarget.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/QuoteWatch.h"
#include "base/Error.h"
#include "data/QuoteRulesContextDb.h"
#include "data/Schema.h"
#include "multiuser/SuspensionMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace jov {

namespace {

const char* const kHelp =
    "Watches a quote file as the main window does: every --interval seconds (default 10) it checks\n"
    "the shared change counter and re-derives rows other programs marked as changed, and reloads\n"
    "the quotes when either moved; every 4 seconds it looks for the maintenance marker \"Force.Off\"\n"
    "in the file's folder, lets go of the file while it is there and loads it again afterwards.\n"
    "Prints one line per event: 'reload <ChangeCnt> <rows> <checksum>' (the first load included),\n"
    "'suspended' and 'resumed'. Ends after --for seconds (0: after the first load) or on SIGTERM.";

// This flag is set by the signal handler and read by the stopCheck timer on the event loop.
std::atomic<bool> g_stop{false};

// The handler only sets the flag. Quitting the event loop happens later, in the stopCheck lambda.
extern "C" void onTerminate(int)
{
    g_stop = true;
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption({QStringLiteral("interval"), QStringLiteral("Seconds between checks (default 10)."),
                      QStringLiteral("SECONDS")});
    parser.addOption(
        {QStringLiteral("for"), QStringLiteral("Stop after this many seconds."), QStringLiteral("SECONDS")});
    parser.addOption({QStringLiteral("warehouse"),
                      QStringLiteral("The location's code in a server database."), QStringLiteral("CODE")});
    CtlDatabaseTarget::addOptions(parser);
    CtlCommandLine line(QStringLiteral("watch"), QStringLiteral("[options] FILE"), QString::fromLatin1(kHelp),
                        parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    // ok is shared by both parses. When --for is absent it keeps the result of the --interval
    // parse, which has already been checked.
    bool ok = true;
    const double interval = parser.isSet(QStringLiteral("interval"))
                                ? parser.value(QStringLiteral("interval")).toDouble(&ok)
                                : 10.0;
    if (!ok || interval <= 0)
        return line.usageError(QStringLiteral("--interval takes a positive number of seconds."), env);
    // A value of -1 means no --for was given, so the watch runs until a signal. 0 returns right
    // after the first load, and 2.5 quits once 2500 ms have elapsed.
    const double duration =
        parser.isSet(QStringLiteral("for")) ? parser.value(QStringLiteral("for")).toDouble(&ok) : -1.0;
    if (!ok || (parser.isSet(QStringLiteral("for")) && duration < 0))
        return line.usageError(QStringLiteral("--for takes a number of seconds."), env);
    CtlDatabaseTarget target;
    target.read(parser);
    const QString file = parser.positionalArguments().front();
    // With a server target the argument is not checked as a local file.
    if (!target.isServer() && !QFileInfo::exists(file)) {
        env.err << "jovctl watch: " << file << " does not exist." << Qt::endl;
        return ExitFailure;
    }

    try {
        // The files the posting rules read when rows changed by other programs are re-derived.
        Connection holidaysFile(QStringLiteral("holidays")), locationsFile(QStringLiteral("locations"));
        Dataset holidays(&holidaysFile), branches(&locationsFile);
        // Both program-folder files must exist; either one missing ends the command before the
        // watch starts.
        for (auto [connection, rows, name] :
             {std::tuple{&holidaysFile, &holidays, schema::kHolidaysFile},
              std::tuple{&locationsFile, &branches, schema::kLocationsFile}}) {
            const QString path = QDir(env.programFolder).filePath(name);
            if (!QFileInfo::exists(path)) {
                env.err << "jovctl watch: " << path << " is missing." << Qt::endl;
                return ExitFailure;
            }
            connection->setInfo(ConnectionInfo::sqliteFile(path, true));
            connection->open();
            // The pointer comparison picks the holidays statement for the first pair and the
            // branches statement, built for that connection's dialect, for the second.
            rows->setStatement(rows == &holidays
                                   ? QuoteRulesContextDb::holidaysStatement()
                                   : QuoteRulesContextDb::branchesStatement(connection->dialect()));
            rows->open();
        }

        // holidays and branches are declared before watch, so they outlive the QuoteWatch that
        // reads them.
        QuoteWatch watch(target.info(file), parser.value(QStringLiteral("warehouse")), holidays, branches,
                         env.out);
        watch.start();
        // With --for 0 the command returns right after start, without installing signal handlers
        // or entering the event loop.
        if (duration == 0)
            return ExitOk;

        // SIGINT gets the same handler as SIGTERM, so Ctrl+C also ends the loop normally.
        std::signal(SIGTERM, onTerminate);
        std::signal(SIGINT, onTerminate);
        QTimer changeTimer, requestTimer, stopCheck;
        // The seconds are converted to milliseconds and truncated to int, so 2.5 becomes 2500.
        changeTimer.setInterval(int(interval * 1000));
        requestTimer.setInterval(SuspensionMonitor::kRequestIntervalMs);
        stopCheck.setInterval(50);
        // Each check runs with its timer stopped, so a slow reload never piles up ticks.
        QObject::connect(&changeTimer, &QTimer::timeout, [&] {
            changeTimer.stop();
            watch.changeTick();
            changeTimer.start();
        });
        // The suspension check uses SuspensionMonitor's interval and, unlike the change check, is
        // not stopped while it runs.
        QObject::connect(&requestTimer, &QTimer::timeout, [&] { watch.requestTick(); });
        QElapsedTimer elapsed;
        elapsed.start();
        // The stop check polls every 50 ms, so the command ends at most about one poll after a
        // signal or the --for deadline.
        QObject::connect(&stopCheck, &QTimer::timeout, [&] {
            if (g_stop || (duration > 0 && elapsed.elapsed() >= qint64(duration * 1000)))
                QCoreApplication::quit();
        });
        changeTimer.start();
        requestTimer.start();
        stopCheck.start();
        // This blocks until the stopCheck lambda calls quit. The timers and the watch stay alive
        // because they live in this scope.
        QCoreApplication::exec();
    } catch (const Error& e) {
        env.err << "jovctl watch: " << file << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{{"watch", "follow other users' changes to a quote file", &run}};

} // namespace

} // namespace jov
