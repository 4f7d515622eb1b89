/*
 * Holds the SQL for the SalesPeople table: the list query, the lookup of an address by name, the
 * insertion of a placeholder row and deletion by ID. It also sets a change stamp that other
 * computers can check.
 */
#include "mail/Salespeople.h"

#include "base/Clock.h"
#include "db/Connection.h"

namespace jov {

QString Salespeople::statement()
{
    return QStringLiteral("SELECT * FROM \"SalesPeople\" ORDER BY \"Salesperson\"");
}

QString Salespeople::lookup(Connection& connection, const QString& name)
{
    // An empty name returns at once, without a query.
    if (name.isEmpty())
        return {};
    // Ordering by ID puts the lowest ID first when several rows share a name.
    const QVariant v = connection.scalar(
        QStringLiteral(
            "SELECT \"SalespersonEmail\" FROM \"SalesPeople\" WHERE \"Salesperson\"=? ORDER BY \"ID\""),
        {name});
    return v.isNull() ? QString() : v.toString().trimmed();
}

qint64 Salespeople::add(Connection& connection)
{
    return connection
        .scalar(QStringLiteral("INSERT INTO \"SalesPeople\" (\"Salesperson\") VALUES (?) RETURNING \"ID\""),
                {QStringLiteral("New")})
        .toLongLong();
}

void Salespeople::remove(Connection& connection, qint64 id)
{
    connection.execute(QStringLiteral("DELETE FROM \"SalesPeople\" WHERE \"ID\"=?"), {id});
}

void Salespeople::stampNamesChanged(Connection& connection)
{
    const QString table = connection.dialect().systemTable();
    // A database whose system table lacks this column is left alone. Otherwise every row of that
    // table gets the current time, since the statement has no WHERE clause.
    if (!connection.hasColumn(table, QStringLiteral("LastChangedSalesPersonNames")))
        return;
    connection.execute(QStringLiteral("UPDATE ") + Dialect::quote(table) +
                           QStringLiteral(" SET \"LastChangedSalesPersonNames\"=?"),
                       {Clock::now()});
}

QString Salespeople::removeQuestion(const QString& name)
{
    return QStringLiteral("Are you sure you want to remove: \"") + name +
           QStringLiteral("\" from the table?");
}

} // namespace jov
