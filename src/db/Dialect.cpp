/*
 * Builds the engine-specific SQL fragments that a Dialect hands out. Each method puts the caller's
 * column expression into a text template, and where the engines differ, m_engine picks the
 * Postgres form or the SQLite form.
 */
#include "db/Dialect.h"

namespace jov {

QString Dialect::quote(const QString& identifier)
{
    QString escaped = identifier;
    // Each embedded double quote is doubled before wrapping, so the name Project "A" becomes
    // "Project ""A""".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString Dialect::dateDays(const QString& column) const
{
    if (m_engine == Engine::Postgres)
        return QStringLiteral("(CAST(%1 AS date) - DATE '1899-12-30')").arg(column);
    // julianday(date(X)) is a whole day + .5; the difference is an exact whole number.
    return QStringLiteral("CAST(julianday(date(%1)) - 2415018.5 AS INTEGER)").arg(column);
}

QString Dialect::isNull(const QString& column) const
{
    return QStringLiteral("%1 IS NULL").arg(column);
}

QString Dialect::isTrue(const QString& column) const
{
    if (m_engine == Engine::Postgres)
        return QStringLiteral("COALESCE(%1, false)").arg(column);
    // In SQLite a yes/no column is a number, so any nonzero value counts as true, and COALESCE
    // makes a null false rather than null.
    return QStringLiteral("(COALESCE(%1, 0) <> 0)").arg(column);
}

QString Dialect::systemTable() const
{
    return m_engine == Engine::Postgres ? QStringLiteral("JobSystem") : QStringLiteral("System");
}

QString Dialect::caseless(const QString& column) const
{
    if (m_engine == Engine::Postgres)
        return QStringLiteral("lower(%1)").arg(column);
    // Postgres gets a lower() key instead of a collation, so the sort ignores case there too.
    return QStringLiteral("%1 COLLATE NOCASE").arg(column);
}

QString Dialect::hasText(const QString& column) const
{
    return QStringLiteral("length(trim(COALESCE(%1, ''))) > 0").arg(column);
}

} // namespace jov
