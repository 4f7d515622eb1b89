/*
 * Registers "resync", which re-derives every quote of a quote file. It opens "Holidays.mdb" and
 * "Locations.mdb" from the program folder, each on its own connection and dataset, and builds a
 * QuoteRulesContextDb over them in bulk mode. It then opens the quote file and hands it to
 * QuoteRulesResync::run, which returns the count of rewritten quotes. step always names the file
 * being worked on, so a thrown Error is reported against it.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "base/Error.h"
#include "data/QuoteRulesContextDb.h"
#include "data/QuoteRulesResync.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "Re-derives every quote of a quote file with the posting rules, as the re-synchronisation\n"
    "does, in one transaction, reading the holidays and the locations' regions from \"Holidays.mdb\"\n"
    "and \"Locations.mdb\" in the program folder. Prints how many quotes it rewrote.";

// A dataset over an installation file of the program folder, opened read only; step names
// the file for an error message.
bool openInstallationFile(Connection& c, Dataset& ds, const QString& fileName, const QString& sql,
                          CtlEnvironment& env, QString* step)
{
    const QString path = QDir(env.programFolder).filePath(fileName);
    *step = path;
    // A missing file is reported here and returns false instead of throwing. Errors from open()
    // propagate to run's catch, with step already set to this path.
    if (!QFileInfo::exists(path)) {
        env.err << "jovctl resync: " << path << " is missing." << Qt::endl;
        return false;
    }
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    ds.setStatement(sql);
    ds.open();
    return true;
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption(
        {QStringLiteral("cost-from-sell-and-margin"),
         QStringLiteral("Derive costs from sell and margin (default: margins from cost and sell).")});
    CtlCommandLine line(QStringLiteral("resync"), QStringLiteral("[options] FILE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    // Zero or several positional arguments are both refused.
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    const QString file = parser.positionalArguments().front();

    // step names the program folder until the first installation file is tried.
    QString step = env.programFolder;
    try {
        Connection holidaysFile(QStringLiteral("holidays"));
        Connection locationsFile(QStringLiteral("locations"));
        // Each dataset is declared after its connection, so it is destroyed before that
        // connection.
        Dataset holidays(&holidaysFile);
        Dataset branches(&locationsFile);
        // The holidays file is tried first; if it is missing, the locations file is not opened at
        // all.
        if (!openInstallationFile(holidaysFile, holidays, schema::kHolidaysFile,
                                  QuoteRulesContextDb::holidaysStatement(), env, &step) ||
            !openInstallationFile(locationsFile, branches, schema::kLocationsFile,
                                  QuoteRulesContextDb::branchesStatement(locationsFile.dialect()), env,
                                  &step))
            return ExitFailure;
        QuoteRulesContextDb context(holidays, branches);
        context.setBulkMode(true);
        context.setCostFromSellAndMargin(parser.isSet(QStringLiteral("cost-from-sell-and-margin")));

        // From here on, errors name the quote file rather than an installation file.
        step = file;
        Connection quotes(QStringLiteral("quotes"));
        quotes.setInfo(ConnectionInfo::sqliteFile(file));
        quotes.open();
        const int count = QuoteRulesResync::run(quotes, context);
        // For example, a count of 1 prints "Rewrote 1 quote." and a count of 3 prints "Rewrote 3
        // quotes."
        env.out << "Rewrote " << count << (count == 1 ? " quote." : " quotes.") << Qt::endl;
    } catch (const Error& e) {
        env.err << "jovctl resync: " << step << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{{"resync", "re-derive every quote of a quote file", &run}};

} // namespace

} // namespace jov
