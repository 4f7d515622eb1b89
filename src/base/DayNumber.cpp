#include "base/DayNumber.h"

#include <QTimeZone>

#include <cstdio>

namespace jov::days {

namespace {
// Days from the civil date, after Howard Hinnant's algorithm; exact for the proleptic
// Gregorian calendar and much faster than building a QDate per value.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

// The inverse of daysFromCivil.
void civilFromDays(qint64 z, qint64* y, unsigned* m, unsigned* d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<qint64>(yoe) + era * 400 + (*m <= 2);
}

// 1899-12-30 counted from 1970-01-01.
constexpr qint64 kEpochFromUnix = -25569;

// Day numbers from files and servers can be any double. Beyond about 27,000 years either way
// (or not finite) a value is no date: converting it would overflow the day arithmetic.
bool isDay(double dayNumber)
{
    return std::isfinite(dayNumber) && std::fabs(dayNumber) <= 1e7;
}

// Whole day and second of the day, the second rounded to the nearest.
void split(double dayNumber, qint64* day, int* second)
{
    double whole = std::floor(dayNumber);
    qint64 secs = std::llround((dayNumber - whole) * 86400.0);
    if (secs >= 86400) {
        whole += 1;
        secs -= 86400;
    }
    *day = static_cast<qint64>(whole);
    *second = static_cast<int>(secs);
}

bool digits(const char* p, int n, int* out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    *out = v;
    return true;
}
} // namespace

double fromDate(const QDate& d)
{
    return static_cast<double>(kEpoch.daysTo(d));
}

double fromDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    const double secs = t.isValid() ? t.msecsSinceStartOfDay() / 1000.0 : 0.0;
    return fromDate(dt.date()) + secs / 86400.0;
}

QDate toDate(double dayNumber)
{
    if (!isDay(dayNumber))
        return QDate();
    return kEpoch.addDays(static_cast<qint64>(std::floor(dayNumber)));
}

QDateTime toDateTime(double dayNumber)
{
    if (!isDay(dayNumber))
        return QDateTime();
    qint64 day;
    int second;
    split(dayNumber, &day, &second);
    const QDate date = kEpoch.addDays(day);
    const QTime time = QTime::fromMSecsSinceStartOfDay(second * 1000);
    QDateTime dt(date, time);
    if (!dt.isValid() && date.isValid()) {
        // A wall time inside the hour skipped when clocks go forward has no local time; keep
        // the date and time as stored, at the offset the day started with.
        dt = QDateTime(date, time, QTimeZone(QDateTime(date, QTime(0, 0)).offsetFromUtc()));
    }
    return dt;
}

QString toStorageText(double dayNumber)
{
    // Straight from the day number: a local QDateTime in a skipped hour would give no text.
    if (!isDay(dayNumber))
        return QString();
    qint64 day;
    int second;
    split(dayNumber, &day, &second);
    qint64 y;
    unsigned m, d;
    civilFromDays(day + kEpochFromUnix, &y, &m, &d);
    if (y < 0 || y > 9999) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(y), m, d,
                      second / 3600, second / 60 % 60, second % 60);
        return QString::fromLatin1(buf);
    }
    // "yyyy-MM-dd hh:mm:ss", written digit by digit: the rules write several dates per quote.
    char16_t text[19];
    const auto put = [&text](int at, unsigned value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(0, static_cast<unsigned>(y), 4);
    text[4] = u'-';
    put(5, m, 2);
    text[7] = u'-';
    put(8, d, 2);
    text[10] = u' ';
    put(11, static_cast<unsigned>(second / 3600), 2);
    text[13] = u':';
    put(14, static_cast<unsigned>(second / 60 % 60), 2);
    text[16] = u':';
    put(17, static_cast<unsigned>(second % 60), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

bool parseStorageText(const char* s, int n, double* dayNumber)
{
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (n < 10 || s[4] != '-' || s[7] != '-' || !digits(s, 4, &y) || !digits(s + 5, 2, &mo) ||
        !digits(s + 8, 2, &d) || mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    double frac = 0;
    if (n > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || n < 16 || s[13] != ':' || !digits(s + 11, 2, &h) ||
            !digits(s + 14, 2, &mi) || h > 23 || mi > 59)
            return false;
        if (n >= 19) {
            if (s[16] != ':' || !digits(s + 17, 2, &se) || se > 59)
                return false;
            if (n > 20 && s[19] == '.') {
                double scale = 0.1;
                for (int i = 20; i < n && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
                    frac += (s[i] - '0') * scale;
            }
        } else if (n > 16) {
            return false;
        }
    }
    const qint64 whole =
        daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kEpochFromUnix;
    *dayNumber = static_cast<double>(whole) + (h * 3600 + mi * 60 + se + frac) / 86400.0;
    return true;
}

bool parseStorageText(const QString& text, double* dayNumber)
{
    const QByteArray latin = text.trimmed().toLatin1();
    return parseStorageText(latin.constData(), static_cast<int>(latin.size()), dayNumber);
}

} // namespace jov::days
