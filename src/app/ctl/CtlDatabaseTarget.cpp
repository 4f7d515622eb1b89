/*
 * Turns the --server and --db-user options into a connection. Without a server, the name is a
 * SQLite file, opened read only on request. With a server, it is a PostgreSQL database on that
 * host, using the chosen login, the password from JOV_DB_PASSWORD and the SSL mode from the
 * installation settings.
 */
#include "app/ctl/CtlDatabaseTarget.h"

#include "base/InstallSettings.h"

#include <QCoreApplication>

namespace jov {

void CtlDatabaseTarget::addOptions(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("Use the server database FILE names (password in JOV_DB_PASSWORD)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("db-user"), QStringLiteral("The server login (default: JOVUser)."),
                      QStringLiteral("NAME")});
}

void CtlDatabaseTarget::read(const QCommandLineParser& parser)
{
    m_server = parser.value(QStringLiteral("server"));
    // An empty --db-user value still counts as set and is kept, so only a missing option falls
    // back to JOVUser.
    m_user = parser.isSet(QStringLiteral("db-user")) ? parser.value(QStringLiteral("db-user"))
                                                     : QStringLiteral("JOVUser");
}

ConnectionInfo CtlDatabaseTarget::info(const QString& fileOrDatabase, bool readOnly) const
{
    if (!isServer())
        return ConnectionInfo::sqliteFile(fileOrDatabase, readOnly);
    ConnectionInfo info =
        ConnectionInfo::postgres(m_server, fileOrDatabase, m_user, qEnvironmentVariable("JOV_DB_PASSWORD"));
    // The SSL mode is read from the installation settings in the running executable's folder on
    // each call.
    info.sslMode = InstallSettings::load(QCoreApplication::applicationDirPath()).serverSslMode;
    return info;
}

} // namespace jov
