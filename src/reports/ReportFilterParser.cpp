/*
 * Parses one "COLUMN OP VALUE" condition into parameterised SQL and adds it to a ReportFilter,
 * together with the text the user reads. Date columns compare their day numbers through the
 * dialect, and all other values are bound as numbers or text.
 */
#include "reports/ReportFilterParser.h"

#include "base/DayNumber.h"
#include "data/Schema.h"

#include <QDate>
#include <QRegularExpression>

namespace jov {

namespace {

const QStringList kDateColumns{QStringLiteral("QuoteBranchRecd"),
                               QStringLiteral("QuoteListingRecd"),
                               QStringLiteral("QuoteListingCompleted"),
                               QStringLiteral("QuoteCompleted"),
                               QStringLiteral("DateReqd"),
                               QStringLiteral("QuoteFollowup"),
                               QStringLiteral("FollowupSent")};

} // namespace

bool ReportFilterParser::add(const QString& text, const Dialect& dialect, ReportFilter* filter,
                             QString* error)
{
    // The column part is lazy, so the operator is taken at its first position. Two-character
    // operators come first in the alternatives, so "<=" is not read as "<". LIKE must stand as a
    // whole word.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(.+?)\\s*(<>|<=|>=|=|<|>|\\bLIKE\\b)\\s*(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        *error = QStringLiteral("\"%1\" is not of the form COLUMN OP VALUE.").arg(text);
        return false;
    }
    QString column;
    // Matching ignores case, and the column keeps the schema's spelling.
    for (const QString& c : schema::quoteColumns()) {
        if (c.compare(m.captured(1), Qt::CaseInsensitive) == 0)
            column = c;
    }
    if (column.isEmpty()) {
        *error = QStringLiteral("\"%1\" is no quote column.").arg(m.captured(1));
        return false;
    }
    const QString op = m.captured(2).toUpper();
    QString value = m.captured(3);
    // One pair of enclosing single quotes is stripped.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    ReportCondition condition;
    const QString quoted = Dialect::quote(column);
    if (kDateColumns.contains(column) && op != QLatin1String("LIKE")) {
        QDate d;
        // The first format that gives a valid date wins. For example, "1/5/2024" fails the first
        // two and parses as M/d/yyyy.
        for (const char* format : {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy"}) {
            if (!d.isValid())
                d = QDate::fromString(value, QLatin1String(format));
        }
        if (!d.isValid()) {
            *error = QStringLiteral("\"%1\" is no date.").arg(value);
            return false;
        }
        condition.sql = dialect.dateDays(quoted) + QLatin1Char(' ') + op + QStringLiteral(" ?");
        condition.params << static_cast<int>(days::fromDate(d));
        // The shown text is rewritten as MM/dd/yyyy, so "1/5/2024" reads back as "01/05/2024".
        value = d.toString(QStringLiteral("MM/dd/yyyy"));
    } else {
        bool isNumber = false;
        const double n = value.toDouble(&isNumber);
        condition.sql =
            (op == QLatin1String("LIKE") && dialect.isServer() ? quoted + QStringLiteral("::text") : quoted) +
            QLatin1Char(' ') + op + QStringLiteral(" ?");
        // A number is bound as a double unless the operator is LIKE, which always binds the text.
        // On a server dialect, LIKE compares the column cast to text.
        condition.params << (isNumber && op != QLatin1String("LIKE") ? QVariant(n) : QVariant(value));
    }
    // The filter is only changed here, after every check has passed. Error returns leave it as it
    // was and write only the error.
    filter->active = true;
    filter->conditions.push_back(condition);
    const QString part = column + QLatin1Char(' ') + op + QStringLiteral(" '") + value + QLatin1Char('\'');
    filter->text = filter->text.isEmpty() ? part : filter->text + QStringLiteral(" AND ") + part;
    return true;
}

} // namespace jov
