/*
 * Implements the "purge" console command. It reads FILE, --keep-months, --today and the pause
 * option, and rejects bad values before it touches the file. It then waits for any Force.Off
 * marker beside the file and holds its own marker while it deletes quotes older than the cutoff
 * and compacts the file. Finally it prints the count. The registration at the end puts run into
 * the registry under "purge".
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "data/Compaction.h"
#include "data/ForceOffFile.h"
#include "data/Purge.h"

#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "Removes the quotes shipped, or to be shipped, more than N months ago (N at least 12) with\n"
    "\"Force.Off\" beside the file, then compacts it. Prints the number of quotes removed.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption({QStringLiteral("keep-months"), QStringLiteral("Months of data to keep (12 or more)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("today"), QStringLiteral("The day to count back from (default: today)."),
                      QStringLiteral("YYYY-MM-DD")});
    MaintenanceSupport::addPauseOption(parser);
    CtlCommandLine line(QStringLiteral("purge"), QStringLiteral("[options] FILE"), QString::fromLatin1(kHelp),
                        parser);
    // A value means parsing already decided the outcome, and the command ends with that exit code.
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    // No value means the text was rejected, and the message states the rule of 12 or more.
    const std::optional<int> months = Purge::monthsToKeep(parser.value(QStringLiteral("keep-months")));
    if (!months) {
        env.err << "jovctl purge: Entry must be a number of 12 or greater" << Qt::endl;
        return ExitFailure;
    }
    // The cutoff counts back from this day. --today replaces it, and an invalid date is a usage
    // error rather than a silent fallback.
    QDate today = Clock::today();
    if (parser.isSet(QStringLiteral("today"))) {
        today = QDate::fromString(parser.value(QStringLiteral("today")), Qt::ISODate);
        if (!today.isValid())
            return line.usageError(QStringLiteral("--today takes a date YYYY-MM-DD."), env);
    }
    const QFileInfo file(parser.positionalArguments().front());
    if (!file.isFile()) {
        env.err << "jovctl purge: " << file.filePath() << " not found." << Qt::endl;
        return ExitFailure;
    }
    MaintenanceSupport support(env);
    if (!support.open(QStringLiteral("purge"), parser))
        return ExitFailure;
    const QuoteMaintenanceContext context = support.context();
    // Waits for a marker left by another process before placing this one.
    ForceOffFile::waitWhileExists(file.absolutePath());
    int removed = 0;
    {
        ForceOffScope marker(file.absolutePath(), context.pauseMs);
        try {
            Connection quotes(QStringLiteral("quotes"));
            quotes.setInfo(ConnectionInfo::sqliteFile(file.absoluteFilePath()));
            quotes.open();
            removed = Purge::run(quotes, Purge::cutoffDay(today, *months));
        } catch (const Error& e) {
            env.err << "jovctl purge: " << e.text() << Qt::endl;
            return ExitFailure;
        }
        // Compaction is outside the try, so an Error it throws leaves run uncaught, although the
        // marker is still released.
        progress().show(QStringLiteral("Repairing"));
        Compaction::run(file.absoluteFilePath());
    }
    env.out << removed << " records were removed." << Qt::endl;
    return ExitOk;
}

// A namespace-scope object, so the command is registered during static initialisation.
const CtlRegistration registration{{"purge", "remove quotes shipped long ago", &run}};

} // namespace

} // namespace jov
