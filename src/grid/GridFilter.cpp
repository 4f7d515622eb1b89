/*
 * Holds per-field filter conditions for a grid and turns them into an in-memory row test, a
 * parameterised SQL condition and readable text. set replaces the condition on the same field,
 * matched case-insensitively, or appends a new one, and remove drops it. matcher converts each
 * condition's values into Operands once and returns a function that requires every condition to
 * hold for a row of a GridRowSource. sqlCondition maps each field to a known quote column and
 * appends bound parameters in the order their placeholders appear. In both the row test and the
 * SQL, a date without a time stands for its whole day.
 */
#include "grid/GridFilter.h"

#include "bandgrid/GridText.h"
#include "base/DayNumber.h"
#include "data/Schema.h"
#include "db/Dialect.h"
#include "db/FieldValue.h"

#include <QDateTime>

#include <cmath>

namespace jov {

namespace {

// A value as the rows compare it: numbers and day numbers as doubles, texts folded.
struct Operand
{
    // Day number for dates, the value for numbers, 1 or 0 for booleans; unused for text.
    double number = 0;
    QString text;
    bool hasTime = false;
};

Operand operandOf(GridFieldKind kind, const QVariant& v)
{
    Operand o;
    switch (kind) {
    case GridFieldKind::Date: {
        // A value that does not convert leaves kEmptyDate in place.
        double d = days::kEmptyDate;
        FieldValue::toDayNumber(v, &d);
        o.number = d;
        // A QDate never counts as having a time; a date-time at noon gives a day number ending in
        // .5 and hasTime true, while midnight gives a whole number and false.
        o.hasTime = v.typeId() != QMetaType::QDate && d != std::floor(d);
        break;
    }
    case GridFieldKind::Number:
        o.number = v.toDouble();
        break;
    case GridFieldKind::Boolean:
        o.number = v.toBool() ? 1 : 0;
        break;
    case GridFieldKind::Text:
        o.text = v.toString().toCaseFolded();
        break;
    }
    return o;
}

QString valueText(GridFieldKind kind, const QVariant& v)
{
    if (kind == GridFieldKind::Date) {
        double d = 0;
        if (!FieldValue::toDayNumber(v, &d))
            return QString();
        // Whole day numbers print as a date, fractional ones as date and time.
        return d == std::floor(d) ? GridText::date(d) : GridText::dateTime(d);
    }
    if (kind == GridFieldKind::Text)
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (kind == GridFieldKind::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// -1, 0, 1: the row's value against an operand; whole days for a date operand without time.
int compare(const GridRowSource& s, int row, int field, GridFieldKind kind, const Operand& o)
{
    if (kind == GridFieldKind::Text) {
        const int c = s.text(row, field).toCaseFolded().compare(o.text);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Without a time on the operand the row's day number is floored, so a row at 10.75 equals an
    // operand of 10.
    double v = kind == GridFieldKind::Date ? s.dayNumber(row, field) : s.number(row, field);
    double w = o.number;
    if (kind == GridFieldKind::Date && !o.hasTime)
        v = std::floor(v);
    return v < w ? -1 : v > w ? 1 : 0;
}

bool isBlank(const GridRowSource& s, int row, int field, GridFieldKind kind)
{
    // For text, whitespace-only values count as blank as well as nulls.
    return s.isNull(row, field) || (kind == GridFieldKind::Text && s.text(row, field).trimmed().isEmpty());
}

QString escapeLike(QString text)
{
    // Backslashes are escaped first so the backslashes added for % and _ are not doubled again.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

// Turns a condition value into a parameter of the column's kind; a date that does not convert
// becomes a null QVariant.
QVariant bound(GridFieldKind kind, const QVariant& v)
{
    if (kind == GridFieldKind::Date) {
        double d = 0;
        if (FieldValue::toDayNumber(v, &d))
            return days::toDateTime(d);
        return QVariant();
    }
    if (kind == GridFieldKind::Number)
        return v.toDouble();
    if (kind == GridFieldKind::Boolean)
        return v.toBool();
    return v.toString();
}

} // namespace

void GridFilter::set(const GridFilterCondition& condition)
{
    for (GridFilterCondition& c : m_conditions) {
        // Names match case-insensitively, so a condition on "marked" replaces one on "Marked".
        if (c.field.compare(condition.field, Qt::CaseInsensitive) == 0) {
            c = condition;
            return;
        }
    }
    m_conditions.push_back(condition);
}

void GridFilter::remove(const QString& field)
{
    std::erase_if(m_conditions, [&](const GridFilterCondition& c) {
        return c.field.compare(field, Qt::CaseInsensitive) == 0;
    });
}

QString GridFilter::opText(GridFilterOp op)
{
    switch (op) {
    case GridFilterOp::Equal:
        return QStringLiteral("=");
    case GridFilterOp::NotEqual:
        return QStringLiteral("<>");
    case GridFilterOp::Less:
        return QStringLiteral("<");
    case GridFilterOp::Greater:
        return QStringLiteral(">");
    case GridFilterOp::Between:
        return QStringLiteral("between");
    case GridFilterOp::Contains:
        return QStringLiteral("contains");
    case GridFilterOp::Blank:
        return QStringLiteral("is blank");
    case GridFilterOp::NotBlank:
        return QStringLiteral("is not blank");
    case GridFilterOp::OneOf:
        // OneOf shows as "=" because text() writes it as alternatives joined by OR.
        return QStringLiteral("=");
    }
    return QString();
}

std::function<bool(int row)> GridFilter::matcher(const GridRowSource& source) const
{
    // With no filters every row passes.
    if (!filters())
        return [](int) { return true; };
    struct Compiled
    {
        int field;
        GridFieldKind kind;
        GridFilterOp op;
        std::vector<Operand> operands;
    };
    std::vector<Compiled> compiled;
    for (const GridFilterCondition& c : m_conditions) {
        // Field indexes are looked up once here; a field the source lacks gets a negative index
        // and then rejects every row.
        Compiled k{source.fieldIndex(c.field), c.kind, c.op, {}};
        for (const QVariant& v : c.values)
            k.operands.push_back(operandOf(c.kind, v));
        compiled.push_back(std::move(k));
    }
    // The function keeps a reference to source, so the source must outlive it.
    return [&source, compiled = std::move(compiled)](int row) {
        for (const Compiled& c : compiled) {
            if (c.field < 0)
                return false;
            const bool blank = isBlank(source, row, c.field, c.kind);
            bool ok = false;
            switch (c.op) {
            case GridFilterOp::Blank:
                ok = blank;
                break;
            case GridFilterOp::NotBlank:
                ok = !blank;
                break;
            case GridFilterOp::Equal:
            // Any single operand matching is enough; a null row never matches, nor does a
            // condition with no operands.
            case GridFilterOp::OneOf:
                for (const Operand& o : c.operands)
                    ok =
                        ok || (!source.isNull(row, c.field) && compare(source, row, c.field, c.kind, o) == 0);
                break;
            case GridFilterOp::NotEqual:
                // Only the first operand is used; null rows and conditions without operands pass.
                ok = c.operands.empty() || source.isNull(row, c.field) ||
                     compare(source, row, c.field, c.kind, c.operands[0]) != 0;
                break;
            case GridFilterOp::Less:
                ok = !source.isNull(row, c.field) && !c.operands.empty() &&
                     compare(source, row, c.field, c.kind, c.operands[0]) < 0;
                break;
            case GridFilterOp::Greater:
                ok = !source.isNull(row, c.field) && !c.operands.empty() &&
                     compare(source, row, c.field, c.kind, c.operands[0]) > 0;
                break;
            case GridFilterOp::Between:
                // Both ends are inclusive and exactly two operands are required.
                ok = !source.isNull(row, c.field) && c.operands.size() == 2 &&
                     compare(source, row, c.field, c.kind, c.operands[0]) >= 0 &&
                     compare(source, row, c.field, c.kind, c.operands[1]) <= 0;
                break;
            case GridFilterOp::Contains:
                // Folded text containment on the first operand; an empty operand text matches
                // every row.
                ok = !c.operands.empty() &&
                     source.text(row, c.field).toCaseFolded().contains(c.operands[0].text);
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    };
}

QString GridFilter::text() const
{
    QStringList parts;
    for (const GridFilterCondition& c : m_conditions) {
        // The caption is used when set, else the field name.
        const QString name = c.caption.isEmpty() ? c.field : c.caption;
        QString part;
        switch (c.op) {
        case GridFilterOp::Blank:
        case GridFilterOp::NotBlank:
            part = name + QLatin1Char(' ') + opText(c.op);
            break;
        case GridFilterOp::Between:
            part = name + QStringLiteral(" between ") + valueText(c.kind, c.values.value(0)) +
                   QStringLiteral(" and ") + valueText(c.kind, c.values.value(1));
            break;
        case GridFilterOp::OneOf: {
            QStringList alternatives;
            for (const QVariant& v : c.values)
                alternatives << name + QStringLiteral(" = ") + valueText(c.kind, v);
            part = alternatives.join(QStringLiteral(" OR "));
            break;
        }
        default:
            part = name + QLatin1Char(' ') + opText(c.op) + QLatin1Char(' ') +
                   valueText(c.kind, c.values.value(0));
        }
        // Each condition is wrapped in parentheses and joined by AND, e.g. (Company contains
        // "acme") AND (POJ is blank).
        parts << QLatin1Char('(') + part + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(" AND "));
}

bool GridFilter::sqlCondition([[maybe_unused]] const Dialect& dialect, Sql* sql, QString* error) const
{
    *sql = Sql();
    // No filters leaves an empty Sql and succeeds.
    if (!filters())
        return true;
    QStringList terms;
    for (const GridFilterCondition& c : m_conditions) {
        QString column;
        // The field must match a schema quote column case-insensitively; the schema spelling is
        // what gets quoted into the SQL.
        for (const QString& known : schema::quoteColumns())
            if (known.compare(c.field, Qt::CaseInsensitive) == 0)
                column = known;
        if (column.isEmpty()) {
            *error = QStringLiteral("\"%1\" is no quote column.").arg(c.field);
            return false;
        }
        const QString q = Dialect::quote(column);
        // Sets the error and returns false when fewer than n values are present.
        const auto needs = [&](int n) {
            if (c.values.size() >= n)
                return true;
            *error = QStringLiteral("The condition on \"%1\" lacks its value.").arg(column);
            return false;
        };
        // A date without a time stands for its whole day.
        const auto wholeDay = [&](const QVariant& v) {
            return c.kind == GridFieldKind::Date && !operandOf(c.kind, v).hasTime;
        };
        const auto equalTerm = [&](const QVariant& v) {
            // Whole-day equality becomes a half-open range: day D gives >= D 00:00 and < D+1
            // 00:00, two parameters.
            if (wholeDay(v)) {
                const QDate d = days::toDate(operandOf(c.kind, v).number);
                sql->params << QDateTime(d, QTime(0, 0)) << QDateTime(d.addDays(1), QTime(0, 0));
                return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(q);
            }
            if (c.kind == GridFieldKind::Text) {
                // Both sides are lowercased for the comparison.
                sql->params << v.toString().toLower();
                return QStringLiteral("LOWER(%1) = ?").arg(q);
            }
            sql->params << bound(c.kind, v);
            return QStringLiteral("%1 = ?").arg(q);
        };
        QString term;
        switch (c.op) {
        case GridFilterOp::Blank:
            term = c.kind == GridFieldKind::Text ? QStringLiteral("(%1 IS NULL OR TRIM(%1) = '')").arg(q)
                                                 : QStringLiteral("%1 IS NULL").arg(q);
            break;
        case GridFilterOp::NotBlank:
            term = c.kind == GridFieldKind::Text
                       ? QStringLiteral("(%1 IS NOT NULL AND TRIM(%1) <> '')").arg(q)
                       : QStringLiteral("%1 IS NOT NULL").arg(q);
            break;
        case GridFilterOp::Equal:
        case GridFilterOp::OneOf: {
            if (!needs(1))
                return false;
            QStringList alternatives;
            for (const QVariant& v : c.values)
                alternatives << equalTerm(v);
            term = QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            break;
        }
        case GridFilterOp::NotEqual:
            if (!needs(1))
                return false;
            // %2 is the equality term, whose parameters equalTerm has already appended; null rows
            // pass, as in matcher.
            term = QStringLiteral("(%1 IS NULL OR NOT %2)").arg(q, equalTerm(c.values[0]));
            break;
        case GridFilterOp::Less:
        case GridFilterOp::Greater: {
            if (!needs(1))
                return false;
            const bool less = c.op == GridFilterOp::Less;
            QVariant v = bound(c.kind, c.values[0]);
            // Greater on a whole day moves the bound to the next midnight with >=, so the given
            // day itself is excluded; Less keeps the day's midnight with <.
            if (wholeDay(c.values[0]) && !less) // after the whole day
                v = QDateTime(days::toDate(operandOf(c.kind, c.values[0]).number).addDays(1), QTime(0, 0));
            sql->params << v;
            term = QStringLiteral("%1 %2 ?").arg(q, less ? QStringLiteral("<") : QStringLiteral(">="));
            // Otherwise Greater is a strict >.
            if (!less && !wholeDay(c.values[0]))
                term = QStringLiteral("%1 > ?").arg(q);
            // Text compares lowercased with strict < or >, and its parameter is replaced with the
            // lowercased text.
            if (c.kind == GridFieldKind::Text)
                term =
                    QStringLiteral("LOWER(%1) %2 ?").arg(q, less ? QStringLiteral("<") : QStringLiteral(">"));
            if (c.kind == GridFieldKind::Text)
                sql->params.last() = c.values[0].toString().toLower();
            break;
        }
        case GridFilterOp::Between: {
            if (!needs(2))
                return false;
            QVariant high = bound(c.kind, c.values[1]);
            // A whole-day high end moves to the next midnight with <, so that day is included; the
            // low end binds as given with >=.
            if (wholeDay(c.values[1])) {
                high = QDateTime(days::toDate(operandOf(c.kind, c.values[1]).number).addDays(1), QTime(0, 0));
                term = QStringLiteral("(%1 >= ? AND %1 < ?)").arg(q);
            } else {
                term = QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(q);
            }
            // Low is appended before high, matching the placeholder order.
            sql->params << bound(c.kind, c.values[0]) << high;
            break;
        }
        case GridFilterOp::Contains:
            if (!needs(1))
                return false;
            // Wildcards in the search text are escaped so they match literally; ESCAPE names the
            // backslash as the escape character.
            sql->params << QLatin1Char('%') + escapeLike(c.values[0].toString().toLower()) + QLatin1Char('%');
            term = QStringLiteral("LOWER(%1) LIKE ? ESCAPE '\\'").arg(q);
            break;
        }
        terms << term;
    }
    // Each term appended its own parameters as it was built, so parameter order follows the
    // AND-joined placeholders.
    sql->condition = terms.join(QStringLiteral(" AND "));
    return true;
}

} // namespace jov
