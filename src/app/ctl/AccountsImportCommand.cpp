/*
 * Command-line form of the accounts import. It parses one workbook path and opens the accounts
 * list file in the program folder. It then hands both to AccountsImport::run, together with the
 * workbook opener and a progress sink on standard error. A list that cannot be opened, or an
 * import that does not end as Imported, prints its message and exits with ExitFailure; otherwise
 * the count of imported rows is printed.
 */
#include "app/WorkbookAccountSheet.h"
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "base/Error.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "lists/AccountsImport.h"
#include "lists/ReferenceListFile.h"

#include <QDir>

namespace jov {

namespace {

const char* const kHelp =
    "Replaces the accounts list \"Accounts.mdb\" of the program folder with the rows of a\n"
    "workbook (97-2003 or .xlsx) whose first sheet starts with the header CUST, PRIMARY,\n"
    "CUST-NAME, WHSE, SLSM. Every row is read before the list is replaced in one transaction;\n"
    "a workbook that cannot be read leaves the old list. Progress goes to standard error.";

// Turns Windows line ends into plain newlines, so each message line prints as one console line.
QString plain(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("WORKBOOK"), QStringLiteral("The accounts workbook."));
    CtlCommandLine line(QStringLiteral("accounts-import"), QStringLiteral("WORKBOOK"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one workbook."), env);
    const QString workbook = parser.positionalArguments().front();

    // The folder is made absolute and given a trailing separator, so the list file name can be
    // appended directly and the same folder text goes into the unavailable message.
    const QString folder = QDir(env.programFolder).absolutePath() + QDir::separator();
    Connection accounts(QStringLiteral("accounts"));
    try {
        accounts.setInfo(ConnectionInfo::sqliteFile(folder + schema::kAccountsFile));
        accounts.open();
    } catch (const Error&) {
        env.err << plain(ReferenceListFile::unavailableText(folder, schema::kAccountsFile)) << Qt::endl;
        return ExitFailure;
    }
    StderrProgress progress(env.err);
    const AccountsImport::Result result =
        AccountsImport::run(workbook, WorkbookAccountSheet::opener(), accounts, nullptr, progress);
    if (result.outcome != AccountsImport::Outcome::Imported) {
        env.err << result.caption << ": " << plain(result.text) << Qt::endl;
        return ExitFailure;
    }
    // Example: 1 row prints "Imported 1 account from ..."; 2 rows print "Imported 2 accounts from
    // ...".
    env.out << "Imported " << result.rows << (result.rows == 1 ? " account" : " accounts") << " from "
            << workbook << "." << Qt::endl;
    return ExitOk;
}

const CtlRegistration registration{{"accounts-import", "replace the accounts list from a workbook", &run}};

} // namespace

} // namespace jov
