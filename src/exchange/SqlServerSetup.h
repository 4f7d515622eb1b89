#pragma once

#include <QString>

namespace jov {

class Connection;

// The tables of a server database: created from the program's own server schema file
// ("JovServer.sql" in the program folder) in one transaction, checked, and removed.
class SqlServerSetup
{
public:
    static const QString kScriptFile; // "JovServer.sql"
    // The tables in the order created.
    static const QStringList& tables();

    // The quote table exists.
    static bool tablesExist(Connection& server);
    // Runs the schema file; missing tables are created and the system row is added when the
    // database has none. Throws jov::Error; the database is then as it was.
    static void createTables(Connection& server, const QString& scriptPath);
    // Drops the six tables in one transaction. Throws jov::Error.
    static void removeTables(Connection& server);
    // JobSystem.Version, 0 when unreadable.
    static int version(Connection& server);
    // The schema file's text, for the notes box; empty when it cannot be read.
    static QString scriptText(const QString& scriptPath);
    // What an administrator does on the server before the set-up.
    static QString instructions();
};

} // namespace jov
