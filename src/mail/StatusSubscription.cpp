/*
 * Decides whether one subscription is due from its send time, its weekday flags and its last send.
 */
#include "mail/StatusSubscription.h"

namespace jov {

const std::array<const char*, 7> StatusSubscription::kDayColumns{"Sun", "Mon", "Tue", "Wed",
                                                                 "Thu", "Fri", "Sat"};

bool StatusSubscription::isDue(const QDateTime& now) const
{
    const QTime at(timeToSend.hour(), timeToSend.minute());
    if (!lastSent) {
        const QDate today = now.date();
        return now > QDateTime(today, at) && allowedOn(today);
    }
    QDate day = lastSent->date();
    for (int step = 0; step < 7; ++step) {
        day = day.addDays(1);
        if (allowedOn(day))
            break;
    }
    // When no weekday is allowed, the loop ends on the last send's own weekday and the allowedOn
    // check keeps the subscription from ever being due.
    return now >= QDateTime(day, at) && allowedOn(day);
}

} // namespace jov
