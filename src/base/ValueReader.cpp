/*
 * Converts QVariant values from databases and files into plain numbers, texts, flags and day
 * numbers. Each reader first treats an invalid or null variant as empty, then branches on the
 * stored type, so text, floating, boolean and date values each follow their own rule. asDate
 * passes text first to days::parseStorageText and then to convert::dateFromText.
 */
#include "base/ValueReader.h"

#include "base/DayNumber.h"
#include "base/TextConversion.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace jov::values {

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

bool isFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

int asInteger(const QVariant& v)
{
    if (isNull(v))
        return 0;
    bool ok = false;
    // Text must be a whole number after trimming, so "12.5" stored as text gives 0, while 12.5
    // stored as a double is rounded.
    if (isText(v)) {
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    if (isFloating(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<int>::max())
            return 0;
        // lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int>(std::lround(d));
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}

double asNumber(const QVariant& v)
{
    if (isNull(v))
        return 0;
    bool ok = false;
    const double d = isText(v) ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QString asText(const QVariant& v)
{
    if (isNull(v))
        return QString();
    return v.toString().trimmed();
}

bool asBool(const QVariant& v)
{
    if (isNull(v))
        return false;
    if (isText(v)) {
        const QString t = v.toString().trimmed().toLower();
        // Besides "true" and "yes" in any case, a text is true only when it reads as a non-zero
        // number: "2" is true, while "0.0", "no" and "on" are false.
        if (t == QLatin1String("true") || t == QLatin1String("yes"))
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0;
    }
    return v.toBool();
}

QString asIntegerText(const QVariant& v)
{
    return QString::number(asInteger(v));
}

QString asMoneyText(const QVariant& v, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    // The step through float keeps single precision: 16777217 becomes 16777216 before it is shown.
    const float amount = static_cast<float>(asNumber(v));
    return l.toString(static_cast<double>(amount), 'f', 0);
}

double asDate(const QVariant& v, const QLocale& locale)
{
    if (isNull(v))
        return days::kEmptyDate;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? days::fromDate(v.toDate()) : days::kEmptyDate;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? days::fromDateTime(v.toDateTime()) : days::kEmptyDate;
    // Numeric values are taken to be day numbers already.
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const double d = v.toDouble();
        return std::isfinite(d) ? d : days::kEmptyDate;
    }
    default:
        break;
    }
    // Any other type, a bool for one, gives the empty date.
    if (!isText(v))
        return days::kEmptyDate;
    const QString t = v.toString().trimmed();
    if (t == QLatin1String("12:00:00 AM") || t == QLatin1String("12:00:00 PM"))
        return days::kEmptyDate;
    double stored = 0;
    if (days::parseStorageText(t, &stored))
        return stored;
    // Text that is neither empty nor a stored date goes to dateFromText. That gives today for most
    // text that no form fits, so such text yields today's day number rather than the empty date.
    const QDate d = convert::dateFromText(t, locale);
    return d.isValid() ? days::fromDate(d) : days::kEmptyDate;
}

bool isEmptyDate(double dayNumber)
{
    // Below 2 counts as empty, the same bound that dateKey uses.
    return dayNumber < 2;
}

bool isEmptyDate(const QVariant& v)
{
    return isEmptyDate(asDate(v));
}

} // namespace jov::values
