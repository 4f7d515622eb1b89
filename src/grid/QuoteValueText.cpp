/*
 * Turns text typed into a grid editor into a value of a field's kind, or gives a message for the
 * user when the text does not read as that kind. parse() picks the path by kind: text and variant
 * values pass through as typed, and empty text becomes null for every other kind. Dates go through
 * parseDateTime(), which splits the text at its first blank into a date part and a time part. The
 * two helpers in the unnamed namespace try a fixed list of formats in the C locale, so the user's
 * locale never changes what is accepted.
 */
#include "grid/QuoteValueText.h"

#include "base/DayNumber.h"
#include "db/FieldValue.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace jov {

namespace {

bool parseTime(const QString& text, QTime* time)
{
    const QLocale c = QLocale::c();
    // Formats are tried in order and the first valid one wins; "9:05 AM" fails both 24-hour
    // formats and matches "h:mm AP".
    for (const char* format : {"HH:mm:ss", "HH:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP"}) {
        const QTime t = c.toTime(text, QString::fromLatin1(format));
        if (t.isValid()) {
            *time = t;
            return true;
        }
    }
    return false;
}

bool parseDate(const QString& text, QDate* date)
{
    const QLocale c = QLocale::c();
    for (const char* format : {"yyyy-MM-dd", "M/d/yyyy"}) {
        const QDate d = c.toDate(text, QString::fromLatin1(format));
        if (d.isValid()) {
            *date = d;
            return true;
        }
    }
    return false;
}

} // namespace

bool QuoteValueText::parseDateTime(const QString& input, QVariant* value)
{
    // simplified() collapses runs of whitespace into one blank, so the single indexOf below finds
    // the boundary between date and time.
    const QString text = input.simplified();
    QTime time;
    // A time with no date is put on days::kEpoch, which the header calls day 0.
    if (parseTime(text, &time)) {
        *value = QDateTime(days::kEpoch, time);
        return true;
    }
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    QDate date;
    if (!parseDate(blank < 0 ? text : text.left(blank), &date))
        return false;
    // A date without a time part gets midnight; a time part that does not parse rejects the whole
    // text.
    time = QTime(0, 0);
    if (blank >= 0 && !parseTime(text.mid(blank + 1), &time))
        return false;
    *value = QDateTime(date, time);
    return true;
}

bool QuoteValueText::parse(FieldKind kind, const QString& input, QVariant* value, QString* error)
{
    // Only the non-text kinds use the trimmed copy; text and variant keep the input exactly as
    // typed, including an empty one.
    const QString text = input.trimmed();
    if (kind == FieldKind::Text || kind == FieldKind::Variant) {
        *value = input;
        return true;
    }
    if (text.isEmpty()) {
        *value = QVariant();
        return true;
    }
    switch (kind) {
    case FieldKind::DateTime:
        if (parseDateTime(text, value))
            return true;
        *error =
            QStringLiteral("\"%1\" is no date (YYYY-MM-DD HH:MM:SS, M/D/YYYY h:mm AM or a time).").arg(input);
        return false;
    case FieldKind::Boolean: {
        bool yes = false;
        if (FieldValue::parseBoolean(text.toUtf8(), &yes)) {
            *value = yes;
            return true;
        }
        *error = QStringLiteral("\"%1\" is no yes/no value (1 or 0).").arg(input);
        return false;
    }
    case FieldKind::Integer:
    case FieldKind::Real: {
        QString digits = text;
        // The signs are dropped, not applied: "$1,250" reads as 1250 and "15%" as 15, not 0.15.
        digits.remove(QLatin1Char(',')).remove(QLatin1Char('$')).remove(QLatin1Char('%'));
        double number = 0;
        if (!digits.trimmed().isEmpty() && FieldValue::parseNumber(digits.trimmed().toUtf8(), &number) &&
            std::isfinite(number)) {
            if (kind == FieldKind::Real) {
                *value = number;
                return true;
            }
            // A whole number must also lie below 9e15, where every integer a double holds is
            // exact, before it is converted to qint64; "2.5" for an integer field fails here.
            if (number == std::floor(number) && std::abs(number) < 9.0e15) {
                *value = qint64(number);
                return true;
            }
        }
        *error = QStringLiteral("\"%1\" is no %2.")
                     .arg(input, kind == FieldKind::Real ? QStringLiteral("number")
                                                         : QStringLiteral("whole number"));
        return false;
    }
    case FieldKind::Text:
    case FieldKind::Variant:
        break;
    }
    *value = input;
    return true;
}

} // namespace jov
