#pragma once

#include <QDate>
#include <QString>

namespace jov {

class Dataset;

// The holidays list ("Holidays.mdb") as the Holidays window edits it. Whether a day is a
// holiday in use is the posting rules' question (the first row of a date in date order
// decides); changing the list changes completion hours only when quotes are posted again.
class HolidayList
{
public:
    // "Are you sure you want to remove Holiday: "<date>" from the table?"
    static QString deleteQuestion(const QDate& date);
    // A new day: "In Use" ticked, no date yet. Posts it and reopens the list; returns the
    // new row's position (-1 when it cannot be found again). Throws jov::Error.
    static int addDay(Dataset& holidays);
    // Reopens the list in date order and returns the row of that ID (-1 when gone).
    static int requeryAt(Dataset& holidays, qint64 id);

    // The offer made after the window closed with changes, and the closing note.
    static QString resyncQuestion(const QString& location);
    static QString resyncDone(int quotes);
};

} // namespace jov
