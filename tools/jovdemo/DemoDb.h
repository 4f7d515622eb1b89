#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace jov::demo {

struct ServerLogin
{
    QString server; // "host" or "host:port"
    QString user;
    QString password;
    QString database = QStringLiteral("jovdemo");
};

// One QtSql connection owned for a scope: closed and unregistered when it goes. Statements
// take their values as bound parameters; failures throw jov::Error with the statement.
class DemoDb
{
public:
    // An existing SQLite file (never created here: the templates are copied first).
    static DemoDb sqlite(const QString& path);
    static DemoDb postgres(const ServerLogin& login, const QString& database);

    DemoDb(DemoDb&& other) noexcept;
    DemoDb& operator=(DemoDb&&) = delete;
    DemoDb(const DemoDb&) = delete;
    ~DemoDb();

    QSqlDatabase& db() { return m_db; }
    bool isSqlite() const { return m_sqlite; }
    // What the connection goes to, for messages (never the password).
    const QString& target() const { return m_target; }

    void exec(const QString& sql, const QVariantList& params = {});
    // A statement without values that cannot be prepared (CREATE DATABASE, table definitions).
    void run(const QString& sql);
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    void begin();
    void commit();
    void rollback();

private:
    DemoDb(const QString& driver, bool sqlite, const QString& target);
    void open();
    QSqlQuery query(const QString& sql, const QVariantList& params); // prepared, bound and run

    QString m_name;
    QSqlDatabase m_db;
    bool m_sqlite = false;
    QString m_target;
};

// "host:port" split for QtSql; port 5432 when none is given.
void splitServer(const QString& server, QString* host, int* port);

} // namespace jov::demo
