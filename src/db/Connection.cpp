/*
 * Opens and runs one database connection on a SQLite file or a PostgreSQL server, as
 * ConnectionInfo chooses. open registers a Qt SQL connection under a per-object name, takes the
 * raw engine handle out of the driver and sets the session up. execute and scalar then go straight
 * to SqliteEngine or PgEngine with that handle, while the Qt connection only keeps it alive.
 * begin, commit and rollback keep a depth counter so nested callers share one engine transaction.
 * Closing drops cached statements, then the handles, then the Qt registration.
 */
#include "db/Connection.h"

#include "base/FileAccess.h"
#include "db/PgEngine.h"
#include "db/PgStatementCache.h"
#include "db/SqliteEngine.h"
#include "db/SqliteStatementCache.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace jov {

namespace {

// Numbers every Connection so that two objects with the same name still get distinct Qt connection
// names.
QAtomicInt connectionCounter;

const char* kSqliteDriver = "QSQLITE";
const char* kPgDriver = "QPSQL";

// typeNames: the names the driver's handle type may carry ("PGconn*" is also "pg_conn*").
template <typename Handle>
Handle* driverHandle(const QString& qtName, std::initializer_list<const char*> typeNames)
{
    // false: the connection is looked up without being opened.
    const QSqlDatabase db = QSqlDatabase::database(qtName, false);
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid())
        return nullptr;
    bool known = false;
    for (const char* name : typeNames)
        known = known || qstrcmp(v.typeName(), name) == 0;
    if (!known)
        return nullptr;
    // The variant stores the handle pointer itself, so its data is read as a Handle*.
    return *static_cast<Handle* const*>(v.constData());
}

// A file URI that SQLite reads back to exactly this path ("?", "#" and "%" in names included).
QString sqliteUri(const QString& path, bool readOnly)
{
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString uri = QStringLiteral("file://");
    if (!absolute.startsWith(QLatin1Char('/')))
        uri += QLatin1Char('/'); // a drive letter
    uri += QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/:"));
    uri += readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw");
    return uri;
}

} // namespace

bool Connection::isLegacyAccessFile(const QString& path)
{
    // Legacy Access files carry their engine's name at byte 4.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Nineteen bytes cover the 4-byte lead-in plus the 15-character engine name; a shorter file is
    // never taken as one.
    const QByteArray head = f.read(19);
    return head.size() == 19 && (head.mid(4) == "Standard Jet DB" || head.mid(4) == "Standard ACE DB");
}

QString Connection::legacyAccessText(const QString& path)
{
    return QStringLiteral("\"%1\" is a Microsoft Access database file. This program cannot open it "
                          "as a quote file.")
        .arg(QDir::toNativeSeparators(path));
}

ConnectionInfo ConnectionInfo::sqliteFile(const QString& path, bool readOnly)
{
    ConnectionInfo info;
    info.engine = Engine::Sqlite;
    info.filePath = path;
    info.readOnly = readOnly;
    return info;
}

ConnectionInfo ConnectionInfo::postgres(const QString& server, const QString& database, const QString& user,
                                        const QString& password)
{
    ConnectionInfo info;
    info.engine = Engine::Postgres;
    const QString s = server.trimmed();
    // "host", "host:port", "[v6 address]:port"; a bare v6 address has more than one colon.
    QString host = s;
    QString port;
    // E.g. "db1:5433" gives host db1 and port 5433, "[::1]:5432" gives host ::1 and port 5432, and
    // "fe80::1" is kept whole as the host with no port.
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        host = close > 0 ? s.mid(1, close - 1) : s;
        if (close > 0 && s.mid(close + 1).startsWith(QLatin1Char(':')))
            port = s.mid(close + 2);
    } else if (s.count(QLatin1Char(':')) == 1) {
        host = s.section(QLatin1Char(':'), 0, 0);
        port = s.section(QLatin1Char(':'), 1);
    }
    info.host = host;
    bool ok = false;
    const int number = port.toInt(&ok);
    // A missing, non-numeric or non-positive port leaves info.port at its default.
    if (ok && number > 0)
        info.port = number;
    info.database = database;
    info.user = user;
    info.password = password;
    return info;
}

QString ConnectionInfo::describe() const
{
    if (engine == Engine::Sqlite)
        return QStringLiteral("file %1%2")
            .arg(QDir::toNativeSeparators(filePath), readOnly ? QStringLiteral(" (read only)") : QString());
    // The password never enters this text, so it can go into error messages.
    return QStringLiteral("server %1:%2, database %3, user %4").arg(host).arg(port).arg(database, user);
}

