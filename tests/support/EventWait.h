#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace jov::test {

// Runs the event loop until condition() holds or ms have passed; returns whether it held.
// Posted messages are delivered on the way, so work a window defers gets done.
template <typename F> bool waitUntil(F condition, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace jov::test
