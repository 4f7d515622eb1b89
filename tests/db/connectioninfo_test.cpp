/*
 * Checks how ConnectionInfo::postgres splits a server string into host and port. It also checks
 * that describe() and sameTarget() work without the password, and that file targets compare
 * differently from server targets.
 */
#include "db/Connection.h"

#include <gtest/gtest.h>

using jov::ConnectionInfo;

TEST(ConnectionInfo, ServerNamesHostAndPort)
{
    struct Case
    {
        const char* server;
        const char* host;
        int port;
    };
    // When no port is given, the port is 5432. Surrounding spaces are trimmed. A bare address with
    // several colons, such as ::1, is not split at a colon. Brackets are removed and the port
    // after them is taken. A trailing colon with nothing after it keeps the default port.
    const Case cases[] = {
        {"jovsql", "jovsql", 5432},  {"jovsql:6543", "jovsql", 6543}, {" 10.0.0.5:5433 ", "10.0.0.5", 5433},
        {"::1", "::1", 5432},        {"[::1]:5999", "::1", 5999},     {"[fe80::2]", "fe80::2", 5432},
        {"jovsql:", "jovsql", 5432},
    };
    for (const Case& c : cases) {
        const ConnectionInfo info =
            ConnectionInfo::postgres(QString::fromLatin1(c.server), QStringLiteral("JOV"),
                                     QStringLiteral("JOVUser"), QStringLiteral("pw"));
        // Streaming c.server onto each check names the failing case in the report.
        EXPECT_EQ(info.host, QString::fromLatin1(c.host)) << c.server;
        EXPECT_EQ(info.port, c.port) << c.server;
    }
}

TEST(ConnectionInfo, DescribesWithoutThePassword)
{
    const ConnectionInfo server =
        ConnectionInfo::postgres(QStringLiteral("jovsql:5433"), QStringLiteral("JOV"),
                                 QStringLiteral("JOVUser"), QStringLiteral("kqz;Extra=1"));
    // describe() names only the server, database and user, so a password containing a semicolon
    // and key=value text appears nowhere.
    EXPECT_EQ(server.describe(), QStringLiteral("server jovsql:5433, database JOV, user JOVUser"));
    // Two infos are the same target even when their passwords differ and the server names differ
    // in case.
    EXPECT_TRUE(
        server.sameTarget(ConnectionInfo::postgres(QStringLiteral("JOVSQL:5433"), QStringLiteral("JOV"),
                                                   QStringLiteral("JOVUser"), QStringLiteral("other"))));
    const ConnectionInfo file = ConnectionInfo::sqliteFile(QStringLiteral("/data/0053/JOV.mdb"), true);
    EXPECT_TRUE(file.describe().contains(QLatin1String("JOV.mdb")));
    // The second argument of sqliteFile makes a different target, so the same path with and
    // without it is not the same target. A file target never equals a server target.
    EXPECT_FALSE(file.sameTarget(ConnectionInfo::sqliteFile(QStringLiteral("/data/0053/JOV.mdb"))));
    EXPECT_FALSE(file.sameTarget(server));
}
