#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace jov {

// The decisions of "Add Quote" that do not need a window: the date proposed for the primary
// date field, the question asked about it, and whether the answer puts the new quote outside
// the date range (which is then extended to today).
class QuoteAddPlan
{
public:
    static inline const QString kUnassigned = QStringLiteral("Unassigned");
    static inline const QString kDateCaption = QStringLiteral("Date option");
    static inline const QString kRangeCaption = QStringLiteral("Out of range");
    static inline const QString kViewCaption = QStringLiteral("View setting change");

    // The proposed date: on an empty grid today, or "To" when today lies outside the range;
    // otherwise the focused quote's primary date (null when it has none).
    static QVariant proposedDate(bool gridEmpty, const QVariant& focusedPrimary, const QDate& today,
                                 const QDate& from, const QDate& to);
    // The proposed date as a short date ("3/14/2014"), "Unassigned" when there is none.
    static QString proposedText(const QVariant& proposed);
    static QString question(const QString& primaryDateName, const QString& proposedText);
    static QString outOfRangeText(const QString& primaryDateName);
    // "Turning on View option for "Include Non-Completed quotes"".
    static QString includeTurnedOnText(const QString& optionCaption);

    // The value the new quote's primary date keeps when the answer is No lies outside the
    // range: after "To" plus one day, before "From", or missing.
    static bool outOfRange(const QVariant& value, const QDate& from, const QDate& to);
};

} // namespace jov
