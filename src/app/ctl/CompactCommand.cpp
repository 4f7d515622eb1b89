/*
 * Compacts one quote file from the command line. It checks the file, opens the maintenance support
 * for its pause, and waits until no Force.Off lies in the file's folder. It then runs
 * Compaction::run while a ForceOffScope marks that folder. Replaced and Discarded both exit
 * ExitOk, each with its own line; Failed prints that the file is unchanged and exits ExitFailure.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "data/Compaction.h"
#include "data/ForceOffFile.h"

#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "Compacts a quote file with \"Force.Off\" beside it: SQLite rebuilds it into \"<name>.FIX\",\n"
    "which replaces the file only when it is larger than 204800 bytes.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    MaintenanceSupport::addPauseOption(parser);
    CtlCommandLine line(QStringLiteral("compact"), QStringLiteral("[options] FILE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QFileInfo file;
    if (const std::optional<int> exit = line.takeExistingQuoteFile(env, file))
        return *exit;
    MaintenanceSupport support(env);
    if (!support.open(QStringLiteral("compact"), parser))
        return ExitFailure;
    const QuoteMaintenanceContext context = support.context();
    // Waits for any existing Force.Off to go before setting this command's own marker.
    ForceOffFile::waitWhileExists(file.absolutePath());
    progress().show(QStringLiteral("Repairing"));
    Compaction::Outcome outcome;
    {
        // The marker's scope ends right after Compaction::run, before the outcome is printed; the
        // maintenance pause goes to it as context.pauseMs.
        ForceOffScope marker(file.absolutePath(), context.pauseMs);
        outcome = Compaction::run(file.absoluteFilePath());
    }
    switch (outcome) {
    case Compaction::Outcome::Replaced:
        env.out << "Compacted." << Qt::endl;
        return ExitOk;
    case Compaction::Outcome::Discarded:
        env.out << "The compacted copy was too small and was discarded; the file is unchanged." << Qt::endl;
        return ExitOk;
    case Compaction::Outcome::Failed:
        break;
    }
    env.err << "jovctl compact: " << file.filePath() << " could not be compacted; it is unchanged."
            << Qt::endl;
    return ExitFailure;
}

const CtlRegistration registration{{"compact", "compact a quote file", &run}};

} // namespace

} // namespace jov
