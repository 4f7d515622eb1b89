/*
 * Builds the Holidays window's questions and notes, and adds or finds rows in the holidays
 * dataset; addDay posts a new row and then calls requeryAt to find it again after the reopening.
 */
#include "lists/HolidayList.h"

#include "db/Dataset.h"

#include <QLocale>

namespace jov {

QString HolidayList::deleteQuestion(const QDate& date)
{
    // The date is shown in the system locale's short format.
    return QStringLiteral("Are you sure you want to remove Holiday: \"") +
           QLocale().toString(date, QLocale::ShortFormat) + QStringLiteral("\" from the table?");
}

int HolidayList::addDay(Dataset& holidays)
{
    holidays.append();
    holidays.setValue(QStringLiteral("InUse"), true);
    holidays.post();
    // The ID is taken before requery, because requery reorders the rows and moves the current row.
    const qint64 id = holidays.value(QStringLiteral("ID")).toLongLong();
    return requeryAt(holidays, id);
}

int HolidayList::requeryAt(Dataset& holidays, qint64 id)
{
    holidays.requery();
    // A non-positive ID is never looked up, so the result is -1.
    if (id > 0 && holidays.locate(QStringLiteral("ID"), id))
        return holidays.currentRow();
    return -1;
}

QString HolidayList::resyncQuestion(const QString& location)
{
    return QStringLiteral("The holidays were changed. Completion hours follow them only when quotes are "
                          "posted again.\r\n\r\nRecalculate every quote of location ") +
           location + QStringLiteral(" now?");
}

QString HolidayList::resyncDone(int quotes)
{
    // Only exactly one takes the singular: 1 gives "1 quote was", while 0 gives "0 quotes were".
    return QString::number(quotes) +
           (quotes == 1 ? QStringLiteral(" quote was") : QStringLiteral(" quotes were")) +
           QStringLiteral(" recalculated with the new holidays.");
}

} // namespace jov
