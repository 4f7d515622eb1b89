/*
 * Builds the two SQL statements the reports open. quoteReport splits the main grid's statement at
 * its FROM, WHERE and ORDER BY keywords and may widen the select list. It then rejoins the parts
 * with the column filter's conditions ANDed in, adding their parameters after the grid's.
 * undetermined writes a new query over the quote table from the dialect, a cutoff day number and
 * the location filter. Its parameters are the cutoff first, then the location's.
 */
#include "reports/ReportStatement.h"

#include "data/Schema.h"
#include "data/ViewFilter.h"
#include "db/Connection.h"

namespace jov {

SqlStatement ReportStatement::quoteReport(const SqlStatement& grid, const ReportFilter& filter,
                                          Connection* connection)
{
    const QString& s = grid.sql;
    // WHERE is searched for only after FROM, and ORDER BY from the end, so the last ORDER BY is
    // the one taken.
    const qsizetype from = s.indexOf(QLatin1String(" FROM "));
    const qsizetype where = s.indexOf(QLatin1String(" WHERE "), from);
    const qsizetype order = s.lastIndexOf(QLatin1String(" ORDER BY "));
    QString select = s.left(from);
    // A * select list already has every column. Otherwise each extra column is added only when its
    // name is missing from the list text and the table has it; with no connection, none is added.
    if (!select.contains(QLatin1Char('*'))) {
        for (const char* extra : {"CostsIncluded", "TessaronVersion"}) {
            const QString name = QLatin1String(extra);
            if (select.contains(name))
                continue;
            if (connection && connection->hasColumn(QStringLiteral("JobHeader"), name))
                select += QStringLiteral(", ") + Dialect::quote(name);
        }
    }
    // Seven is the length of " WHERE ". For "SELECT a FROM t WHERE x=1 ORDER BY a" the condition
    // is "x=1" and orderPart is "ORDER BY a"; with no ORDER BY after the WHERE, the condition runs
    // to the end.
    QString condition = order > where ? s.mid(where + 7, order - where - 7) : s.mid(where + 7);
    const QString orderPart = order > where ? s.mid(order + 1) : QString();
    SqlStatement out;
    out.params = grid.params;
    // The grid's condition is bracketed before the filter's are added, so an OR inside it cannot
    // bind to them. Parameters are appended in the same order as their placeholders.
    if (filter.applies()) {
        condition = QLatin1Char('(') + condition + QLatin1Char(')');
        for (const ReportCondition& c : filter.conditions) {
            condition += QStringLiteral(" AND (") + c.sql + QLatin1Char(')');
            out.params += c.params;
        }
    }
    out.sql = select + s.mid(from, where - from) + QStringLiteral(" WHERE ") + condition +
              (orderPart.isEmpty() ? QString() : QLatin1Char(' ') + orderPart);
    return out;
}

SqlStatement ReportStatement::undetermined(const Dialect& dialect, int primaryDate, int todayDay,
                                           int daysBack, const QString& location, bool sample)
{
    const PrimaryDateColumns& p = ViewFilter::primaryDateColumns(primaryDate);
    const QString status = Dialect::quote(QStringLiteral("QWinStatus"));
    SqlStatement out;
    out.sql = QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
              QStringLiteral(" FROM ") + Dialect::quote(QStringLiteral("JobHeader")) +
              QStringLiteral(" WHERE ");
    // The sample run takes status 0 only; otherwise a null status also counts as undetermined.
    if (sample)
        out.sql += status + QStringLiteral("=0");
    else
        out.sql += QStringLiteral("(") + status + QStringLiteral("=0 OR ") + dialect.isNull(status) +
                   QStringLiteral(")");
    out.sql += QStringLiteral(" AND (") + dialect.dateDays(Dialect::quote(QLatin1String(p.field))) +
               QStringLiteral(" >= ?)");
    // The cutoff is one bound parameter. With today's day number 45000 and daysBack 30, rows whose
    // primary date is day 44970 or later are kept.
    out.params << (todayDay - daysBack);
    // The location filter goes after the date condition so that its parameters follow the cutoff.
    const SqlStatement place = QuoteQuery::locationFilter(dialect, location);
    out.sql += place.sql;
    out.params += place.params;
    out.sql += QStringLiteral(" ORDER BY ") + Dialect::quote(QLatin1String(p.dateField)) +
               QStringLiteral(", ") + dialect.caseless(Dialect::quote(QStringLiteral("Project Name"))) +
               QStringLiteral(", ") + Dialect::quote(QStringLiteral("ID"));
    return out;
}

} // namespace jov
