/*
 * Works out the window-free parts of adding a quote. proposedDate picks the primary date to offer,
 * and proposedText turns it into the short date that question shows. outOfRange checks the value
 * kept after the answer against From and To, and outOfRangeText gives the notice for that case.
 * Every function is static and they share no state; dates go through FieldValue::toDayNumber, so a
 * value it cannot convert reads as Unassigned or as out of range.
 */
#include "grid/QuoteAddPlan.h"

#include "bandgrid/GridText.h"
#include "base/DayNumber.h"
#include "db/FieldValue.h"

namespace jov {

QVariant QuoteAddPlan::proposedDate(bool gridEmpty, const QVariant& focusedPrimary, const QDate& today,
                                    const QDate& from, const QDate& to)
{
    if (!gridEmpty)
        return FieldValue::isNull(focusedPrimary) ? QVariant() : focusedPrimary;
    // Today is offered only inside the range; with From 3/1 and To 3/14, a today of 3/20 or of
    // 2/20 proposes 3/14 at midnight.
    const QDate day = (today > to || today < from) ? to : today;
    return QDateTime(day, QTime(0, 0));
}

QString QuoteAddPlan::proposedText(const QVariant& proposed)
{
    double day = 0;
    if (!FieldValue::toDayNumber(proposed, &day))
        return kUnassigned;
    return GridText::date(day);
}

QString QuoteAddPlan::question(const QString& primaryDateName, const QString& proposedText)
{
    return QStringLiteral("Do you wish to set the ") + primaryDateName + QStringLiteral(" to ") +
           proposedText + QStringLiteral("\n(Answering No will use today)");
}

QString QuoteAddPlan::outOfRangeText(const QString& primaryDateName)
{
    return QStringLiteral("This entry is out of the range of ") + primaryDateName +
           QStringLiteral(" dates above\nAltering range to Today");
}

QString QuoteAddPlan::includeTurnedOnText(const QString& optionCaption)
{
    return QStringLiteral("Turning on View option for \"") + optionCaption + QStringLiteral("\"");
}

bool QuoteAddPlan::outOfRange(const QVariant& value, const QDate& from, const QDate& to)
{
    double day = 0;
    if (!FieldValue::toDayNumber(value, &day))
        return true;
    // The upper bound is To plus one day, so a value exactly one day after To still counts as
    // inside; only numbers beyond that, or before From, are out.
    return day > days::fromDate(to) + 1 || day < days::fromDate(from);
}

} // namespace jov
