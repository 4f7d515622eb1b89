/*
 * Keeps the change counter shared by every client in the database's system table. increment adds
 * one with a single UPDATE and then returns the value from read.
 */
#include "data/ChangeCounter.h"

#include "db/Connection.h"
#include "db/Dialect.h"

namespace jov {

qint64 ChangeCounter::increment(Connection& connection)
{
    const QString table = Dialect::quote(connection.dialect().systemTable());
    connection.execute(QStringLiteral("UPDATE ") + table +
                       QStringLiteral(" SET \"ChangeCnt\" = COALESCE(\"ChangeCnt\", 0) + 1"));
    return read(connection);
}

qint64 ChangeCounter::read(Connection& connection)
{
    const QString table = Dialect::quote(connection.dialect().systemTable());
    return connection.scalar(QStringLiteral("SELECT MAX(\"ChangeCnt\") FROM ") + table).toLongLong();
}

} // namespace jov
