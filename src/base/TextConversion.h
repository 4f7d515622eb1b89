#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace jov::convert {

// Texts typed by users and values from old files reach these unfiltered, so each rule is
// kept exactly, including its odd corners.

// The integer at the start of a text, ignoring everything from the first "."; 0 when the
// text does not start with a digit or "-" and a digit. "12AB" -> 12, "A12" -> 0, "7.9" -> 7.
int leadingInteger(const QString& text);

// A number typed as a decimal ("12.5"), a fraction ("1/4"), a mixed number ("3 1/2") or
// something else; never fails (0 when nothing sensible is found). "12/25/2014" -> 12.
double numberFromText(const QString& text);

// A date typed in the locale's short date form, with "-" or "." in place of its separator,
// as six digits mmddyy, or with a month name ("January 15"); today when none of them fits.
// A null date for an empty text or a month-name text without a readable day.
QDate dateFromText(const QString& text, const QLocale& locale = QLocale::system());

// yyyymmdd as one integer, for comparing dates as numbers; 0 for no date.
int dateKey(const QDate& date);
int dateKey(double dayNumber);

} // namespace jov::convert
