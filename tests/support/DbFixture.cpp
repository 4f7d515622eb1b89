/*
 * Makes scratch databases for tests and the fixture that gives each parameterized test one. SQLite
 * databases are files copied from the program folder or built from a schema script inside a
 * temporary folder that disappears with the object. PostgreSQL databases are created under a
 * random name through a separate libpq connection, loaded with a script, and dropped in the
 * destructor. DbTest::SetUp picks the engine from the test parameter, skips or fails PostgreSQL
 * cases when the server variables are absent, and opens the test's connection. TearDown releases
 * that connection before the database.
 */
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>

namespace jov::test {

namespace {

// A plain libpq connection for the fixture's own work (creating and dropping databases), so
// the fixture does not rest on the code under test.
struct PgAdmin
{
    PGconn* conn = nullptr;
    // Connection keys and values are parallel arrays ended by nullptr. The QByteArrays must
    // outlive PQconnectdbParams because the arrays only point into them.
    PgAdmin(const PgServer& s, const QString& database)
    {
        const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), user = s.user.toUtf8(),
                         password = s.password.toUtf8(), db = database.toUtf8();
        const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
        const char* values[] = {
            host.constData(), port.constData(), user.constData(), password.constData(), db.constData(), "10",
            nullptr};
        // With expand_dbname 0, the dbname value is taken as a plain database name, not parsed as
        // a connection string. Connecting gives up after 10 seconds.
        conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(conn) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot reach the PostgreSQL test server: ") +
                                     PQerrorMessage(conn));
    }
    ~PgAdmin() { PQfinish(conn); }
    // PQexec accepts a whole multi-statement script in one call, which is how schema files are
    // loaded. Any status other than command, rows or empty query throws with the server's message.
    void run(const QByteArray& sql)
    {
        PGresult* r = PQexec(conn, sql.constData());
        const ExecStatusType status = PQresultStatus(r);
        const std::string message = PQresultErrorMessage(r);
        // The message is copied before PQclear frees the result that owns it.
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            throw std::runtime_error("PostgreSQL: " + message);
    }
};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

} // namespace

QString programDir()
{
    return QString::fromUtf8(JOV_TEST_PROGRAM_DIR);
}

QString sourceDir()
{
    return QString::fromUtf8(JOV_TEST_SOURCE_DIR);
}

void copyInstallationFile(const QString& fileName, const QString& target)
{
    const QString source = programDir() + QLatin1Char('/') + fileName;
    // QFile::copy does not overwrite an existing file, so any old target is removed first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error("cannot copy " + source.toStdString() + " to " + target.toStdString());
    // The copy keeps the source's permissions, and an installation file may be read-only. Owner
    // write is added so tests can change the database.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
}

void makeSqliteFile(const QString& schema, const QString& target)
{
    // A relative schema name resolves against schema/sqlite in the source tree, e.g.
    // "Accounts.sql".
    const QString path =
        QFileInfo(schema).isAbsolute() ? schema : sourceDir() + QStringLiteral("/schema/sqlite/") + schema;
    const QByteArray sql = readFile(path);
    // Removing the target makes sqlite3_open create an empty file instead of running the schema
    // over an old database.
    QFile::remove(target);
    sqlite3* db = nullptr;
    if (sqlite3_open(target.toUtf8().constData(), &db) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, so the handle is closed before
        // throwing.
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + target.toStdString());
    }
    char* error = nullptr;
    // sqlite3_exec runs every statement of the script in turn and stops at the first error.
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free releases it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(path.toStdString() + ": " + message);
}

// Returns no server unless both host and user are set. The port stays 5432 unless JOV_TEST_PGPORT
// parses as an integer.
std::optional<PgServer> PgServer::fromEnvironment()
{
    PgServer s;
    s.host = qEnvironmentVariable("JOV_TEST_PGHOST");
    s.user = qEnvironmentVariable("JOV_TEST_PGUSER");
    s.password = qEnvironmentVariable("JOV_TEST_PGPASSWORD");
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("JOV_TEST_PGPORT", &ok);
    if (ok)
        s.port = port;
    if (s.host.isEmpty() || s.user.isEmpty())
        return std::nullopt;
    return s;
}

