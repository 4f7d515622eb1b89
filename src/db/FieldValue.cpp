/*
 * Converts values between QVariant and the forms the engines store. Dates go through a day number
 * using the days helpers, yes/no and numbers are parsed from text, and doubles are written back as
 * the shortest text that reads back unchanged. storageText depends on toDayNumber, so any value
 * that toDayNumber rejects gives an empty text.
 */
#include "db/FieldValue.h"

#include "base/DayNumber.h"

#include <QDateTime>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace jov {

bool FieldValue::isDateValue(const QVariant& value)
{
    const int type = value.typeId();
    // Only the variant's type counts here: a date written as text is not a date value.
    return type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime;
}

bool FieldValue::toDayNumber(const QVariant& value, double* dayNumber)
{
    if (isNull(value))
        return false;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return false;
        *dayNumber = days::fromDateTime(dt);
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return false;
        *dayNumber = days::fromDate(d);
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return false;
        *dayNumber = t.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        // Empty or blank text is rejected before parsing.
        return !text.isEmpty() && days::parseStorageText(text, dayNumber);
    }
    case QMetaType::Bool:
        return false;
    default:
        break;
    }
    // Any other type that converts to a finite double is taken as a day number as it is.
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *dayNumber = d;
    return true;
}

QVariant FieldValue::fromDayNumber(double dayNumber)
{
    return days::toDateTime(dayNumber);
}

QByteArray FieldValue::storageText(const QVariant& dateValue)
{
    double d = 0;
    if (!toDayNumber(dateValue, &d))
        return QByteArray();
    return days::toStorageText(d).toLatin1();
}

bool FieldValue::parseBoolean(QByteArrayView text, bool* value)
{
    const QByteArray t = text.trimmed().toByteArray().toLower();
    // "-1" also counts as true, in addition to the texts listed in the header.
    if (t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "-1") {
        *value = true;
        return true;
    }
    if (t == "0" || t == "false" || t == "f" || t == "no" || t == "n") {
        *value = false;
        return true;
    }
    return false;
}

bool FieldValue::parseNumber(QByteArrayView text, double* value)
{
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    // A leading '+' is skipped because std::from_chars does not accept one, and a text that is
    // only blanks or a sign is rejected.
    if (b < e && *b == '+')
        ++b;
    if (b == e)
        return false;
    const auto r = std::from_chars(b, e, *value);
    // The whole trimmed text must be consumed, so "12abc" fails even though "12" parses.
    return r.ec == std::errc() && r.ptr == e;
}

QByteArray FieldValue::numberText(double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, static_cast<qsizetype>(r.ptr - buf));
}

} // namespace jov
