#include "data/QuoteQuery.h"

#include "data/Schema.h"

#include <QStringList>

namespace jov::data {

namespace {
QString q(const char* identifier)
{
    return Dialect::quote(QString::fromLatin1(identifier));
}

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

    // Each inclusion box reopens the closing parenthesis of what was built so far. With
    // non-completed quotes included, the status group becomes (status OR not completed) and
    // daywork joins that group; with them excluded the whole condition is wrapped first, so
    // daywork joins the whole condition and daywork quotes show whatever their dates.
    QString w = QStringLiteral("((") + days + QStringLiteral(">=? AND ") + days + QStringLiteral("<=?)");
    const QVariantList params{filter.fromDay, filter.toDay};

    if (filter.includeUnassigned)
        w += QStringLiteral(" OR ") + dialect.isNull(field) + QLatin1Char(')');
    else
        w += QStringLiteral(" AND NOT ") + dialect.isNull(field) + QLatin1Char(')');

    if (filter.anyStatus()) {
        QStringList terms;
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
        w += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    } else {
        w += QStringLiteral(" AND (") + status + QLatin1Char('=') + QString::number(schema::kNoStatus) +
             QLatin1Char(')');
    }

    if (filter.includeNonCompleted) {
        w.chop(1);
        w += QStringLiteral(" OR ") + dialect.isNull(completed) + QLatin1Char(')');
    } else {
        w = QLatin1Char('(') + w + QStringLiteral(" AND NOT ") + dialect.isNull(completed) + QLatin1Char(')');
    }

    if (filter.includeDaywork) {
        w.chop(1);
        w += QStringLiteral(" OR ") + dialect.isTrue(q("Daywork")) + QLatin1Char(')');
    } else {
        w += QStringLiteral(" AND NOT ") + dialect.isTrue(q("Daywork"));
    }
    return {w, params};
}

SqlStatement QuoteQuery::locationFilter(const Dialect& dialect, const QString& location)
{
    if (!dialect.isServer())
        return {};
    return {QStringLiteral(" AND ") + q("Warehouse") + QStringLiteral("=?"), {location}};
}

QString QuoteQuery::orderBy(const ViewFilter& filter)
{
    // Quotes without the primary date come first in both directions, on both engines.
    const QString date = q(filter.primary().dateField);
    const QString direction =
        filter.recentLast ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS FIRST");
    return date + direction + QStringLiteral(", ") + q("Project Name") + QStringLiteral(", ") + q("ID");
}

SqlStatement QuoteQuery::gridStatement(const ViewFilter& filter, const Dialect& dialect,
                                       const QString& location)
{
    const SqlStatement where = condition(filter, dialect);
    const SqlStatement place = locationFilter(dialect, location);
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
            QStringLiteral(" FROM ") + q("JobHeader") + QStringLiteral(" WHERE ") + where.sql + place.sql +
            QStringLiteral(" ORDER BY ") + orderBy(filter);
    s.params = where.params + place.params;
    return s;
}

} // namespace jov::data
