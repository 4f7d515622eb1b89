/*
 * Wraps one QtSql connection per DemoDb. The private constructor registers the connection under a
 * unique name, and the sqlite and postgres factories configure and open it. The destructor closes
 * and unregisters it. Driver failures go through fail, which throws jov::Error with the target
 * and, where there is one, the SQL text.
 */
#include "DemoDb.h"

#include "base/Error.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace jov::demo {

namespace {

// addDatabase replaces any connection of the same name, so each DemoDb gets its own name from an
// atomic counter: jovdemo-0, jovdemo-1 and so on.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("jovdemo-%1").arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void fail(const QSqlError& error, const QString& what, const QString& statement = QString())
{
    throw Error(ErrorKind::General, what + QStringLiteral(": ") + error.text(), statement);
}

} // namespace

void splitServer(const QString& server, QString* host, int* port)
{
    // "db.local:6543" gives host db.local, port 6543. A non-numeric suffix, as in "db.local:x",
    // leaves the whole text as the host and the port at 5432. A colon at index 0 is not read as a
    // separator.
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int p = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
    *host = ok ? server.left(colon) : server;
    *port = ok ? p : 5432;
}

DemoDb::DemoDb(const QString& driver, bool sqlite, const QString& target)
    : m_name(nextConnectionName()), m_db(QSqlDatabase::addDatabase(driver, m_name)), m_sqlite(sqlite),
      m_target(target)
{
}

DemoDb::DemoDb(DemoDb&& other) noexcept
    : m_name(std::move(other.m_name)), m_db(std::move(other.m_db)), m_sqlite(other.m_sqlite),
      m_target(std::move(other.m_target))
{
    // The emptied name marks the moved-from object, whose destructor then does nothing, so only
    // one object removes the connection.
    other.m_name.clear();
}

DemoDb::~DemoDb()
{
    if (m_name.isEmpty())
        return;
    m_db.close();
    // The handle is dropped before removeDatabase, because a connection still referenced by a
    // QSqlDatabase stays in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

DemoDb DemoDb::sqlite(const QString& path)
{
    DemoDb d(QStringLiteral("QSQLITE"), true, path);
    // mode=rw: a missing file is an error, never an empty new database.
    d.m_db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
    // QSQLITE_OPEN_URI makes the driver read the file URL and its mode=rw query. The busy timeout
    // waits up to 5000 ms on a locked file.
    d.m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    d.open();
    return d;
}

DemoDb DemoDb::postgres(const ServerLogin& login, const QString& database)
{
    QString host;
    int port = 0;
    splitServer(login.server, &host, &port);
    DemoDb d(QStringLiteral("QPSQL"), false, login.server + QLatin1Char('/') + database);
    d.m_db.setHostName(host);
    d.m_db.setPort(port);
    d.m_db.setDatabaseName(database);
    d.m_db.setUserName(login.user);
    d.m_db.setPassword(login.password);
    d.m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    d.open();
    return d;
}

void DemoDb::open()
{
    if (!m_db.open())
        fail(m_db.lastError(), QStringLiteral("Cannot open ") + m_target);
}

QSqlQuery DemoDb::query(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        fail(q.lastError(), m_target, sql);
    // Values bind in list order to the positional placeholders.
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec())
        fail(q.lastError(), m_target, sql);
    return q;
}

void DemoDb::exec(const QString& sql, const QVariantList& params)
{
    query(sql, params);
}

void DemoDb::run(const QString& sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(q.lastError(), m_target, sql);
}

QVariant DemoDb::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = query(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void DemoDb::begin()
{
    if (!m_db.transaction())
        fail(m_db.lastError(), m_target);
}

void DemoDb::commit()
{
    if (!m_db.commit())
        fail(m_db.lastError(), m_target);
}

void DemoDb::rollback()
{
    // Failure is not checked, so this never throws and can run while another error is being
    // handled.
    m_db.rollback();
}

} // namespace jov::demo
