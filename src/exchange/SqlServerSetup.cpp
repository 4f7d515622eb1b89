/*
 * Creates, checks and removes the server database's tables, and reads its version. createTables
 * reads the schema script, refuses an empty one, and runs it in one transaction. removeTables
 * drops every listed table in one transaction. The script reader, the version lookup and the
 * instructions text serve the setup window.
 */
#include "exchange/SqlServerSetup.h"

#include "base/Error.h"
#include "base/FileAccess.h"
#include "db/Connection.h"

#include <QFile>
#include <QStringList>

namespace jov {

const QString SqlServerSetup::kScriptFile = QStringLiteral("JovServer.sql");

// These are the six names, and removeTables drops them in this order.
const QStringList& SqlServerSetup::tables()
{
    static const QStringList list{QStringLiteral("JobHeader"),  QStringLiteral("EmailStatus"),
                                  QStringLiteral("MonthShips"), QStringLiteral("SalesPeople"),
                                  QStringLiteral("JobSystem"),  QStringLiteral("Users")};
    return list;
}

bool SqlServerSetup::tablesExist(Connection& server)
{
    // Only JobHeader is checked, so this can be true while other tables are missing.
    return server.hasTable(QStringLiteral("JobHeader"));
}

QString SqlServerSetup::scriptText(const QString& scriptPath)
{
    // A failed readability check or a failed open both give an empty text; the contents are read
    // as UTF-8.
    if (!FileAccess::readable(scriptPath))
        return QString();
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void SqlServerSetup::createTables(Connection& server, const QString& scriptPath)
{
    const QString script = scriptText(scriptPath);
    // An unreadable, empty or whitespace-only script throws before any transaction starts, so the
    // server is not touched.
    if (script.trimmed().isEmpty())
        throw Error(ErrorKind::DiskOrNetwork,
                    QStringLiteral("Could not read the set-up script ") + scriptPath);
    Transaction t(server);
    // The whole script goes to one execute call, and commit follows only once it has run without
    // an Error.
    server.execute(script);
    t.commit();
}

void SqlServerSetup::removeTables(Connection& server)
{
    Transaction t(server);
    for (const QString& table : tables())
        server.execute(QStringLiteral("DROP TABLE IF EXISTS ") + Dialect::quote(table));
    t.commit();
}

int SqlServerSetup::version(Connection& server)
{
    try {
        // An Error, such as a missing JobSystem table, gives 0, and so does a value that toInt
        // cannot read.
        return server.scalar(QStringLiteral("SELECT \"Version\" FROM \"JobSystem\"")).toInt();
    } catch (const Error&) {
        return 0;
    }
}

QString SqlServerSetup::instructions()
{
    return QStringLiteral(
        "Instructions to setup the PostgreSQL server for JOV;\r\n"
        "(Names are suggestions only, but must match those used when connecting later)\r\n\r\n"
        "Install PostgreSQL.\r\n\r\n"
        "As the server's administrator create a login and a database that it owns, for example:\r\n"
        "  createuser --pwprompt JovUser\r\n"
        "  createdb --owner=JovUser JOV\r\n"
        "Choose the password yourself; it is kept in this computer's keyring, never in a file.\r\n\r\n"
        "Run JOV, select Options, SQL Import.\r\n"
        "Fill in Server (host or host:port), Database, User and Password.\r\n"
        "Click SQL Server Setup and select Run script on Server defined above.\r\n\r\n"
        "The Open SQL Data button should open the database once the server boxes are assigned.\r\n"
        "A JOV.mdb file can be selected and the contents Imported from the MDB to SQL");
}

} // namespace jov