bool ConnectionInfo::sameTarget(const ConnectionInfo& other) const
{
    if (engine != other.engine)
        return false;
    if (engine == Engine::Sqlite)
        return QFileInfo(filePath).absoluteFilePath() == QFileInfo(other.filePath).absoluteFilePath() &&
               readOnly == other.readOnly;
    // The password is not compared: the same host, port, database and user count as one target,
    // and host names match without regard to case.
    return host.compare(other.host, Qt::CaseInsensitive) == 0 && port == other.port &&
           database == other.database && user == other.user;
}

Connection::Connection(const QString& name)
    : m_name(name),
      m_qtName(QStringLiteral("jov-%1-%2").arg(name).arg(connectionCounter.fetchAndAddRelaxed(1) + 1)),
      m_sqliteStatements(std::make_unique<SqliteStatementCache>()),
      m_pgStatements(std::make_unique<PgStatementCache>())
{
}

Connection::~Connection()
{
    close();
}

void Connection::setInfo(const ConnectionInfo& info)
{
    // Closing first means a changed target never runs on a handle opened for the old one.
    close();
    m_info = info;
    m_dialect = Dialect(info.engine);
}

bool Connection::isOpen() const
{
    if (m_sqlite)
        return true;
    // A PostgreSQL handle whose server link dropped counts as closed, so open reconnects it; a
    // SQLite handle counts as open as long as it exists.
    return m_pg && PQstatus(m_pg) == CONNECTION_OK;
}

void Connection::open()
{
    if (isOpen())
        return;
    // Drops a dead PostgreSQL handle and resets the transaction depth before the fresh open.
    close();
    if (m_info.engine == Engine::Sqlite)
        openSqlite();
    else
        openPostgres();
}

void Connection::openSqlite()
{
    const QString path = m_info.filePath;
    {
        // The local QSqlDatabase lives only in this block and is emptied before each
        // removeDatabase, since Qt expects every copy of a connection to be gone before it is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kSqliteDriver), m_qtName);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            throw Error(ErrorKind::General, QStringLiteral("The database driver QSQLITE is not installed."));
        }
        db.setDatabaseName(sqliteUri(path, m_info.readOnly));
        QString options =
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_info.busyTimeoutMs);
        if (m_info.readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            bool ok = false;
            const int code = e.nativeErrorCode().toInt(&ok);
            // A native code that is not a number falls back to SQLITE_CANTOPEN, so the error still
            // maps through SqliteEngine.
            throw SqliteEngine::error(ok ? code : SQLITE_CANTOPEN,
                                      e.databaseText().isEmpty() ? e.text() : e.databaseText(), QString(),
                                      QDir::toNativeSeparators(path));
        }
    }
    m_sqlite = driverHandle<sqlite3>(m_qtName, {"sqlite3*"});
    if (!m_sqlite) {
        closeHandles();
        throw Error(ErrorKind::General, QStringLiteral("The SQLite driver gave no handle."));
    }
    // A misspelt "Column" must fail as a missing column, not read back as the text "Column".
    sqlite3_db_config(m_sqlite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // The open itself reads nothing: the first statement shows whether this is a database.
    const QString check = QStringLiteral("SELECT count(*) FROM sqlite_master");
    try {
        SqliteEngine::scalar(*this, check, {});
        if (!m_info.readOnly) {
            // Writing needs the file and, for the journal beside it, its folder.
            const QFileInfo file(path);
            // sqlite3_db_readonly returns 1 when the engine itself could only open the file read
            // only.
            if (sqlite3_db_readonly(m_sqlite, "main") == 1 ||
                !FileAccess::writable(file.absoluteFilePath()) || !FileAccess::writable(file.absolutePath()))
                throw Error(ErrorKind::DiskOrNetwork,
                            QStringLiteral("%1: the file cannot be opened for writing.")
                                .arg(QDir::toNativeSeparators(path)));
            // A rollback journal beside the file: several computers share it over the network.
            SqliteEngine::scalar(*this, QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        }
    } catch (const Error& e) {
        closeHandles();
        // A Corrupt error on a file that starts like an Access database is reported with
        // legacyAccessText instead.
        if (e.kind() == ErrorKind::Corrupt && isLegacyAccessFile(path))
            throw Error(ErrorKind::General, legacyAccessText(path));
        throw;
    }
}

void Connection::openPostgres()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kPgDriver), m_qtName);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            throw Error(ErrorKind::General, QStringLiteral("The database driver QPSQL is not installed."));
        }
        db.setHostName(m_info.host);
        db.setPort(m_info.port);
        db.setDatabaseName(m_info.database);
        db.setUserName(m_info.user);
        db.setPassword(m_info.password);
        static const QStringList kSslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                           QStringLiteral("prefer"),    QStringLiteral("require"),
                                           QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        const QString sslMode = m_info.sslMode.trimmed().toLower();
        // The mode is trimmed and lower-cased first; anything outside this list is refused before
        // any connection attempt.
        if (!kSslModes.contains(sslMode)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            throw Error(ErrorKind::General,
                        QStringLiteral("%1: the SslMode \"%2\" is not one of %3.")
                            .arg(m_info.describe(), m_info.sslMode, kSslModes.join(QStringLiteral(", "))));
        }
        // qMax turns a timeout of zero or less into one second.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;client_encoding=UTF8;sslmode=%2")
                                 .arg(qMax(1, m_info.connectTimeoutSeconds))
                                 .arg(sslMode));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            // redact masks any occurrence of the password before the text goes into the error.
            const QString message =
                redact(e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
            // A refused login or a missing database is no interruption of the connection.
            const bool refused = message.contains(QLatin1String("authentication"), Qt::CaseInsensitive) ||
                                 message.contains(QLatin1String("does not exist"), Qt::CaseInsensitive) ||
                                 message.contains(QLatin1String("no password"), Qt::CaseInsensitive);
            // Every other failed open is reported as ConnectionLost.
            throw Error(refused ? ErrorKind::General : ErrorKind::ConnectionLost,
                        QStringLiteral("%1: %2").arg(m_info.describe(), message));
        }
    }
    m_pg = driverHandle<pg_conn>(m_qtName, {"PGconn*", "pg_conn*"});
    if (!m_pg) {
        closeHandles();
        throw Error(ErrorKind::General, QStringLiteral("The PostgreSQL driver gave no handle."));
    }
    try {
        // Timestamps are wall time of the office (the driver sets the session to UTC), dates
        // read back as ISO text, and a row lock is waited for as long as a file lock would be.
        PgEngine::scalar(*this,
                         QStringLiteral("SELECT set_config('DateStyle', 'ISO, YMD', false), "
                                        "set_config('lock_timeout', ?, false)"),
                         {QString::number(m_info.busyTimeoutMs)});
        // An empty zone id skips the step and keeps the session's zone.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        if (!zone.isEmpty()) {
            try {
                PgEngine::scalar(*this, QStringLiteral("SELECT set_config('TimeZone', ?, false)"),
                                 {QString::fromUtf8(zone)});
            } catch (const Error&) {
                // The server does not know this zone name: keep its own.
                PgEngine::execute(*this, QStringLiteral("RESET TIME ZONE"), {});
            }
        }
    } catch (...) {
        // A failure anywhere in the setup leaves no half-configured handle behind.
        closeHandles();
        throw;
    }
}

