/*
 * Builds the SQL for the EmailStatus table and turns its rows into StatusSubscription values.
 * Conditions that differ between databases, such as a true flag or non-empty text, come from the
 * connection's Dialect; the rest is fixed SQL with double-quoted names. writeSendFlag() counts the
 * active rows with the same condition as activeStatement() and stores the answer in the system
 * table, where sendFlag() reads it back. The remaining helpers give the setup window its address
 * check and message texts.
 */
#include "mail/EmailStatusTable.h"

#include "db/Connection.h"
#include "db/Dataset.h"

namespace jov {

namespace {
// Column names are quoted before they reach the dialect's condition builders.
QString q(const char* name)
{
    return Dialect::quote(QLatin1String(name));
}
} // namespace

QString EmailStatusTable::allStatement()
{
    return QStringLiteral("SELECT * FROM \"EmailStatus\" ORDER BY \"Email\"");
}

QString EmailStatusTable::activeStatement(const Dialect& d)
{
    return QStringLiteral("SELECT * FROM \"EmailStatus\" WHERE ") + d.isTrue(q("Send")) +
           QStringLiteral(" AND ") + d.hasText(q("Email")) + QStringLiteral(" ORDER BY \"Email\"");
}

StatusSubscription EmailStatusTable::fromRow(const Dataset& rows, int row)
{
    StatusSubscription s;
    s.id = rows.valueAt(row, rows.fieldIndex(QStringLiteral("ID"))).toLongLong();
    s.email = rows.text(row, rows.fieldIndex(QStringLiteral("Email"))).trimmed();
    // Only the hour and minute of TimeToSend are kept, so 08:30:45 becomes 08:30. A null value
    // leaves timeToSend as constructed.
    const QVariant time = rows.valueAt(row, rows.fieldIndex(QStringLiteral("TimeToSend")));
    if (time.isValid() && !time.isNull()) {
        const QTime t = time.toDateTime().time();
        s.timeToSend = QTime(t.hour(), t.minute());
    }
    const QVariant last = rows.valueAt(row, rows.fieldIndex(QStringLiteral("LastSent")));
    // A LastSent value that does not convert to a valid date-time is ignored, the same as a null.
    if (last.isValid() && !last.isNull() && last.toDateTime().isValid())
        s.lastSent = last.toDateTime();
    // kDayColumns names one column for each element of days, read in the same order.
    for (size_t i = 0; i < s.days.size(); ++i)
        s.days[i] = rows.boolean(row, rows.fieldIndex(QLatin1String(StatusSubscription::kDayColumns[i])));
    return s;
}

std::vector<StatusSubscription> EmailStatusTable::readActive(Connection& connection)
{
    Dataset rows(&connection);
    rows.setObjectName(QStringLiteral("adsEmailStatus"));
    rows.setStatement(activeStatement(connection.dialect()));
    rows.open();
    std::vector<StatusSubscription> list;
    for (int r = 0; r < rows.recordCount(); ++r)
        list.push_back(fromRow(rows, r));
    return list;
}

void EmailStatusTable::markSent(Connection& connection, qint64 id, const QDateTime& when)
{
    connection.execute(QStringLiteral("UPDATE \"EmailStatus\" SET \"LastSent\"=? WHERE \"ID\"=?"),
                       {when, id});
}

qint64 EmailStatusTable::add(Connection& connection)
{
    // RETURNING hands back the new ID as the scalar; columns not listed, Email among them, take
    // the table's defaults.
    return connection
        .scalar(QStringLiteral("INSERT INTO \"EmailStatus\" (\"Send\", \"Mon\", \"Tue\", \"Wed\", \"Thu\", "
                               "\"Fri\") VALUES (?, ?, ?, ?, ?, ?) RETURNING \"ID\""),
                {true, true, true, true, true, true})
        .toLongLong();
}

void EmailStatusTable::remove(Connection& connection, qint64 id)
{
    connection.execute(QStringLiteral("DELETE FROM \"EmailStatus\" WHERE \"ID\"=?"), {id});
}

bool EmailStatusTable::writeSendFlag(Connection& connection)
{
    const Dialect& d = connection.dialect();
    // Uses the same condition as activeStatement(), so the flag is true exactly when readActive()
    // would return at least one row.
    const bool any = connection
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM \"EmailStatus\" WHERE ") +
                                 d.isTrue(q("Send")) + QStringLiteral(" AND ") + d.hasText(q("Email")))
                         .toLongLong() > 0;
    // There is no WHERE clause, so every row of the system table gets the flag.
    connection.execute(QStringLiteral("UPDATE ") + Dialect::quote(d.systemTable()) +
                           QStringLiteral(" SET \"EmailStatusToSend\"=?"),
                       {any});
    return any;
}

bool EmailStatusTable::sendFlag(Connection& connection)
{
    const QVariant v = connection.scalar(QStringLiteral("SELECT \"EmailStatusToSend\" FROM ") +
                                         Dialect::quote(connection.dialect().systemTable()));
    // A missing or NULL value counts as nothing to send.
    return v.isValid() && !v.isNull() && v.toBool();
}

bool EmailStatusTable::acceptableEmail(const QString& entry)
{
    // Only blankness and an at sign are checked: "a@" passes, "name" fails.
    return entry.trimmed().isEmpty() || entry.contains(QLatin1Char('@'));
}

QString EmailStatusTable::invalidEmailText(const QString& entry)
{
    return QStringLiteral("Invalid Email address\r\n  ") + entry +
           QStringLiteral("\r\nUse Escape to abandon changes.");
}

QString EmailStatusTable::removeQuestion(const QString& address)
{
    return QStringLiteral("Are you sure you want to remove Email: \"") + address +
           QStringLiteral("\" from the table?");
}

} // namespace jov
