/*
 * Processes pending non-input events in slices of at most 20 ms until the deadline passes. A
 * negative ms counts as zero, so events are still processed once.
 */
#include "base/ui/ResponsiveSleep.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>

namespace jov {

void responsiveSleep(int ms)
{
    const QDeadlineTimer deadline(std::max(ms, 0));
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 20)));
    }
}

} // namespace jov
