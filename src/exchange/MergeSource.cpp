/*
 * Opens the other quote file of a merge, checks that it has the columns the merge needs, and
 * builds the query and date text for the list of marked quotes. open and checkQuoteTable both
 * report success as an empty string and failure as a ready user message. checkQuoteTable runs its
 * queries on the connection that open configured.
 */
#include "exchange/MergeSource.h"

#include "base/DayNumber.h"
#include "data/QuotePrimaryDate.h"
#include "db/Connection.h"

#include "db/FieldValue.h"

#include <QDir>

namespace jov {

const QStringList& MergeSource::markColumns()
{
    static const QStringList columns{QStringLiteral("Marked"), QStringLiteral("Flagged"),
                                     QStringLiteral("Done")};
    return columns;
}

QString MergeSource::open(Connection& other, const QString& path)
{
    // A legacy Access file is refused before setInfo, so the connection is left unconfigured in
    // that case.
    if (Connection::isLegacyAccessFile(path))
        return Connection::legacyAccessText(path);
    other.setInfo(ConnectionInfo::sqliteFile(path));
    try {
        other.open();
    } catch (const Error&) {
        return QStringLiteral("Unable to open the file for importing:\r\n") + QDir::toNativeSeparators(path);
    }
    return QString();
}

QString MergeSource::checkQuoteTable(Connection& other, const QString& path)
{
    // These are the three mark columns plus JobID and the four milestones that the review reads
    // and writes.
    QStringList needed = markColumns();
    needed << QStringLiteral("JobID") << QStringLiteral("QuoteBranchRecd")
           << QStringLiteral("QuoteListingRecd") << QStringLiteral("QuoteListingCompleted")
           << QStringLiteral("QuoteCompleted");
    try {
        // Once ok is false the && skips the remaining hasColumn queries. An Error from any query
        // falls through to the same message as a missing column.
        bool ok = other.hasTable(QStringLiteral("JobHeader"));
        for (const QString& column : needed)
            ok = ok && other.hasColumn(QStringLiteral("JobHeader"), column);
        if (ok)
            return QString();
    } catch (const Error&) {
    }
    return QStringLiteral("Unable to open the quote table for importing in file:.\r\n") +
           QDir::toNativeSeparators(path);
}

QString MergeSource::markedStatement(const QuotePrimaryDate& order, const QString& warehouse,
                                     QVariantList* params)
{
    // A quote is listed when either Marked or Flagged is nonzero; Done is not tested here.
    QString sql = QStringLiteral("SELECT * FROM \"JobHeader\" WHERE (\"Marked\" <> 0 OR \"Flagged\" <> 0)");
    if (!warehouse.isEmpty()) {
        sql += QStringLiteral(" AND \"Warehouse\" = ?");
        *params << warehouse;
    }
    // ID breaks ties between equal milestone values, so the list order is stable.
    return sql + QStringLiteral(" ORDER BY ") + Dialect::quote(QString::fromLatin1(order.field)) +
           QStringLiteral(", \"ID\"");
}

QString MergeSource::listDateText(const QVariant& value)
{
    double day = 0;
    // A failed conversion or a day number below 2 gives an empty text; for example, 1.5 is blank
    // while 2 prints a date.
    if (!FieldValue::toDayNumber(value, &day) || day < 2) // day 2 is 1 January 1900
        return QString();
    // Month and day have no leading zero and the year has two digits; any time part is dropped.
    return days::toDate(day).toString(QStringLiteral("M/d/yy"));
}

} // namespace jov
