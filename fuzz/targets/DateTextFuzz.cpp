#include "FuzzTargets.h"

#include "base/DayNumber.h"
#include "base/TextConversion.h"

#include <cstring>

namespace jov::fuzz {

namespace {

void useDayNumber(double dayNumber)
{
    days::toDate(dayNumber);
    days::toDateTime(dayNumber);
    days::toStorageText(dayNumber);
    convert::dateKey(dayNumber);
}

} // namespace

// Dates typed by users (every locale order), stored date texts and stored day numbers.
void dateText(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Chinese)})
        convert::dateKey(convert::dateFromText(text, locale));

    double dayNumber = 0;
    if (days::parseStorageText(input.constData(), int(input.size()), &dayNumber))
        useDayNumber(dayNumber);
    if (days::parseStorageText(text, &dayNumber))
        useDayNumber(dayNumber);

    // A day number as a file or a server hands it over: any double at all.
    if (input.size() >= qsizetype(sizeof(double))) {
        std::memcpy(&dayNumber, input.constData(), sizeof(double));
        useDayNumber(dayNumber);
    }
}

} // namespace jov::fuzz
