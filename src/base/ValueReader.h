#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace jov::values {

// Database and file values read with safe defaults: a null or unreadable value never
// raises, it gives the default of its kind.
int asInteger(const QVariant& v);         // 0
double asNumber(const QVariant& v);       // 0
QString asText(const QVariant& v);        // "", otherwise trimmed
bool asBool(const QVariant& v);           // false
QString asIntegerText(const QVariant& v); // "0"
// Whole units with thousands separators ("1,234,568"), at single precision as stored.
QString asMoneyText(const QVariant& v, const QLocale& locale = QLocale::system());
// Day number (see DayNumber.h), or days::kEmptyDate. Texts are read as stored dates first,
// then with convert::dateFromText(); "12:00:00 AM" and "12:00:00 PM" count as empty.
double asDate(const QVariant& v, const QLocale& locale = QLocale::system());
// Before 1 January 1900.
bool isEmptyDate(double dayNumber);
bool isEmptyDate(const QVariant& v);

} // namespace jov::values
