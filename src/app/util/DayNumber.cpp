/*
 * Converts between dates and day numbers, in which the whole part counts days from kEpoch and the
 * fraction is the part of the day. Values are stored as "yyyy-MM-dd HH:mm:ss" text. The fast
 * parser checks fixed character positions in that text instead of building a QDate, and counts
 * days from 1899-12-30 through daysFromCivil.
 */
#include "app/util/DayNumber.h"

namespace jov::days {

double fromDate(const QDate& d)
{
    return static_cast<double>(kEpoch.daysTo(d));
}

double fromDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    // An invalid time counts as midnight, so only the date is counted.
    const double secs = t.isValid() ? t.msecsSinceStartOfDay() / 1000.0 : 0.0;
    return fromDate(dt.date()) + secs / 86400.0;
}

QDate toDate(double dayNumber)
{
    return kEpoch.addDays(static_cast<qint64>(std::floor(dayNumber)));
}

QDateTime toDateTime(double dayNumber)
{
    double whole = std::floor(dayNumber);
    // Rounding to whole seconds can give 86400, for example when the fraction is 0.999999. That
    // carry moves to the next day at 00:00:00. A fraction of 0.5 gives 43200 seconds, which is
    // 12:00:00.
    qint64 secs = std::llround((dayNumber - whole) * 86400.0);
    if (secs >= 86400) {
        whole += 1;
        secs -= 86400;
    }
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(secs * 1000)));
}

QString toStorageText(double dayNumber)
{
    return toDateTime(dayNumber).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
// Days from the civil date, after Howard Hinnant's algorithm; exact for the proleptic
// Gregorian calendar and much faster than building a QDate per value.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // January and February count as months of the previous year, so leap days fall at the end of
    // the counted year.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For the Unix epoch day this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, so the
    // result is 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}
// 1899-12-30 counted from 1970-01-01.
constexpr qint64 kEpochFromUnix = -25569;

bool digits(const char* p, int n, int* out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // Any non-digit makes the check fail, and *out is left untouched.
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    *out = v;
    return true;
}
} // namespace

bool parseStorageText(const char* s, int n, double* dayNumber)
{
    int y, mo, d, h = 0, mi = 0, se = 0;
    // A date of "yyyy-MM-dd" is required, with months 1-12 and days 1-31. The day is not checked
    // against the month.
    if (n < 10 || s[4] != '-' || s[7] != '-' || !digits(s, 4, &y) || !digits(s + 5, 2, &mo)
        || !digits(s + 8, 2, &d) || mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    double frac = 0;
    if (n > 10) {
        // The time may follow a space or a 'T'. Hours and minutes are required, and seconds are
        // read only when the text is at least 19 characters long.
        if ((s[10] != ' ' && s[10] != 'T') || n < 16 || s[13] != ':' || !digits(s + 11, 2, &h)
            || !digits(s + 14, 2, &mi))
            return false;
        if (n >= 19) {
            if (s[16] != ':' || !digits(s + 17, 2, &se))
                return false;
            if (n > 20 && s[19] == '.') {
                double scale = 0.1;
                // Fractional digits are read until the first non-digit, so ".25" adds 0.25
                // seconds.
                for (int i = 20; i < n && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
                    frac += (s[i] - '0') * scale;
            }
        }
    }
    // Subtracting the negative offset moves the count to the 1899-12-30 base, so the Unix epoch
    // day becomes 0 + 25569 = 25569. A time of 06:00:00 adds 21600 / 86400 = 0.25.
    const qint64 whole = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kEpochFromUnix;
    *dayNumber = static_cast<double>(whole) + (h * 3600 + mi * 60 + se + frac) / 86400.0;
    return true;
}

bool parseStorageText(const QString& text, double* dayNumber)
{
    // Leading and trailing spaces are trimmed before the fixed character positions are checked.
    const QByteArray latin = text.trimmed().toLatin1();
    return parseStorageText(latin.constData(), static_cast<int>(latin.size()), dayNumber);
}

} // namespace jov::days
