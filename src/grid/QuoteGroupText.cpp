/*
 * Builds the captions of the quote grid's week and day group rows, either from a group's displayed
 * value or from a group's date. The value overloads check for a null or blank group, cut the value
 * to its first word, parse it as M/d/yyyy and pass the date on to the date overloads. Those add
 * the weekday or the week's span, and fall back to the primary date's unassigned captions when the
 * date is invalid.
 */
#include "grid/QuoteGroupText.h"

#include "bandgrid/GridLayoutPlan.h"
#include "grid/QuotePrimaryDate.h"

#include <QDate>

namespace jov::QuoteGroupText {

namespace {

// Fixed English names: the rows read the same on every machine.
const char* const kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

QDate dateOf(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("M/d/yyyy"));
}

// The group's value as the grid shows it, up to its first blank (the time of day).
QString valueWord(const GridGroupInfo& info)
{
    return info.valueText.trimmed().section(QLatin1Char(' '), 0, 0);
}

} // namespace

namespace {

QString monthDay(const QDate& d)
{
    return QString::number(d.month()) + QLatin1Char('/') + QString::number(d.day());
}

} // namespace

QString day(const QDate& date, const QuotePrimaryDate& primary)
{
    if (!date.isValid())
        return QLatin1String(primary.unassignedDay);
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so subtracting 1 indexes kWeekdays; for
    // example, 3/10/2014 gives "Monday 3/10".
    return QLatin1String(kWeekdays[date.dayOfWeek() - 1]) + QLatin1Char(' ') + monthDay(date);
}

QString week(const QDate& weekKey, const QuotePrimaryDate& primary)
{
    if (!weekKey.isValid())
        return QLatin1String(primary.unassignedWeek);
    // The key is the week's last day and the span starts six days earlier, with the year only
    // after the end: 3/16/2014 gives "Week Quote Received : 3/10 through 3/16/2014".
    return QStringLiteral("Week ") + QLatin1String(primary.weekRowName) + QStringLiteral(": ") +
           monthDay(weekKey.addDays(-6)) + QStringLiteral(" through ") + monthDay(weekKey) +
           QLatin1Char('/') + QString::number(weekKey.year());
}

QString day(const GridGroupInfo& info, const QuotePrimaryDate& primary)
{
    if (info.isNull || info.valueText.trimmed().isEmpty())
        return QLatin1String(primary.unassignedDay);
    const QString value = valueWord(info);
    // A value that does not start with a digit, or that fails to parse, gives an empty caption
    // rather than the unassigned one.
    if (value.isEmpty() || !value[0].isDigit())
        return QString();
    const QDate d = dateOf(value);
    return d.isValid() ? day(d, primary) : QString();
}

QString week(const GridGroupInfo& info, const QuotePrimaryDate& primary)
{
    if (info.isNull || info.valueText.trimmed().isEmpty())
        return QLatin1String(primary.unassignedWeek);
    const QString value = valueWord(info);
    const QDate last = dateOf(value);
    // An unparseable week value still gets a caption, with an empty start and the raw value as its
    // end.
    if (!last.isValid())
        return QStringLiteral("Week ") + QLatin1String(primary.weekRowName) + QStringLiteral(":  through ") +
               value;
    return week(last, primary);
}

} // namespace jov::QuoteGroupText
