/*
 * Registers "sql-import", which copies rows between a quote file and a PostgreSQL database in one
 * direction. It validates the options and takes the password from standard input or from the
 * secret store. It then opens the server connection, optionally creates the tables, checks that
 * they exist, and runs SqlImport::toServer or SqlImport::fromServer. Progress lines go to standard
 * error through a StderrProgress that is installed only for the connection and copy. Every path
 * after that goes through the single exit variable, so setProgress(nullptr) runs before the object
 * is destroyed.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "base/Error.h"
#include "exchange/SqlImport.h"
#include "exchange/SqlImportSettings.h"
#include "exchange/SqlServerSetup.h"
#include "mail/SecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace jov {

namespace {

const char* const kHelp =
    "Copies new rows between the quote file FILE and a PostgreSQL database: --to-server adds\n"
    "the file's quotes (by JobID), e-mail subscriptions, shipping months, salespeople and the\n"
    "system row's captions that the server lacks and empties the server's Users; --from-server\n"
    "does the same the other way (--clear empties the file's tables first). Each table is one\n"
    "transaction. --setup first creates the server's missing tables from \"JovServer.sql\".\n"
    "The password comes from the keyring entry the SQL import window keeps, or with\n"
    "--password-stdin from the first line of standard input; never from the command line.";

QString userDataFolder()
{
    // The application name is set to "JOV" only for this lookup, so AppDataLocation resolves to
    // the program's folder; the previous name is restored afterwards.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("JOV"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(name);
    return folder;
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption({QStringLiteral("server"), QStringLiteral("The server: host or host:port."),
                      QStringLiteral("HOST:PORT")});
    parser.addOption({QStringLiteral("database"), QStringLiteral("The database."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("The login."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("to-server"), QStringLiteral("Copy from the file to the server.")});
    parser.addOption({QStringLiteral("from-server"), QStringLiteral("Copy from the server to the file.")});
    parser.addOption(
        {QStringLiteral("clear"), QStringLiteral("With --from-server: empty the file's tables first.")});
    parser.addOption({QStringLiteral("setup"), QStringLiteral("Create the server's missing tables first.")});
    parser.addOption(
        {QStringLiteral("password-stdin"), QStringLiteral("Read the password from standard input.")});
    CtlCommandLine line(QStringLiteral("sql-import"),
                        QStringLiteral("FILE --server HOST:PORT --database NAME --user NAME "
                                       "(--to-server | --from-server [--clear])"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    // The options are checked in this order, so with all three missing only "--server is
    // required." is reported.
    for (const char* needed : {"server", "database", "user"}) {
        if (parser.value(QString::fromLatin1(needed)).isEmpty())
            return line.usageError(QStringLiteral("--%1 is required.").arg(QString::fromLatin1(needed)), env);
    }
    const bool toServer = parser.isSet(QStringLiteral("to-server"));
    // Comparing the two flags catches both cases at once: both given, or neither given.
    if (toServer == parser.isSet(QStringLiteral("from-server")))
        return line.usageError(QStringLiteral("Give one of --to-server and --from-server."), env);
    // --clear is refused with --to-server because it only ever empties the file's tables.
    if (toServer && parser.isSet(QStringLiteral("clear")))
        return line.usageError(QStringLiteral("--clear goes with --from-server."), env);

    QString password;
    if (parser.isSet(QStringLiteral("password-stdin"))) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            env.err << "jovctl sql-import: cannot read standard input." << Qt::endl;
            return ExitFailure;
        }
        // Only the first line is used, with every trailing CR and LF removed, for example "pw\r\n"
        // becomes "pw".
        QByteArray bytes = input.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        password = QString::fromUtf8(bytes);
    } else {
        // Otherwise the password is read from the secret store in the user data folder, under the
        // SQL import window's key.
        password = openSecretStore(userDataFolder())->read(SqlImportSettings::kPasswordKey);
    }

    // The file path is made absolute before the import opens the file.
    const QString file = QFileInfo(parser.positionalArguments().front()).absoluteFilePath();
    StderrProgress progressLines(env.err);
    setProgress(&progressLines);
    // The connection is created outside the try, so the catch can pass the error text through
    // server.redact.
    Connection server(QStringLiteral("aconSQL"));
    server.setInfo(ConnectionInfo::postgres(parser.value(QStringLiteral("server")),
                                            parser.value(QStringLiteral("database")),
                                            parser.value(QStringLiteral("user")), password));
    int exit = ExitOk;
    try {
        server.open();
        // With --setup the tables are created first, so the existence check below then runs
        // against the freshly set-up server.
        if (parser.isSet(QStringLiteral("setup"))) {
            SqlServerSetup::createTables(server,
                                         QDir(env.programFolder).filePath(SqlServerSetup::kScriptFile));
            env.out << "Tables added." << Qt::endl;
        }
        if (!SqlServerSetup::tablesExist(server)) {
            env.err << "jovctl sql-import: Tables do not exist. Run the set-up first (--setup)." << Qt::endl;
            exit = ExitFailure;
        } else {
            const SqlImport::Outcome r =
                toServer ? SqlImport::toServer(file, server)
                         : SqlImport::fromServer(server, file, parser.isSet(QStringLiteral("clear")));
            if (r.ok) {
                env.out << r.message << Qt::endl;
                // Refused rows do not change the exit code; they are only counted on standard
                // output.
                if (r.rowsSkipped > 0)
                    env.out << "Rows refused: " << r.rowsSkipped << Qt::endl;
            } else {
                // CRLF pairs in the message are replaced by spaces, so the error stays on one
                // line.
                env.err << "jovctl sql-import: "
                        << QString(r.message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                        << Qt::endl;
                exit = ExitFailure;
            }
        }
    } catch (const Error& e) {
        env.err << "jovctl sql-import: " << server.redact(e.text()) << Qt::endl;
        exit = ExitFailure;
    }
    setProgress(nullptr);
    return exit;
}

const CtlRegistration registration{{"sql-import", "copy new rows between a quote file and a server", &run}};

} // namespace

} // namespace jov
