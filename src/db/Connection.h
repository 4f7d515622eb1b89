#pragma once

#include "base/Error.h"
#include "db/Dialect.h"

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct pg_conn;

namespace jov {

class PgStatementCache;
class SqliteStatementCache;

// Where a connection goes. Built field by field (never by pasting values into one string),
// so a ";" or "=" in a location's values cannot add attributes.
struct ConnectionInfo
{
    Engine engine = Engine::Sqlite;
    // SQLite
    QString filePath;
    bool readOnly = false;
    // How long a statement waits for another program's lock before it fails as Locked.
    int busyTimeoutMs = 8000;
    // PostgreSQL
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int connectTimeoutSeconds = 5;
    // libpq's sslmode: disable, allow, prefer, require, verify-ca or verify-full. Any other
    // value refuses to connect rather than falling back to less protection.
    QString sslMode = QStringLiteral("prefer");

    static ConnectionInfo sqliteFile(const QString& path, bool readOnly = false);
    // server is "host" or "host:port".
    static ConnectionInfo postgres(const QString& server, const QString& database, const QString& user,
                                   const QString& password);

    // For messages and logs: never contains the password.
    QString describe() const;
    bool sameTarget(const ConnectionInfo& other) const;
};

// One open database. Owns a QtSql connection; statements run through the engine's own API
// (the sqlite3 handle or the libpq connection behind the QtSql driver), which is several times
// faster than QSqlQuery for the row counts the grid reads.
//
// Parameters: "?" marks a bound parameter in every statement, on both engines. Values bind as
// null (invalid or null QVariant), yes/no (bool), numbers, dates (QDateTime, QDate; stored as
// "YYYY-MM-DD HH:MM:SS" wall time in a file, as timestamp on the server), texts (UTF-8) and
// QByteArray (blob). On the server a parameter takes the type of its place, so 1 suits a
// yes/no column as well as a number, but a fraction bound to an integer column fails there.
// Errors are jov::Error with the statement in progress; no error text ever holds the password.
class Connection
{
public:
    explicit Connection(const QString& name = QString());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return m_name; }
    void setInfo(const ConnectionInfo& info); // closes an open connection first
    const ConnectionInfo& info() const { return m_info; }
    Engine engine() const { return m_info.engine; }
    const Dialect& dialect() const { return m_dialect; }

    // Opens; on failure the connection stays closed and a jov::Error is thrown whose kind
    // says why (missing file or folder: DiskOrNetwork, not a database: Corrupt, locked: Locked,
    // server unreachable: ConnectionLost, ...). A file is never created by opening it.
    // Opening an open connection does nothing (a server connection that was lost reconnects).
    void open();
    void close();
    // False also when the server connection was lost.
    bool isOpen() const;

    // Runs a statement without result rows; "?" marks a bound parameter. Returns the number
    // of rows changed. Several statements separated by ";" run in turn (the parameters are
    // taken in order). Errors are thrown as jov::Error carrying the statement.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a statement and returns the first column of the first row (null when no row).
    // Also reads back a new key: "INSERT ... RETURNING \"ID\"" works on both engines.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // True when the table exists; column too when given (names compared without case).
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);

    // Transactions nest by count: only the outermost commit() commits. A rollback() at any
    // depth rolls the whole transaction back; a later commit() of an outer level then throws
    // instead of pretending success. A file takes its write lock at begin() (BEGIN IMMEDIATE).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Engine handles for the dataset reader (null when closed or of the other engine).
    sqlite3* sqliteHandle() const;
    pg_conn* pgHandle() const;
    // The statements kept prepared on the open handle; emptied when the connection closes.
    SqliteStatementCache& sqliteStatements() const { return *m_sqliteStatements; }
    PgStatementCache& pgStatements() const { return *m_pgStatements; }

    // Raises the error for the engine's last failure; used by the dataset. code is the
    // SQLite result code of the failed call (0: ask the handle).
    [[noreturn]] void raiseEngineError(const QString& statement, int code = 0) const;
    // A file of the legacy Access engine (its signature), and what the user is told of one.
    static bool isLegacyAccessFile(const QString& path);
    static QString legacyAccessText(const QString& path);

    // Removes the password from a text before it reaches a message or log.
    QString redact(const QString& text) const;

private:
    void openSqlite();
    void openPostgres();
    void closeHandles();

    QString m_name;
    QString m_qtName;
    ConnectionInfo m_info;
    Dialect m_dialect{Engine::Sqlite};
    int m_transactionDepth = 0;
    bool m_transactionAborted = false;
    sqlite3* m_sqlite = nullptr;
    pg_conn* m_pg = nullptr;
    std::unique_ptr<SqliteStatementCache> m_sqliteStatements;
    std::unique_ptr<PgStatementCache> m_pgStatements;
};

// Rolls back unless committed. Every multi-row write (upgrade, merge, purge, import) uses one.
class Transaction
{
public:
    explicit Transaction(Connection& c) : m_c(c) { m_c.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_c.commit();
        m_done = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_c;
    bool m_done = false;
};

} // namespace jov
