/*
 * Turns the user's answer into a month count, turns that count into a cutoff day number, and
 * deletes old quotes from JobHeader, optionally only those of one warehouse. run counts the quotes
 * in the same scope before and after its DELETE, inside one transaction, and returns the
 * difference as the number removed.
 */
#include "data/Purge.h"

#include "base/DayNumber.h"
#include "data/MaintenanceStep.h"
#include "db/Connection.h"

#include <QRegularExpression>

namespace jov {

std::optional<int> Purge::monthsToKeep(const QString& answer)
{
    // Only the leading integer counts, after optional white space: "18 months" captures 18, and
    // text after the number is ignored; a sign is accepted, so "-3" parses and is then refused by
    // the minimum.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(answer);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int months = m.captured(1).toInt(&ok);
    // ok is false when the digits overflow an int, so a huge number is refused rather than
    // wrapped; any value below kMinimumMonths is refused too.
    if (!ok || months < kMinimumMonths)
        return std::nullopt;
    return months;
}

int Purge::cutoffDay(const QDate& today, int months)
{
    // Starts from the last day of the previous month. With today 15 March 2024 and months 2:
    // monthEnd is 29 Feb, so days = 29; monthEnd becomes 31 Jan, so days = 60; the cutoff is
    // today's day number minus 60.
    QDate monthEnd = QDate(today.year(), today.month(), 1).addDays(-1);
    int days = 0;
    for (int i = 0; i < months; ++i) {
        days += monthEnd.daysInMonth();
        monthEnd = QDate(monthEnd.year(), monthEnd.month(), 1).addDays(-1);
    }
    return static_cast<int>(days::fromDate(today)) - days;
}

int Purge::countQuotes(Connection& quotes, const QString& location)
{
    QString sql = QStringLiteral("SELECT count(*) FROM \"JobHeader\"");
    QVariantList params;
    if (!location.isEmpty()) {
        sql += QStringLiteral(" WHERE \"Warehouse\" = ?");
        params << location;
    }
    return quotes.scalar(sql, params).toInt();
}

int Purge::run(Connection& quotes, int cutoffDay, const QString& location)
{
    const Dialect& d = quotes.dialect();
    const QString shipped = QStringLiteral("\"ShippedDate\"");
    const QString toBeShipped = QStringLiteral("\"ToBeShipped\"");
    QString sql = QStringLiteral("DELETE FROM \"JobHeader\" WHERE ((") + d.dateDays(shipped) +
                  QStringLiteral(" <= ? AND NOT ") + d.isNull(shipped) + QStringLiteral(") OR (") +
                  d.dateDays(toBeShipped) + QStringLiteral(" <= ? AND NOT ") + d.isNull(toBeShipped) +
                  QStringLiteral("))");
    // One cutoff is bound to each placeholder, one per date column; the NOT isNull tests keep out
    // a NULL date, so a quote with neither date never matches.
    QVariantList params{cutoffDay, cutoffDay};
    if (!location.isEmpty()) {
        sql += QStringLiteral(" AND \"Warehouse\" = ?");
        params << location;
    }
    // Both counts run inside the transaction and before commit, so their difference is what this
    // DELETE removed in the same location scope; a throw from execute or a count skips the commit.
    Transaction transaction(quotes);
    const int before = countQuotes(quotes, location);
    quotes.execute(sql, params);
    const int after = countQuotes(quotes, location);
    MaintenanceStep::reach("quotes deleted, not committed");
    transaction.commit();
    MaintenanceStep::reach("purge committed");
    return before - after;
}

} // namespace jov
