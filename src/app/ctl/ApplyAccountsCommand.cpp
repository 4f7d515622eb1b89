/*
 * Runs the account update for every quote of one location outside the program. It opens the
 * holidays, locations and accounts lists of the program folder and builds the posting rules from
 * the first two. It then opens the quote file or server database and hands it to
 * AccountsApplyAll::run. The step variable follows each file as it is opened, so any Error names
 * the file it came from. All lists are opened before the quotes, so a missing list leaves the
 * quote file unopened.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlDatabaseTarget.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "base/Error.h"
#include "data/AccountLookup.h"
#include "data/QuoteRulesContextDb.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "lists/AccountsApplyAll.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "Sets the account information (customer number, main account, company, salesman,\n"
    "warehouse) of every quote of a location from \"Accounts.mdb\" in the program folder, as the\n"
    "File menu's \"Set Account information for all quotes\" does, each quote posted through the\n"
    "rules (holidays and regions from the program folder), in one transaction.";

// A list of the program folder, opened read only.
void openList(Connection& c, Dataset& ds, const QString& path, const QString& sql)
{
    // A missing list is reported by its path before any connection is made to it.
    if (!QFileInfo::exists(path))
        throw Error(ErrorKind::DiskOrNetwork, path + QStringLiteral(" is missing."));
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    ds.setStatement(sql);
    ds.open();
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The quote file (or server database)."));
    parser.addOption({QStringLiteral("location"), QStringLiteral("The location code the quotes belong to."),
                      QStringLiteral("CODE")});
    CtlDatabaseTarget::addOptions(parser);
    CtlCommandLine line(QStringLiteral("apply-accounts"), QStringLiteral("--location CODE [options] FILE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    const QString location = parser.value(QStringLiteral("location")).trimmed();
    if (location.isEmpty())
        return line.usageError(QStringLiteral("Name the location with --location."), env);
    CtlDatabaseTarget target;
    target.read(parser);
    const QString file = parser.positionalArguments().front();
    // Only a local file can be checked for existence; any problem with a server target surfaces
    // when its connection opens, inside the try below.
    if (!target.isServer() && !QFileInfo::exists(file)) {
        env.err << "jovctl apply-accounts: " << file << " not found." << Qt::endl;
        return ExitFailure;
    }

    const QDir folder(env.programFolder);
    // Starts as the program folder, so the error message always has a place to name.
    QString step = env.programFolder;
    try {
        Connection holidaysFile(QStringLiteral("holidays"));
        Connection locationsFile(QStringLiteral("locations"));
        Connection accountsFile(QStringLiteral("accounts"));
        Dataset holidays(&holidaysFile);
        Dataset branches(&locationsFile);
        Dataset accounts(&accountsFile);
        step = folder.filePath(schema::kHolidaysFile);
        openList(holidaysFile, holidays, step, QuoteRulesContextDb::holidaysStatement());
        step = folder.filePath(schema::kLocationsFile);
        openList(locationsFile, branches, step,
                 QuoteRulesContextDb::branchesStatement(Dialect(Engine::Sqlite)));
        step = folder.filePath(schema::kAccountsFile);
        openList(accountsFile, accounts, step, AccountLookup::statement());
        // The rules read the holidays and branches datasets, which stay open for the whole run
        // because they live in the same try block.
        QuoteRulesContextDb rules(holidays, branches);
        rules.setBulkMode(true);

        // From here on, errors are reported against the quote file.
        step = file;
        Connection quotes(QStringLiteral("quotes"));
        quotes.setInfo(target.info(file));
        quotes.open();
        StderrProgress progress(env.err);
        const int found = AccountsApplyAll::run(quotes, accounts, rules, location, progress);
        // Prints the count that AccountsApplyAll::run returns, e.g. "1 quote found an account." or
        // "3 quotes found an account."
        env.out << found << (found == 1 ? " quote" : " quotes") << " found an account." << Qt::endl;
    } catch (const Error& e) {
        env.err << "jovctl apply-accounts: " << step << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{
    {"apply-accounts", "set the account information of every quote of a location", &run}};

} // namespace

} // namespace jov