void Connection::closeHandles()
{
    // Finalized before the handle closes: SQLite refuses to close a handle with live statements.
    m_sqliteStatements->clear();
    m_pgStatements->clear();
    // The raw pointers are cleared before the Qt connection that owns them closes, so isOpen turns
    // false.
    m_sqlite = nullptr;
    m_pg = nullptr;
    {
        // Scoped like the open paths, so this copy is released before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
}

void Connection::close()
{
    // Closing ends any transaction, so the depth restarts at zero for the next open.
    m_transactionDepth = 0;
    m_transactionAborted = false;
    closeHandles();
}

sqlite3* Connection::sqliteHandle() const
{
    return m_sqlite;
}

pg_conn* Connection::pgHandle() const
{
    return m_pg;
}

QString Connection::redact(const QString& text) const
{
    // An empty password is never searched for; every occurrence of a set one becomes ***, e.g.
    // "password abc failed" with password abc reads "password *** failed".
    if (m_info.password.isEmpty() || !text.contains(m_info.password))
        return text;
    QString out = text;
    out.replace(m_info.password, QStringLiteral("***"));
    return out;
}

void Connection::raiseEngineError(const QString& statement, int code) const
{
    if (m_sqlite) {
        // A code of 0 means the caller has none, and the extended code of the handle's last error
        // is used.
        const int c = code ? code : sqlite3_extended_errcode(m_sqlite);
        throw SqliteEngine::error(c, QString::fromUtf8(sqlite3_errmsg(m_sqlite)), statement,
                                  QDir::toNativeSeparators(m_info.filePath));
    }
    if (m_pg)
        throw PgEngine::error(*this, nullptr, statement);
    // Neither handle is set: the error names the statement with the password masked.
    throw Error(ErrorKind::General, QStringLiteral("The connection is not open."), redact(statement));
}

namespace {
// [[noreturn]] lets execute and scalar end on this call without a return statement.
[[noreturn]] void notOpen(const QString& sql)
{
    throw Error(ErrorKind::General, QStringLiteral("The connection is not open."), sql);
}
} // namespace

int Connection::execute(const QString& sql, const QVariantList& params)
{
    if (m_sqlite) {
        // The engine rolls a transaction back by itself after some failures; writing on in
        // autocommit would store half of what the caller meant as one step.
        if (m_transactionDepth > 0 && sqlite3_get_autocommit(m_sqlite))
            throw Error(ErrorKind::General, QStringLiteral("The transaction was rolled back."), sql);
        return SqliteEngine::execute(*this, sql, params);
    }
    if (m_pg)
        return PgEngine::execute(*this, sql, params);
    notOpen(redact(sql));
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    if (m_sqlite)
        return SqliteEngine::scalar(*this, sql, params);
    if (m_pg)
        return PgEngine::scalar(*this, sql, params);
    notOpen(redact(sql));
}

bool Connection::hasTable(const QString& table)
{
    // Tables and views both count, matched without regard to case; e.g. hasTable("jobheader")
    // finds JobHeader.
    if (m_info.engine == Engine::Sqlite)
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                                     "AND lower(name) = lower(?)"),
                      {table})
                   .toLongLong() > 0;
    // current_schemas(false) limits the search to the schemas on the session's search path,
    // leaving out the implicit system ones.
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE lower(table_name) = "
                                 "lower(?) AND table_schema = ANY (current_schemas(false))"),
                  {table})
               .toLongLong() > 0;
}

