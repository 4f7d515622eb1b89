#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cmath>

namespace jov {

// Dates in statements and in memory are day numbers counted from 30 December 1899 (day 0),
// with the time of day as the fraction. Day numbers carry no time zone: they are the wall
// clock of the office that typed them.
namespace days {

inline constexpr double kEmptyDate = -700000; // marker for a null or unreadable date
inline const QDate kEpoch{1899, 12, 30};

double fromDate(const QDate& d);
double fromDateTime(const QDateTime& dt); // uses dt.date() and dt.time() as wall time
// A value that is no date (not finite, or tens of thousands of years away) gives a null
// date, date-time or text.
QDate toDate(double dayNumber);         // whole-day part (floor)
QDateTime toDateTime(double dayNumber); // rounded to the nearest second; Qt::LocalTime
inline double wholeDay(double dayNumber)
{
    return std::floor(dayNumber);
}

// Storage text "YYYY-MM-DD HH:MM:SS". Parsing also accepts "T" as separator, a date
// without time, and fractional seconds. Returns false when the text is no date.
QString toStorageText(double dayNumber);
bool parseStorageText(const char* text, int length, double* dayNumber);
bool parseStorageText(const QString& text, double* dayNumber);

} // namespace days
} // namespace jov
