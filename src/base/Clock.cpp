/*
 * Gives the system time unless a test has frozen it; the frozen moment lives in one function-local
 * static shared by every call.
 */
#include "base/Clock.h"

namespace jov {

namespace {
std::optional<QDateTime>& fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime Clock::now()
{
    if (fixedMoment())
        return *fixedMoment();
    return QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setFixed(std::optional<QDateTime> moment)
{
    fixedMoment() = std::move(moment);
}

void Clock::advance(qint64 msecs)
{
    // An unfrozen clock ignores advance.
    if (fixedMoment())
        fixedMoment() = fixedMoment()->addMSecs(msecs);
}

} // namespace jov
