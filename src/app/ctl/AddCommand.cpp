/*
 * Command-line counterpart of adding a quote in the grid. Options name the quote file, the
 * location and any FIELD=VALUE settings. A QuoteEditSession opens the file, QuoteEditor adds the
 * quote inside the session's writeAll, and the session prints the result. The checks run in order
 * from parsing to permission before any file is opened, and every Error after that is reported
 * with the file name and ExitFailure.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/QuoteEditSession.h"
#include "base/Error.h"
#include "grid/QuoteEditor.h"

namespace jov {

namespace {

const char* const kHelp =
    "Adds a quote to a quote file as the grid's \"Add Quote\" does: a new JobID, the location,\n"
    "\"Quote Recd\", \"Listing Recd\" and \"Listing Comp\" at now, the user as owner, lister and listing\n"
    "completer, status UnDetermined; then the --set values, posted through the posting rules.\n"
    "Prints the new quote (with its ID) as 'jovctl list' prints quotes.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    QuoteEditSession session;
    QuoteEditSession::addOptions(parser);
    parser.addOption(
        {QStringLiteral("warehouse"), QStringLiteral("The location code."), QStringLiteral("CODE")});
    parser.addOption({QStringLiteral("set"),
                      QStringLiteral("Type VALUE into FIELD; may be given more than once."),
                      QStringLiteral("FIELD=VALUE")});
    CtlCommandLine line(QStringLiteral("add"), QStringLiteral("[options] FILE --warehouse CODE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QString error;
    if (!session.readOptions(parser, &error))
        return line.usageError(error, env);
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    const QString warehouse = parser.value(QStringLiteral("warehouse")).trimmed();
    if (warehouse.isEmpty())
        return line.usageError(QStringLiteral("Give the location: --warehouse CODE."), env);
    const QString file = parser.positionalArguments().front();
    const auto fail = [&](const QString& message) {
        return QuoteEditSession::fail(env, QStringLiteral("add"), message);
    };
    // The permission check comes before the file is opened, so a user without a level or admin
    // rights never touches it.
    if (!session.mayAddOrDelete())
        return fail(QStringLiteral("Adding quotes needs a level (--level) or --admin."));

    try {
        // open gets the condition 1 = 0, which no row satisfies; when it returns false the command
        // ends with ExitFailure and prints nothing more here.
        if (!session.open(file, QStringLiteral("1 = 0"), {}, env, QStringLiteral("add")))
            return ExitFailure;
        // The values part starts empty and is filled from the --set options next, so a bad
        // FIELD=VALUE fails before anything is written.
        QuoteEditor::NewQuote quote{warehouse, session.user(), {}};
        if (!session.fieldValues(parser.values(QStringLiteral("set")), &quote.values, &error))
            return fail(error);
        QuoteEditor editor(session.quotes());
        session.writeAll([&] {
            editor.add(quote);
            return true;
        });
        session.printCurrent(env.out);
    } catch (const Error& e) {
        return fail(file + QStringLiteral(": ") + e.text());
    }
    return ExitOk;
}

const CtlRegistration registration{{"add", "add a quote as the grid does", &run}};

} // namespace

} // namespace jov
