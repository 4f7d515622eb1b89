#pragma once

// Databases for tests.
//
//   class MyTest : public jov::test::DbTest {};
//   TEST_P(MyTest, Something) { db().execute(...); auto other = secondConnection(); ... }
//   JOV_INSTANTIATE_DB_TEST(MyTest);   // runs every TEST_P on SQLite and on PostgreSQL
//   JOV_INSTANTIATE_SERVER_DB_TEST(MyServerTest); // on PostgreSQL only (what a file cannot do)
//
// Each test gets a fresh quote database: on SQLite a copy of the built "JovInit.mdb" in a
// temporary folder, on PostgreSQL a new database with a random name on the test server
// (JOV_TEST_PGHOST, JOV_TEST_PGPORT, JOV_TEST_PGUSER, JOV_TEST_PGPASSWORD), loaded with
// schema/postgres/JovServer.sql and dropped afterwards. Without the server variables the
// PostgreSQL cases are skipped, unless JOV_TEST_PG_REQUIRED=1: then they fail.
//
// ScratchDatabase makes such databases outside the fixture too (other schema files, several
// databases in one test), and makeSqliteFile()/copyInstallationFile() make SQLite files.

#include "db/Connection.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace jov::test {

// The built program folder (installation files such as "JovInit.mdb") and the source tree.
QString programDir();
QString sourceDir();

// Copies an installation file of the program folder ("JovInit.mdb", "LocationsInit.mdb",
// "Holidays.mdb", ...) to target.
void copyInstallationFile(const QString& fileName, const QString& target);
// Makes a SQLite file from a schema file: a path, or a name in schema/sqlite ("Accounts.sql").
void makeSqliteFile(const QString& schema, const QString& target);

// The PostgreSQL server of the test environment.
struct PgServer
{
    QString host;
    int port = 5432;
    QString user;
    QString password;

    static std::optional<PgServer> fromEnvironment();
    static bool required(); // JOV_TEST_PG_REQUIRED=1
};

// A database that lives as long as this object.
class ScratchDatabase
{
public:
    // A SQLite file in its own temporary folder, copied from an installation file.
    static std::unique_ptr<ScratchDatabase>
    sqliteCopy(const QString& installationFile = QStringLiteral("JovInit.mdb"),
               const QString& fileName = QStringLiteral("JOV.mdb"));
    // A SQLite file made from a schema file (see makeSqliteFile).
    static std::unique_ptr<ScratchDatabase> sqliteFromSchema(const QString& schema, const QString& fileName);
    // A new database on the server, loaded with a script (default: the quote database).
    static std::unique_ptr<ScratchDatabase> postgres(const PgServer& server,
                                                     const QString& scriptPath = QString());

    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const ConnectionInfo& info() const { return m_info; }
    // SQLite: the folder holding the file.
    QString folder() const { return m_dir ? m_dir->path() : QString(); }
    // A new, open connection to the database.
    std::unique_ptr<Connection> connect(const QString& name = QString()) const;

private:
    ScratchDatabase() = default;
    ConnectionInfo m_info;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<PgServer> m_server;
};

// Base of the tests that run on both engines; the parameter is the engine.
class DbTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    Engine engine() const { return GetParam(); }
    bool isServer() const { return GetParam() == Engine::Postgres; }
    // The test's open connection to its fresh quote database.
    Connection& db() { return *m_db; }
    // Another open connection to the same database (as another user would have).
    std::unique_ptr<Connection> secondConnection(const QString& name = QString()) const;
    const ConnectionInfo& info() const { return m_scratch->info(); }
    ScratchDatabase& scratch() { return *m_scratch; }
    // A temporary folder for the test's own files, on both engines.
    QString tempDir() const { return m_temp.path(); }
    // The system table's name on this engine ("System" or "JobSystem").
    QString systemTable() const;

private:
    QTemporaryDir m_temp;
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<Connection> m_db;
};

std::string engineName(const ::testing::TestParamInfo<Engine>& info);

} // namespace jov::test

#define JOV_INSTANTIATE_DB_TEST(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(::jov::Engine::Sqlite, ::jov::Engine::Postgres),   \
                             ::jov::test::engineName)

#define JOV_INSTANTIATE_SERVER_DB_TEST(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(::jov::Engine::Postgres), ::jov::test::engineName)
