#pragma once

#include "db/FieldInfo.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace jov {

// Conversions between QVariant values and what the engines store, shared by both engines and
// the dataset so that a value means the same wherever it enters.
class FieldValue
{
public:
    // A date value as a day number: QDateTime and QDate (wall time), QTime (day 0), ISO text
    // ("YYYY-MM-DD", "T" or blank before the time), or a number taken as a day number.
    // Returns false for anything else (an invalid QDateTime, an empty text, other texts).
    static bool toDayNumber(const QVariant& value, double* dayNumber);
    // A day number as the date value handed to callers (wall time in local time).
    static QVariant fromDayNumber(double dayNumber);
    // The text of a date as stored in a file: "YYYY-MM-DD HH:MM:SS".
    static QByteArray storageText(const QVariant& dateValue);

    // Yes/no written as text by other programs: "1", "0", "true", "false", "t", "f", "yes",
    // "no" (any case). Returns false when the text is none of them.
    static bool parseBoolean(QByteArrayView text, bool* value);
    // A number in C notation; false when the text is no number.
    static bool parseNumber(QByteArrayView text, double* value);
    // The shortest text that reads back as the same double.
    static QByteArray numberText(double value);

    static bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }
    static bool isDateValue(const QVariant& value);
};

} // namespace jov
