#include "grid/QuoteGroupText.h"

#include "grid/GridLayoutPlan.h"
#include "grid/QuotePrimaryDate.h"

#include <QDate>

namespace jov::grid::QuoteGroupText {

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

QString day(const GridGroupInfo& info, const QuotePrimaryDate& primary)
{
    if (info.isNull || info.valueText.trimmed().isEmpty())
        return QLatin1String(primary.unassignedDay);
    const QString value = valueWord(info);
    if (value.isEmpty() || !value[0].isDigit())
        return QString();
    const QDate d = dateOf(value);
    if (!d.isValid())
        return QString();
    return QLatin1String(kWeekdays[d.dayOfWeek() - 1]) + QLatin1Char(' ') + d.toString(QStringLiteral("M/d"));
}

QString week(const GridGroupInfo& info, const QuotePrimaryDate& primary)
{
    if (info.isNull || info.valueText.trimmed().isEmpty())
        return QLatin1String(primary.unassignedWeek);
    const QString value = valueWord(info);
    const QDate last = dateOf(value);
    const QString first = last.isValid() ? last.addDays(-6).toString(QStringLiteral("M/d")) : QString();
    return QStringLiteral("Week ") + QLatin1String(primary.weekRowName) + QStringLiteral(": ") + first +
           QStringLiteral(" through ") + value;
}

} // namespace jov::grid::QuoteGroupText
