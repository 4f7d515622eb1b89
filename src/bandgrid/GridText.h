#pragma once

#include <QString>

namespace jov {

class GridRowSource;
struct GridColumn;

// How the grid writes values: dates in the month/day/year short form with a 12-hour time,
// numbers with "," between thousands and "." before decimals, whatever the machine's locale,
// so that owners can read the texts back.
namespace GridText {

QString date(double dayNumber);     // "3/14/2014"
QString dateTime(double dayNumber); // "3/14/2014 9:05:00 AM"; the date alone at midnight
QString time(double dayNumber);     // "09:05 AM"

// decimals < 0: as many as the value needs, at most six.
QString number(double value, int decimals = -1, bool thousands = false);

// A display format: "0.00", ",0", "#,##0.0", optionally with literal text around the digits
// and a second section for negative values (",0.00;(,0.00)"). A format without digit
// placeholders is a literal that replaces the number ("Displayed Totals").
QString formatted(double value, const QString& format);

// A record cell's text before the owner's display hook: dates as their editor writes them (a
// time column "09:05 AM", a date column "3/14/2014", a date-and-time column with the time),
// numbers as they are stored, yes/no as "True"/"False", nulls empty.
QString cell(const GridRowSource& source, int row, const GridColumn& column);

} // namespace GridText
} // namespace jov