bool PgServer::required()
{
    // Only the exact value "1" makes a missing server a failure instead of a skip.
    return qEnvironmentVariable("JOV_TEST_PG_REQUIRED") == QLatin1String("1");
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::sqliteCopy(const QString& installationFile,
                                                             const QString& fileName)
{
    // The temporary folder is owned by the object, so the SQLite file is deleted when the
    // ScratchDatabase is destroyed.
    std::unique_ptr<ScratchDatabase> s(new ScratchDatabase);
    s->m_dir = std::make_unique<QTemporaryDir>();
    const QString path = s->m_dir->filePath(fileName);
    copyInstallationFile(installationFile, path);
    s->m_info = ConnectionInfo::sqliteFile(path);
    return s;
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::sqliteFromSchema(const QString& schema,
                                                                   const QString& fileName)
{
    std::unique_ptr<ScratchDatabase> s(new ScratchDatabase);
    s->m_dir = std::make_unique<QTemporaryDir>();
    const QString path = s->m_dir->filePath(fileName);
    makeSqliteFile(schema, path);
    s->m_info = ConnectionInfo::sqliteFile(path);
    return s;
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::postgres(const PgServer& server, const QString& scriptPath)
{
    const QString script =
        scriptPath.isEmpty() ? sourceDir() + QStringLiteral("/schema/postgres/JovServer.sql") : scriptPath;
    const QByteArray sql = readFile(script);
    // The name is ours (letters and digits), never a value from outside.
    const QString name = QStringLiteral("jovtest_%1_%2")
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                             .arg(QCoreApplication::applicationPid());
    {
        // CREATE DATABASE runs from the postgres database. The scope closes this admin connection
        // before the new database is loaded.
        PgAdmin admin(server, QStringLiteral("postgres"));
        // Starting from template0 allows the UTF8 encoding whatever template1 uses.
        admin.run("CREATE DATABASE \"" + name.toLatin1() + "\" ENCODING 'UTF8' TEMPLATE template0");
    }
    std::unique_ptr<ScratchDatabase> s(new ScratchDatabase);
    // m_server is set before the script runs, so if loading throws, destroying s still drops the
    // half-loaded database.
    s->m_server = server;
    s->m_info = ConnectionInfo::postgres(server.host + QLatin1Char(':') + QString::number(server.port), name,
                                         server.user, server.password);
    // A temporary admin connection to the new database runs the whole script and closes at the end
    // of the statement.
    PgAdmin(server, name).run(sql);
    return s;
}

ScratchDatabase::~ScratchDatabase()
{
    // Only PostgreSQL scratch databases have a server; SQLite files go with their temporary
    // folder.
    if (!m_server)
        return;
    try {
        PgAdmin admin(*m_server, QStringLiteral("postgres"));
        // WITH (FORCE) ends sessions still connected, which would otherwise block the drop.
        admin.run("DROP DATABASE IF EXISTS \"" + m_info.database.toLatin1() + "\" WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "dropping the scratch database failed: " << e.what();
    }
}

std::unique_ptr<Connection> ScratchDatabase::connect(const QString& name) const
{
    auto c = std::make_unique<Connection>(name);
    c->setInfo(m_info);
    c->open();
    return c;
}

void DbTest::SetUp()
{
    ASSERT_TRUE(m_temp.isValid());
    // Each test gets its own temporary folder, which must exist before anything else runs.
    if (!isServer()) {
        m_scratch = ScratchDatabase::sqliteCopy();
    } else {
        const std::optional<PgServer> server = PgServer::fromEnvironment();
        if (!server) {
            // GTEST_FAIL and GTEST_SKIP both return from SetUp, so a missing server never reaches
            // postgres().
            if (PgServer::required())
                GTEST_FAIL() << "JOV_TEST_PG_REQUIRED=1 but JOV_TEST_PGHOST/JOV_TEST_PGUSER are not set";
            GTEST_SKIP() << "no PostgreSQL test server (JOV_TEST_PGHOST/PGPORT/PGUSER/PGPASSWORD)";
        }
        m_scratch = ScratchDatabase::postgres(*server);
    }
    m_db = m_scratch->connect(QStringLiteral("test"));
}

void DbTest::TearDown()
{
    // The test's connection is closed before the scratch database goes, so the file or server
    // database is no longer in use when it is removed or dropped.
    m_db.reset();
    m_scratch.reset();
}

std::unique_ptr<Connection> DbTest::secondConnection(const QString& name) const
{
    // An empty name becomes "second", so it does not share the name "test" of the fixture's own
    // connection.
    return m_scratch->connect(name.isEmpty() ? QStringLiteral("second") : name);
}

QString DbTest::systemTable() const
{
    return Dialect(GetParam()).systemTable();
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    // Gives the parameter names shown after the suite name, e.g. Db/MyTest.Something/Sqlite.
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

} // namespace jov::test
