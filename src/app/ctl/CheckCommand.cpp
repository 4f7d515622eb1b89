/*
 * Command-line form of the check a quote file gets when it is opened. After the usual parsing it
 * requires one existing quote file and opens the maintenance support. It fills a QuoteFileCheck
 * context with the maintenance context and the file's folder and name, then runs the check on a
 * SQLite connection to the file. Each successful outcome prints one line and exits ExitOk; Failed
 * and EndProgram print the caption and message and exit ExitFailure.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "data/QuoteFileCheck.h"

#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "The check a quote file gets when the program opens it: waits while \"Force.Off\" lies beside\n"
    "it, then upgrades the file from \"JovInit.mdb\" in the program folder when its version is\n"
    "older, or re-derives every quote when its re-synchronisation level is lower. Prints what it\n"
    "did. On failure the quote file is as it was.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption({QStringLiteral("location"),
                      QStringLiteral("The location code for the account lookup of very old files."),
                      QStringLiteral("CODE")});
    MaintenanceSupport::addPauseOption(parser);
    CtlCommandLine line(QStringLiteral("check"), QStringLiteral("[options] FILE"), QString::fromLatin1(kHelp),
                        parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QFileInfo file;
    if (const std::optional<int> exit = line.takeExistingQuoteFile(env, file))
        return *exit;
    MaintenanceSupport support(env);
    if (!support.open(QStringLiteral("check"), parser))
        return ExitFailure;

    QuoteFileCheck::Context context;
    // The location is passed even when empty; it matters only for the account lookup of very old
    // files.
    context.maintenance = support.context(parser.value(QStringLiteral("location")));
    context.dataFolder = file.absolutePath();
    context.fileName = file.fileName();
    Connection quotes(QStringLiteral("quotes"));
    quotes.setInfo(ConnectionInfo::sqliteFile(file.absoluteFilePath()));
    const QuoteFileCheck::Result r = QuoteFileCheck::run(quotes, context);
    // The connection is closed before any result is printed.
    quotes.close();
    using Outcome = QuoteFileCheck::Outcome;
    switch (r.outcome) {
    // An already checked file and an up-to-date one show the same line to the user.
    case Outcome::AlreadyChecked:
    case Outcome::UpToDate:
        env.out << "Up to date: version " << r.fileVersion << "." << Qt::endl;
        return ExitOk;
    case Outcome::Upgraded:
        env.out << "Upgraded from version " << r.fileVersion << " to " << r.templateVersion << ": " << r.rows
                << " quotes." << Qt::endl;
        return ExitOk;
    case Outcome::Resynced:
        env.out << "Re-synchronised " << r.rows << " quotes to level " << r.resyncLevel << "." << Qt::endl;
        return ExitOk;
    case Outcome::Failed:
    // Both fall through to the shared failure message after the switch.
    case Outcome::EndProgram:
        break;
    }
    env.err << "jovctl check: " << r.caption << ": " << r.message << Qt::endl;
    return ExitFailure;
}

const CtlRegistration registration{{"check", "check a quote file; upgrade or re-synchronise it", &run}};

} // namespace

} // namespace jov
