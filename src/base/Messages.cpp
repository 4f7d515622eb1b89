/*
 * Keeps the single target object for posted messages in a guarded pointer and posts MessageEvents
 * to it.
 */
#include "base/Messages.h"

#include <QCoreApplication>
#include <QPointer>

namespace jov {

namespace {
QPointer<QObject>& target()
{
    static QPointer<QObject> t;
    return t;
}
} // namespace

void setMessageTarget(QObject* t)
{
    target() = t;
}

QObject* messageTarget()
{
    return target().data();
}

void postMessage(int number, qintptr wParam, qintptr lParam)
{
    // Qt's event queue takes ownership of the posted event; once the target is destroyed the guard
    // is null and nothing is posted.
    if (QObject* t = target().data())
        QCoreApplication::postEvent(t, new MessageEvent(number, wParam, lParam));
}

} // namespace jov
