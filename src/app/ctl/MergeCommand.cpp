/*
 * Implements "merge". It checks that both files exist, opens the maintenance support for the
 * posting rules, then opens FILE as the current connection and OTHER as the merge source.
 * MergeReview marks the quotes in OTHER and its counts are printed. Unless --review-only is given,
 * MergeImport then runs with the review moment, the rules and the chosen options, and the command
 * prints the totals, any count not written and the log path.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "exchange/MergeImport.h"
#include "exchange/MergeReview.h"
#include "exchange/MergeSource.h"

#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "Merges the quotes of OTHER into the quote file FILE: the review marks in OTHER the quotes\n"
    "that FILE lacks (by JobID) and those whose milestone dates moved on; the import then adds\n"
    "and replaces every marked quote, after a dated safety copy \"JovBeforeImport_...mdb\" of\n"
    "FILE, and writes the log \"Import...LOG\" beside FILE. Prints the totals.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The current quote file."));
    parser.addPositionalArgument(QStringLiteral("OTHER"), QStringLiteral("The quote file to merge from."));
    parser.addOption({QStringLiteral("review-only"), QStringLiteral("Mark the quotes in OTHER and stop.")});
    parser.addOption({QStringLiteral("only-add"), QStringLiteral("Add the new quotes; replace none.")});
    parser.addOption(
        {QStringLiteral("log"), QStringLiteral("Write the log to PATH."), QStringLiteral("PATH")});
    // The hidden --pause defaults to 0 here, unlike the 12 seconds that addPauseOption sets, and
    // MaintenanceSupport::open reads it.
    QCommandLineOption pause(QStringLiteral("pause"), QString(), QStringLiteral("SECONDS"),
                             QStringLiteral("0"));
    pause.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(pause);
    CtlCommandLine line(QStringLiteral("merge"), QStringLiteral("[options] FILE OTHER"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return line.usageError(QStringLiteral("Give the current quote file and the other file."), env);
    const QFileInfo file(files[0]);
    const QFileInfo otherFile(files[1]);
    // Both files are checked before any installation file is opened.
    for (const QFileInfo& f : {file, otherFile}) {
        if (!f.isFile()) {
            env.err << "jovctl merge: " << f.filePath() << " not found." << Qt::endl;
            return ExitFailure;
        }
    }
    MaintenanceSupport support(env);
    if (!support.open(QStringLiteral("merge"), parser))
        return ExitFailure;
    QuoteMaintenanceContext context = support.context();

    Connection current(QStringLiteral("aconJob"));
    // This moment is taken before the review and handed to the import as options.reviewed,
    // separate from options.now, which is taken later.
    const QDateTime reviewed = Clock::now();
    try {
        current.setInfo(ConnectionInfo::sqliteFile(file.absoluteFilePath()));
        current.open();
        progress().show(QStringLiteral("Reviewing JOV data"));
        progress().setLine(1, otherFile.absoluteFilePath());
        Connection other(QStringLiteral("aconImport"));
        // Each check returns an empty text on success, and the quote table is checked only once
        // OTHER has opened. Line breaks in a problem become spaces, so the message stays on one
        // line.
        QString problem = MergeSource::open(other, otherFile.absoluteFilePath());
        if (problem.isEmpty())
            problem = MergeSource::checkQuoteTable(other, otherFile.absoluteFilePath());
        if (!problem.isEmpty()) {
            env.err << "jovctl merge: " << problem.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                    << Qt::endl;
            return ExitFailure;
        }
        const MergeCounts review = MergeReview::run(current, QString(), other);
        env.out << "Review: Adds: " << review.adds << " Changes: " << review.changes << Qt::endl;
    } catch (const Error& e) {
        env.err << "jovctl merge: " << e.text() << Qt::endl;
        return ExitFailure;
    }
    // The review counts have already been printed when --review-only stops here.
    if (parser.isSet(QStringLiteral("review-only")))
        return ExitOk;

    MergeImport::Options options;
    options.otherPath = otherFile.absoluteFilePath();
    options.dataFolder = file.absolutePath();
    options.reviewed = reviewed;
    options.now = Clock::now();
    options.addsOnly = parser.isSet(QStringLiteral("only-add"));
    options.rules = context.rules;
    options.logPath = parser.value(QStringLiteral("log"));
    // The import reuses the current connection that is still open; the other connection went out
    // of scope with the try block, so the import finds OTHER through options.otherPath.
    const MergeImport::Result r = MergeImport::run(current, options);
    if (!r.ok) {
        env.err << "jovctl merge: " << QString(r.message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                << Qt::endl;
        return ExitFailure;
    }
    env.out << MergeLog::totals(r.adds, r.changes) << Qt::endl;
    if (r.failed > 0)
        env.out << "Not written: " << r.failed << Qt::endl;
    if (!r.logPath.isEmpty())
        env.out << "Log: " << r.logPath << Qt::endl;
    // A failed log write ends with ExitFailure even though the totals have already been printed.
    if (r.logFailed) {
        env.err << "jovctl merge: the log could not be written." << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{{"merge", "merge the quotes of another quote file", &run}};

} // namespace

} // namespace jov
