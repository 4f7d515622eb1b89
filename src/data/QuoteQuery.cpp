/*
 * Turns a view filter into the grid's parameterised SELECT. condition gives the WHERE text with
 * its two day bounds, locationFilter gives the server's location test and orderBy gives the sort.
 * gridStatement joins them, keeping the parameters in the order of their marks.
 */
#include "data/QuoteQuery.h"

#include "data/Schema.h"

#include <QStringList>

namespace jov {

namespace {
// Every table and column name passes through the dialect's quoting.
QString q(const char* identifier)
{
    return Dialect::quote(QString::fromLatin1(identifier));
}

// Text of one value for describe: a null or invalid value gives NULL, and a string is
// single-quoted with its inner quotes doubled (O'Neil -> 'O''Neil'). Anything else uses QVariant's
// own text.
QString literalOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString) {
        QString text = v.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return v.toString();
}
} // namespace

QString SqlStatement::describe() const
{
    if (params.isEmpty())
        return sql;
    QStringList values;
    for (const QVariant& v : params)
        values << literalOf(v);
    return sql + QStringLiteral("\n-- ? = ") + values.join(QStringLiteral(", "));
}

SqlStatement QuoteQuery::condition(const ViewFilter& filter, const Dialect& dialect)
{
    const PrimaryDateColumns& primary = filter.primary();
    const QString field = q(primary.field);
    const QString days = dialect.dateDays(field);
    const QString status = q("QWinStatus");
    const QString completed = q("QuoteCompleted");

    // The date range always holds; the status boxes, non-completed quotes and daywork quotes
    // only choose among the quotes of the range.
    QString range = QStringLiteral("((") + days + QStringLiteral(">=? AND ") + days + QStringLiteral("<=?)");
    // These are the only parameters of the condition and fill the range's two marks; the status
    // codes below go into the text as numbers.
    const QVariantList params{filter.fromDay, filter.toDay};
    if (filter.includeUnassigned)
        range += QStringLiteral(" OR ") + dialect.isNull(field) + QLatin1Char(')');
    else
        range += QStringLiteral(" AND NOT ") + dialect.isNull(field) + QLatin1Char(')');

    QStringList terms;
    // Each ticked box adds one equality, joined by OR, and Undetermined also takes a null status.
    // With no box ticked, only the no-status code passes.
    if (filter.anyStatus()) {
        for (int i = 0; i < kStatusChoiceCount; ++i) {
            const auto choice = static_cast<StatusChoice>(i);
            if (!filter.status(choice))
                continue;
            const QString equals =
                status + QLatin1Char('=') + QString::number(ViewFilter::statusCode(choice));
            if (choice == StatusChoice::Undetermined)
                terms << QLatin1Char('(') + equals + QStringLiteral(" OR ") + dialect.isNull(status) +
                             QLatin1Char(')');
            else
                terms << equals;
        }
    } else {
        terms << status + QLatin1Char('=') + QString::number(schema::kNoStatus);
    }

    QString chosen;
    // Non-completed quotes are one more OR term, so they pass whatever their status. Otherwise a
    // set completed date is required on top of the status match.
    if (filter.includeNonCompleted) {
        terms << dialect.isNull(completed);
        chosen = QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    } else {
        chosen = QStringLiteral("((") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(") AND NOT ") +
                 dialect.isNull(completed) + QLatin1Char(')');
    }
    // When ticked, a daywork quote in the range passes regardless of status and completion; when
    // unticked, daywork quotes are dropped.
    if (filter.includeDaywork)
        chosen = QLatin1Char('(') + chosen + QStringLiteral(" OR ") + dialect.isTrue(q("Daywork")) +
                 QLatin1Char(')');
    else
        chosen = QLatin1Char('(') + chosen + QStringLiteral(" AND NOT ") + dialect.isTrue(q("Daywork")) +
                 QLatin1Char(')');

    const QString w = QLatin1Char('(') + range + QStringLiteral(" AND ") + chosen + QLatin1Char(')');
    return {w, params};
}

SqlStatement QuoteQuery::locationFilter(const Dialect& dialect, const QString& location)
{
    // A quote file gets no location test; the empty statement adds no text and no parameters.
    if (!dialect.isServer())
        return {};
    return {QStringLiteral(" AND ") + q("Warehouse") + QStringLiteral("=?"), {location}};
}

QString QuoteQuery::orderBy(const ViewFilter& filter, const Dialect& dialect)
{
    // Quotes without the primary date come first in both directions, on both engines.
    const QString date = q(filter.primary().dateField);
    // recentLast sorts the date ascending, with the newest at the bottom. The final ID key breaks
    // ties of date and name, so every reload keeps one order.
    const QString direction =
        filter.recentLast ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS FIRST");
    // Quotes of one moment: by project name without regard to case, as the grid groups them.
    return date + direction + QStringLiteral(", ") + dialect.caseless(q("Project Name")) +
           QStringLiteral(", ") + q("ID");
}

SqlStatement QuoteQuery::gridStatement(const ViewFilter& filter, const Dialect& dialect,
                                       const QString& location)
{
    const SqlStatement where = condition(filter, dialect);
    const SqlStatement place = locationFilter(dialect, location);
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
            QStringLiteral(" FROM ") + q("JobHeader") + QStringLiteral(" WHERE ") + where.sql + place.sql +
            QStringLiteral(" ORDER BY ") + orderBy(filter, dialect);
    // The location mark comes after the condition in the text, so its value follows the two day
    // bounds.
    s.params = where.params + place.params;
    return s;
}

} // namespace jov
