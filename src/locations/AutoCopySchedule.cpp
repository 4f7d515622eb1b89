/*
 * Decides whether the Auto Copy label shows, in which colour, and when the copy timer fires, from
 * flags and the current time. readRows fills the two row flags of the Input before plan is called.
 */
#include "locations/AutoCopySchedule.h"

#include "base/Error.h"
#include "db/Connection.h"
#include "locations/AutoCopyRules.h"

namespace jov {

AutoCopySchedule::Plan AutoCopySchedule::plan(const Input& input)
{
    Plan p;
    // When the program is closing, or auto copy is off or inactive, the plan stays at its
    // defaults.
    if (input.closing || !input.autoCopyFlag || !input.active)
        return p;
    const QString time = AutoCopyRules::effectiveTime(input.time);
    p.labelText = AutoCopyRules::labelText(time);
    // An unreadable stored time falls back to the default time.
    const qint64 target =
        AutoCopyRules::timeOfDayMs(time).value_or(*AutoCopyRules::timeOfDayMs(AutoCopyRules::kDefaultTime));
    // Now is cut to whole seconds. For example, at 02:59:59.700 now becomes 10,799,000 and the
    // interval to 3:00 AM is 1000 ms.
    const qint64 now = qint64(input.now.msecsSinceStartOfDay() / 1000) * 1000;
    p.intervalMs = AutoCopyRules::intervalMs(target, now);
    p.labelColour = input.anyActiveFailed ? AutoCopyRules::kRed : AutoCopyRules::kGreen;
    if (!input.anyActiveCopy)
        return p;
    p.showLabel = true;
    // The label shows even when the tamixMarker flag keeps the timer from starting.
    p.startTimer = !input.tamixMarker;
    return p;
}

void AutoCopySchedule::readRows(Connection& locations, Input& input)
{
    try {
        input.anyActiveCopy =
            locations.scalar(QStringLiteral("SELECT count(*) FROM \"Branches\" WHERE \"ActiveCopy\" <> 0"))
                .toInt() > 0;
        input.anyActiveFailed =
            locations
                .scalar(QStringLiteral("SELECT count(*) FROM \"Branches\" WHERE \"ActiveCopy\" "
                                       "<> 0 AND \"CopyFailure\" <> 0"))
                .toInt() > 0;
    } catch (const Error&) {
        // A failed count hides the label and stops the timer, rather than raising the error to the
        // caller.
        input.anyActiveCopy = input.anyActiveFailed = false;
    }
}

} // namespace jov
