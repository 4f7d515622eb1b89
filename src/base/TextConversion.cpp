/*
 * Reads numbers and dates out of free text with fixed, lenient rules, and turns dates into
 * yyyymmdd integers that compare as numbers. Dates are tried in this order: the locale's short
 * form as typed, then with "-" and then with "." taken as its separator, then six characters read
 * as mmddyy, then a long month name. Each route ends in makeDate, which checks digit counts and
 * calendar validity. Two-digit years are placed relative to Clock::today().
 */
#include "base/TextConversion.h"

#include "base/Clock.h"
#include "base/DayNumber.h"

#include <optional>

namespace jov::convert {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// A two-digit year lies within fifty years of the current one.
int fullYear(int year, int digits)
{
    // With a current year of 2025, "30" gives 2030, and "80" gives 2080, which is past 2074 and so
    // becomes 1980. Three or four digits are kept as typed, so "024" stays year 24.
    if (digits > 2)
        return year;
    const int current = Clock::today().year();
    int y = current / 100 * 100 + year;
    if (y > current + 49)
        y -= 100;
    else if (y < current - 50)
        y += 100;
    return y;
}

std::optional<QDate> makeDate(const QString& month, const QString& day, const QString& year)
{
    // Month and day must be one or two plain digits, and an empty year means the current year. A
    // date the calendar rejects, such as 2/30, gives nullopt.
    if (!allDigits(month) || !allDigits(day) || month.size() > 2 || day.size() > 2)
        return std::nullopt;
    int y = Clock::today().year();
    if (!year.isEmpty()) {
        if (!allDigits(year) || year.size() > 4)
            return std::nullopt;
        y = fullYear(year.toInt(), static_cast<int>(year.size()));
    }
    const QDate d(y, month.toInt(), day.toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The order of day, month and year in the locale's short date format, and its separator.
struct ShortFormat
{
    QString order; // e.g. "MDY"
    QChar separator = QLatin1Char('/');
};

ShortFormat shortFormat(const QLocale& locale)
{
    ShortFormat f;
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    bool separatorFound = false;
    // Each of d, M and y counts once, in the order first seen. The first other character that is
    // neither a letter nor a blank becomes the separator, so "dd.MM.yyyy" gives order "DMY" and
    // separator ".".
    for (QChar c : pattern) {
        const QChar part = c == QLatin1Char('d')   ? QLatin1Char('D')
                           : c == QLatin1Char('M') ? QLatin1Char('M')
                           : c == QLatin1Char('y') ? QLatin1Char('Y')
                                                   : QChar();
        if (!part.isNull()) {
            if (!f.order.contains(part))
                f.order += part;
        } else if (!separatorFound && !c.isLetter() && !c.isSpace()) {
            f.separator = c;
            separatorFound = true;
        }
    }
    // A pattern that lacks one of the three fields falls back to month, day, year.
    if (f.order.size() != 3)
        f.order = QStringLiteral("MDY");
    return f;
}

// The locale's short form read leniently: one- or two-digit day and month, a year of up to
// four digits or none at all (the current year).
std::optional<QDate> readShort(const QString& text, const ShortFormat& f)
{
    const QStringList parts = text.split(f.separator);
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    QString order = f.order;
    // Two parts are day and month in the locale's order, with no year: with "DMY", "15/1" is the
    // 15th of month 1 in the current year.
    if (parts.size() == 2)
        order.remove(QLatin1Char('Y'));
    QString day, month, year;
    for (int i = 0; i < parts.size(); ++i) {
        const QChar which = order.at(i);
        (which == QLatin1Char('D') ? day : which == QLatin1Char('M') ? month : year) = parts.at(i);
    }
    // A trailing separator, as in "1/15/", leaves the year empty and is refused rather than read
    // as the current year.
    if (parts.size() == 3 && year.isEmpty())
        return std::nullopt;
    return makeDate(month, day, year);
}

QString digitsAndPoints(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (isDigit(c) || c == QLatin1Char('.'))
            out += c;
    return out;
}

} // namespace

int leadingInteger(const QString& text)
{
    // Only the text before the first "." is used, with blanks trimmed, so " 7.9" gives 7.
    QString t = text;
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        t.truncate(dot);
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    // end becomes the length of the sign plus the digit run; a lone "-" or a sign before a
    // non-digit gives 0.
    qsizetype end = 0;
    if (isDigit(t[0]))
        end = 1;
    else if (t[0] == QLatin1Char('-') && t.size() > 1 && isDigit(t[1]))
        end = 2;
    else
        return 0;
    while (end < t.size() && isDigit(t[end]))
        ++end;
    bool ok = false;
    const int value = t.left(end).toInt(&ok);
    if (ok)
        return value;
    // Too long for an integer: the first digit alone, as it always was.
    const int first = t.left(1).toInt(&ok);
    return ok ? first : 0;
}

double numberFromText(const QString& text)
{
    // An empty text reads as "0", and a leading "." gets a 0 in front, so ".5" is 0.5; "-.5" still
    // fails the next test and gives 0.
    QString t = text.isEmpty() ? QStringLiteral("0") : text;
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    const bool negative = t[0] == QLatin1Char('-');
    if (!isDigit(t[0]) && !(negative && t.size() > 1 && isDigit(t[1])))
        return 0;

    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        // Without "/", the number is the run of digits and points after an optional sign. A ".0"
        // or "0000" is appended so the run always has a fractional part, and everything from a
        // second "." on is cut: "1.2.3kg" gives the run "1.2.30000", cut to "1.2", so the result
        // is 1.2.
        qsizetype end = negative ? 1 : 0;
        while (end < t.size() && (isDigit(t[end]) || t[end] == QLatin1Char('.')))
            ++end;
        QString run = t.left(end);
        run += run.contains(QLatin1Char('.')) ? QStringLiteral("0000") : QStringLiteral(".0");
        const qsizetype second = run.indexOf(QLatin1Char('.'), run.indexOf(QLatin1Char('.')) + 1);
        if (second >= 0)
            run.truncate(second);
        bool ok = false;
        const double value = run.toDouble(&ok);
        return ok ? value : 0;
    }

    // A trailing "/", as in "3/", gives the integer before it.
    if (t.endsWith(QLatin1Char('/')))
        return leadingInteger(t.left(t.size() - 1));

    // A mixed number such as "3 1/2".
    if (slash >= 2 && t[slash - 2] == QLatin1Char(' ')) {
        // Only the single character before "/" is the numerator, and whole is everything before
        // the blank. So "3 1/2" gives 3 + 1/2 = 3.5, while a zero denominator or a non-digit
        // numerator gives just 3.
        const int whole = leadingInteger(t.left(slash - 2));
        const QChar numerator = t[slash - 1];
        const int denominator = leadingInteger(t.mid(slash + 1));
        if (!isDigit(numerator) || denominator == 0)
            return whole;
        const double fraction = (numerator.unicode() - '0') / static_cast<double>(denominator);
        // "-3 1/2" is minus three and a half, not minus two and a half.
        return negative ? whole - fraction : whole + fraction;
    }

    // With exactly one "/" the text is a plain fraction, so "1/4" gives 0.25; a zero or unreadable
    // denominator gives the number before the "/".
    const int before = leadingInteger(t.left(slash));
    const QString after = t.mid(slash + 1);
    if (!after.contains(QLatin1Char('/'))) {
        const int denominator = leadingInteger(after);
        return denominator != 0 ? before / static_cast<double>(denominator) : before;
    }
    // Two or more "/": a date such as 12/25/2014 gives its first number. Positions count
    // from 1 here: p of the first "/", q of the second within the text after the first.
    const qsizetype p = slash + 1;
    const qsizetype q = after.indexOf(QLatin1Char('/')) + 1;
    // For "12/25/2014", p is 3 and q is 3, so the test fails and 12 comes back. For "1/2345/9", p
    // is 2 and q is 5, so the first three characters "234" become the denominator, giving 1/234.
    if (q > p + 1) {
        const int denominator = leadingInteger(after.left(q - p));
        return denominator != 0 ? before / static_cast<double>(denominator) : before;
    }
    return before;
}

QDate dateFromText(const QString& text, const QLocale& locale)
{
    if (text.isEmpty())
        return QDate();
    const ShortFormat format = shortFormat(locale);
    // Anything from the first blank on, such as a time, is ignored by the first two tries.
    QString cut = text;
    const qsizetype blank = cut.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        cut.truncate(blank);

    if (const auto d = readShort(cut, format))
        return *d;
    if (const auto d = readShort(QString(cut).replace(QLatin1Char('-'), QLatin1Char('/')), format))
        return *d;
    // This third try works on the whole text, not the cut one.
    if (const auto d = readShort(QString(text).replace(QLatin1Char('.'), QLatin1Char('/')), format))
        return *d;

    QString rest = text;
    rest.remove(QLatin1Char('-'));
    // Six characters left after removing "-" are read as month, day and year in that fixed order,
    // whatever the locale. "01-15-24" gives day 15 of month 1, with year 24 placed by fullYear.
    // Six characters that make no date give a null date, not today.
    if (rest.size() == 6)
        return makeDate(rest.mid(0, 2), rest.mid(2, 2), rest.mid(4, 2)).value_or(QDate());
    // The first month, counting from January, whose long name appears anywhere in the text wins.
    // The name is removed, the day is the digits and points of the next two characters, and the
    // year is those of the rest. "January 15, 2024" gives day "15" and year "2024", and a missing
    // day gives a null date.
    for (int month = 1; month <= 12; ++month) {
        const QString name = locale.monthName(month, QLocale::LongFormat);
        if (name.isEmpty() || !rest.contains(name))
            continue;
        rest.remove(name);
        rest = rest.trimmed();
        const QString day = digitsAndPoints(rest.left(2));
        const QString year = digitsAndPoints(rest.mid(2));
        return makeDate(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), day, year)
            .value_or(QDate());
    }
    // No route matched, so the result is today.
    return Clock::today();
}

int dateKey(const QDate& date)
{
    if (!date.isValid())
        return 0;
    // Years below 100 count from 2000, so year 24 gives 2024; day 7 of month 3 in year 1999 gives
    // 19990307.
    const int year = date.year() < 100 ? 2000 + date.year() : date.year();
    return year * 10000 + date.month() * 100 + date.day();
}

int dateKey(double dayNumber)
{
    // Day numbers below 2 are the empty date, the same bound values::isEmptyDate uses.
    if (dayNumber < 2)
        return 0;
    return dateKey(days::toDate(dayNumber));
}

} // namespace jov::convert