bool Connection::hasColumn(const QString& table, const QString& column)
{
    if (m_info.engine == Engine::Sqlite) {
        // pragma_table_info wants the exact name; find it without regard to case first.
        const QVariant name = scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', "
                                                    "'view') AND lower(name) = lower(?)"),
                                     {table});
        // An invalid value means no table or view had the name.
        if (!name.isValid())
            return false;
        return scalar(
                   QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE lower(name) = lower(?)"),
                   {name, column})
                   .toLongLong() > 0;
    }
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE lower(table_name) = "
                                 "lower(?) AND lower(column_name) = lower(?) AND table_schema = ANY "
                                 "(current_schemas(false))"),
                  {table, column})
               .toLongLong() > 0;
}

void Connection::begin()
{
    // Only the outermost level talks to the engine; e.g. two calls to begin give depth 2 and one
    // BEGIN, and only the second commit sends COMMIT.
    if (m_transactionDepth == 0) {
        // BEGIN IMMEDIATE takes the write lock at the start, so a lock held elsewhere makes begin
        // wait out the busy timeout and fail here rather than at a later write.
        if (m_info.engine == Engine::Sqlite)
            execute(QStringLiteral("BEGIN IMMEDIATE"));
        else
            execute(QStringLiteral("BEGIN"));
        // A fresh transaction starts with no inner rollback recorded.
        m_transactionAborted = false;
    }
    ++m_transactionDepth;
}

void Connection::commit()
{
    // A commit with no matching begin is an error rather than a silent no-op.
    if (m_transactionDepth == 0)
        throw Error(ErrorKind::General, QStringLiteral("There is no transaction to commit."));
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return;
    }
    // An inner rollback earlier in this transaction turns the outermost commit into a ROLLBACK
    // followed by an error, so the caller learns that nothing was stored.
    if (m_transactionAborted) {
        m_transactionDepth = 0;
        m_transactionAborted = false;
        if (isOpen())
            execute(QStringLiteral("ROLLBACK"));
        throw Error(ErrorKind::General, QStringLiteral("The transaction was rolled back."));
    }
    if (m_sqlite && sqlite3_get_autocommit(m_sqlite)) {
        // The engine already rolled it back after a failure.
        m_transactionDepth = 0;
        throw Error(ErrorKind::General, QStringLiteral("The transaction was rolled back."));
    }
    execute(QStringLiteral("COMMIT")); // a failure keeps the transaction for the caller's rollback
    // Reached only after COMMIT succeeded.
    m_transactionDepth = 0;
}

void Connection::rollback()
{
    // Extra rollbacks, e.g. after commit already ended the transaction, do nothing.
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0) {
        // Inner levels cannot undo only their own part: the whole transaction ends in a rollback.
        m_transactionAborted = true;
        return;
    }
    m_transactionAborted = false;
    // Goes to the engine directly; on SQLite, ROLLBACK is sent only while the engine still has a
    // transaction open, since it may already have rolled back by itself.
    if (m_sqlite) {
        if (!sqlite3_get_autocommit(m_sqlite))
            SqliteEngine::execute(*this, QStringLiteral("ROLLBACK"), {});
    } else if (m_pg) {
        PgEngine::execute(*this, QStringLiteral("ROLLBACK"), {});
    }
}

} // namespace jov
