/*
 * Writes dates, numbers and record cells as texts of a fixed form. numberText rounds, trims
 * trailing zeros down to a minimum, drops the sign of a negative zero and groups thousands.
 * formatted picks a format section by the value's sign, finds the number's placeholder run in it
 * and turns that run into numberText's decimal counts. cell chooses the writer from the field's
 * kind and, for dates, from the column's editor.
 */
#include "bandgrid/GridText.h"

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridRowSource.h"
#include "base/DayNumber.h"

#include <cmath>

namespace jov::GridText {

QString date(double dayNumber)
{
    return days::toDate(dayNumber).toString(QStringLiteral("M/d/yyyy"));
}

QString dateTime(double dayNumber)
{
    const QDateTime dt = days::toDateTime(dayNumber);
    // An exact midnight, with no milliseconds past it, drops the time part.
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dt.date().toString(QStringLiteral("M/d/yyyy"));
    return dt.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

QString time(double dayNumber)
{
    return days::toDateTime(dayNumber).time().toString(QStringLiteral("hh:mm AP"));
}

namespace {

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    out.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // gets commas before indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Rounds halves away from zero; the nudge keeps 2.675 (stored as 2.67499…) rounding up as typed.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const double nudge = 1e-14 * std::fabs(scaled);
    return std::round(scaled + (scaled >= 0 ? nudge : -nudge)) / scale;
}

QString numberText(double value, int maxDecimals, int minDecimals, bool thousands)
{
    // The value is written with the maximum decimals first, then trimmed. With at most six
    // decimals and at least none, 3 gives "3.000000", which is trimmed to "3." and then "3"; 2.5
    // gives "2.5".
    QString s = QString::number(roundTo(value, maxDecimals), 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        int keep = static_cast<int>(s.size());
        const int dot = static_cast<int>(s.indexOf(QLatin1Char('.')));
        const int minimum = minDecimals > 0 ? dot + 1 + minDecimals : dot;
        while (keep > minimum && s[keep - 1] == QLatin1Char('0'))
            --keep;
        if (keep == dot + 1)
            --keep;
        s.truncate(keep);
    }
    bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    // A value that rounds to zero, such as -0.001 at two decimals, would read "-0.00", so the sign
    // is dropped.
    if (negative && s.count(QLatin1Char('0')) + s.count(QLatin1Char('.')) == s.size())
        negative = false; // "-0.00"
    if (thousands) {
        const int dot = static_cast<int>(s.indexOf(QLatin1Char('.')));
        const QString whole = dot < 0 ? s : s.left(dot);
        s = groupThousands(whole) + (dot < 0 ? QString() : s.mid(dot));
    }
    return negative ? QLatin1Char('-') + s : s;
}

bool isPatternChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

} // namespace

QString number(double value, int decimals, bool thousands)
{
    if (decimals < 0)
        return numberText(value, 6, 0, thousands);
    return numberText(value, decimals, decimals, thousands);
}

QString formatted(double value, const QString& format)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    QString section = sections.value(0);
    double shown = value;
    // The second section serves negative values and is given the absolute value, so
    // ",0.00;(,0.00)" writes -1234.5 as "(1,234.50)". A third section serves exactly zero, and
    // empty sections fall back to the first.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        shown = -value;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
    }

    // The first run of placeholder characters holding a digit placeholder is the number.
    int start = -1;
    int end = -1;
    for (int i = 0; i < section.size();) {
        if (!isPatternChar(section[i])) {
            ++i;
            continue;
        }
        int j = i;
        bool digit = false;
        while (j < section.size() && isPatternChar(section[j])) {
            digit = digit || section[j] == QLatin1Char('0') || section[j] == QLatin1Char('#');
            ++j;
        }
        // A run of placeholder characters with no 0 or # in it, such as a lone comma in literal
        // text, is skipped.
        if (digit) {
            start = i;
            end = j;
            break;
        }
        i = j;
    }
    if (start < 0)
        return section;

    const QString pattern = section.mid(start, end - start);
    const int dot = static_cast<int>(pattern.indexOf(QLatin1Char('.')));
    const QString whole = dot < 0 ? pattern : pattern.left(dot);
    const QString fraction = dot < 0 ? QString() : pattern.mid(dot + 1);
    // Only whether the whole part contains a comma matters; its digit placeholders pad nothing, so
    // "#,##0" writes 5 as "5".
    const bool thousands = whole.contains(QLatin1Char(','));
    // Each 0 in the fraction is a decimal that is always written, and each # one that is written
    // only when it is not zero: "0.0#" writes 2.5 as "2.5" and 2.57 as "2.57".
    const int maxDecimals =
        static_cast<int>(fraction.count(QLatin1Char('0')) + fraction.count(QLatin1Char('#')));
    const int minDecimals = static_cast<int>(fraction.count(QLatin1Char('0')));
    return section.left(start) + numberText(shown, maxDecimals, minDecimals, thousands) + section.mid(end);
}

QString cell(const GridRowSource& source, int row, const GridColumn& column)
{
    const int field = column.field;
    // A column bound to no field shows nothing.
    if (field < 0 || source.isNull(row, field))
        return QString();
    switch (source.fieldKind(field)) {
    case GridFieldKind::Date: {
        const double d = source.dayNumber(row, field);
        if (column.editor == GridEditorKind::Time)
            return time(d);
        if (column.editor == GridEditorKind::Date)
            return date(d);
        return dateTime(d);
    }
    case GridFieldKind::Number:
        // Numbers get as many decimals as they need, at most six, with no thousands separators.
        return number(source.number(row, field));
    case GridFieldKind::Boolean:
        return source.number(row, field) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case GridFieldKind::Text:
        break;
    }
    return source.text(row, field);
}

} // namespace jov::GridText
