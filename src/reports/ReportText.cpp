/*
 * Turns quote rows and running sums into the strings the reports print. cell picks a format from
 * the column's field name and value class, and total does the same for one level's ReportSums. add
 * feeds one row into a ReportSums, so day, week and report totals can be kept side by side. The
 * number, currency, margin, percent and date helpers are the shared formats these use.
 */
#include "reports/ReportText.h"

#include "base/DayNumber.h"
#include "db/Dataset.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace jov {

// Zeroes every sum and gives one column slot to each report column.
void ReportSums::reset(size_t columnCount)
{
    *this = ReportSums();
    columns.assign(columnCount, 0.0);
}

namespace ReportText {

QString statusName(qint64 status)
{
    static const char* const names[] = {"Undetermined", "Won-Bid",  "Won-Go",      "Lost Price",  "LostPOJ",
                                        "Cancelled",    "Declined", "WFab-LLoose", "WLoose-LFab", "Daywork"};
    // -1 names the catch-all status, codes 0 to 9 index the table, and any other code prints
    // blank.
    if (status == -1)
        return QStringLiteral("Other");
    if (status >= 0 && status <= 9)
        return QLatin1String(names[status]);
    return QString();
}

QString number(double value, int decimals)
{
    // Formats the size without sign, then groups it and puts the sign back. For 1234.5 with 2
    // decimals, plain is "1234.50", and the loop inserts a comma at index 1, giving "1,234.50".
    const QString plain = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? plain : plain.left(dot);
    const QString fraction = dot < 0 ? QString() : plain.mid(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    // The minus is kept only when the rounded text has a non-zero digit, so -0.001 at 2 decimals
    // prints "0.00", not "-0.00".
    const bool negative = value < 0 && plain.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

QString currency(double value)
{
    const QString n = number(value, 2);
    // The dollar sign goes after the minus, so -1234.5 becomes "-$1,234.50".
    return n.startsWith(QLatin1Char('-')) ? QStringLiteral("-$") + n.mid(1) : QStringLiteral("$") + n;
}

QString margin(double cost, double sell)
{
    // A sell of zero or less gives 0%. For cost 80 and sell 100, (100-80)/100*100 = 20, printed
    // "20.0%"; the added 0.001 shifts the value slightly up before %.1f rounds it.
    const double m = sell > 0 ? (sell - cost) / sell * 100 : 0;
    if (std::fabs(m) < 0.001)
        return QStringLiteral("0%");
    return QString::asprintf("%.1f%%", m + 0.001);
}

QString wonPercent(qint64 wonAvg, qint64 wonCount)
{
    // A zero count gives 0. For wonAvg 2 and wonCount 5 the share is 40, padded to " 40%".
    const double share = wonCount != 0 ? static_cast<double>(wonAvg) / wonCount * 100 : 0;
    QString text;
    if (std::fabs(share) < 0.000001)
        text = QStringLiteral("0");
    else
        text = QString::number(static_cast<qint64>(std::nearbyint(share))); // halves to even
    return text.rightJustified(3, QLatin1Char(' ')) + QLatin1Char('%');
}

namespace {

// Appends n in decimal, at least width digits.
void appendDigits(QString& out, int n, int width)
{
    // Digits come out lowest first and are then written in reverse. The do-while gives "0" for
    // zero, and width pads with leading zeros, so month 3 at width 2 gives "03".
    char buf[12];
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 || len < width);
    while (len > 0)
        out += QLatin1Char(buf[--len]);
}

} // namespace

QString monthDay(const QDate& date)
{
    if (!date.isValid())
        return QString();
    QString out;
    out.reserve(5);
    appendDigits(out, date.month(), 2);
    out += QLatin1Char('/');
    appendDigits(out, date.day(), 2);
    return out;
}

QString shortDate(const QDate& date)
{
    // Invalid dates and years outside 1 to 9999 fall back to QDate::toString with the same
    // pattern. Inside that range, month and day are unpadded and the year is padded to four
    // digits.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("M/d/yyyy"));
    QString out;
    out.reserve(10);
    appendDigits(out, date.month(), 1);
    out += QLatin1Char('/');
    appendDigits(out, date.day(), 1);
    out += QLatin1Char('/');
    appendDigits(out, date.year(), 4);
    return out;
}

QString cell(const ReportLayout& layout, size_t column, const Dataset& quotes, int row,
             const CellRules& rules)
{
    const ReportColumn& c = layout.columns[column];
    const int f = c.fieldIndex;
    // A column whose field is not in the dataset prints blank.
    if (f < 0)
        return QString();
    // The status check comes before the Percent and type checks. With statusNames off, the status
    // falls through to ordinary formatting by type.
    if (rules.statusNames && c.field == QLatin1String("QWinStatus"))
        return quotes.isNull(row, f) ? QString() : statusName(quotes.integer(row, f));
    if (c.field.contains(QLatin1String("Percent"))) {
        if (quotes.isNull(row, f))
            return QString();
        const double v = quotes.number(row, f);
        // A percent field that is null or exactly zero prints blank; 12.34 prints "12.3%".
        if (v == 0)
            return QString();
        return QString::asprintf("%.1f%%", v);
    }
    switch (c.type) {
    case ValueClass::Boolean:
        return quotes.boolean(row, f) ? QStringLiteral("Y") : QStringLiteral("N");
    case ValueClass::Fractional:
        return quotes.isNull(row, f) ? QString() : number(quotes.number(row, f), 2);
    case ValueClass::Integer:
        return quotes.isNull(row, f) ? QString() : number(static_cast<double>(quotes.integer(row, f)), 0);
    case ValueClass::Date:
        return quotes.isNull(row, f) ? QString() : monthDay(days::toDate(quotes.dayNumber(row, f)));
    case ValueClass::Text:
    case ValueClass::Other:
        break;
    }
    // Text is trimmed, then gets one leading space when it follows a numeric column, so it does
    // not run into the figure before it. The company column can ask for the same space through the
    // rules.
    QString text = quotes.text(row, f).trimmed();
    const bool afterNumber = column > 0 && layout.columns[column - 1].numeric();
    if (afterNumber || (rules.blankBeforeCompany && c.field == QLatin1String("CompanyName")))
        text.prepend(QLatin1Char(' '));
    return text;
}

QString total(const ReportLayout& layout, size_t column, const ReportSums& sums)
{
    const ReportColumn& c = layout.columns[column];
    // Margin columns are totalled from the cost and sell sums, not by summing percentages; the
    // overall margin uses fab plus loose.
    if (c.field == QLatin1String("QWinStatus"))
        return QString();
    if (c.field == QLatin1String("QFabPercent"))
        return margin(sums.fabCost, sums.fabSell);
    if (c.field == QLatin1String("QLoosePercent"))
        return margin(sums.looseCost, sums.looseSell);
    if (c.field == QLatin1String("QOverallPercent"))
        return margin(sums.fabCost + sums.looseCost, sums.fabSell + sums.looseSell);
    // Other percent columns, columns marked noTotal and non-numeric columns get no total.
    if (c.field.contains(QLatin1String("Percent")) || c.noTotal || !c.numeric())
        return QString();
    // A column beyond the sums vector totals 0. Fractional columns print as currency, all others
    // as whole numbers.
    const double v = column < sums.columns.size() ? sums.columns[column] : 0;
    return c.type == ValueClass::Fractional ? currency(v) : number(v, 0);
}

void add(const ReportLayout& layout, const Dataset& quotes, int row, ReportSums& sums)
{
    // Grows the sums to the layout's column count when they were reset with fewer, so the index
    // below stays in range.
    if (sums.columns.size() < layout.columns.size())
        sums.columns.resize(layout.columns.size(), 0.0);
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        const ReportColumn& c = layout.columns[i];
        if (c.numeric() && c.fieldIndex >= 0)
            sums.columns[i] += quotes.number(row, c.fieldIndex);
    }
    // A negative layout index means the field is absent and adds nothing. The won figures are
    // rounded to whole numbers before they are summed.
    auto value = [&](int f) { return f < 0 ? 0.0 : quotes.number(row, f); };
    sums.fabCost += value(layout.fabCost);
    sums.looseCost += value(layout.looseCost);
    sums.fabSell += value(layout.fabSell);
    sums.looseSell += value(layout.looseSell);
    sums.wonAvg += static_cast<qint64>(std::lround(value(layout.wonAvg)));
    sums.wonCount += static_cast<qint64>(std::lround(value(layout.wonCount)));
}

} // namespace ReportText
} // namespace jov
