/*
 * Creates the main window's named timers, switches the polling ones on and off as a group, and
 * keeps a process-wide pointer to the timers of the running main window. The status e-mail timer
 * is started indirectly, through a posted message, while the other polling timers are started
 * directly.
 */
#include "base/MainTimers.h"

#include "base/Messages.h"

#include <QPointer>

namespace jov {

namespace {
QPointer<MainTimers>& activeTimers()
{
    // QPointer becomes null by itself once the MainTimers object is destroyed.
    static QPointer<MainTimers> t;
    return t;
}

// Switching on a running timer must not restart its interval.
void enable(QTimer* timer)
{
    if (!timer->isActive())
        timer->start();
}
} // namespace

// The QObject base is constructed before the members, so make() can parent each timer to this, and
// the timers are deleted together with the object.
MainTimers::MainTimers(QObject* parent)
    : QObject(parent), ChangeCntTimer(make("ChangeCntTimer", kChangeCntInterval)),
      RequestTimer(make("RequestTimer", kRequestInterval)),
      TerminateTimer(make("TerminateTimer", kTerminateInterval)),
      NotifyCheckTimer(make("NotifyCheckTimer", kNotifyCheckInterval)),
      DelayedNotificationTimer(make("DelayedNotificationTimer", kDelayedNotificationInterval, true)),
      EmailSendTimer(make("EmailSendTimer", kEmailSendInterval)),
      AutoCopyTimer(make("AutoCopyTimer", kAutoCopyInterval)),
      HoverTimer(make("HoverTimer", kHoverInterval, true)),
      TimerUpdateCk(make("TimerUpdateCk", kUpdateCheckInterval))
{
    // Only the update check runs from construction; the other timers wait for timersOn() or for
    // their owners.
    TimerUpdateCk->start();
}

MainTimers::~MainTimers()
{
    // Cleared only when this object is the active one, so destroying another set leaves the active
    // pointer alone.
    if (activeTimers() == this)
        activeTimers() = nullptr;
}

QTimer* MainTimers::make(const char* name, int interval, bool singleShot)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

void MainTimers::timersOn()
{
    // Without a callback the change poll stays off.
    if (m_changeCheckWanted && m_changeCheckWanted())
        enable(ChangeCntTimer);
    enable(RequestTimer);
    enable(NotifyCheckTimer);
    enable(HoverTimer);
    // The e-mail timer is not started here: whoever handles EmailTimerCheck decides, and with no
    // message target the message is dropped.
    postMessage(msg::EmailTimerCheck);
}

void MainTimers::timersOff()
{
    // TerminateTimer, DelayedNotificationTimer, AutoCopyTimer and TimerUpdateCk keep running.
    ChangeCntTimer->stop();
    RequestTimer->stop();
    NotifyCheckTimer->stop();
    HoverTimer->stop();
    EmailSendTimer->stop();
}

void MainTimers::timersOnUnlessSuspended()
{
    if (!m_suspended)
        timersOn();
}

MainTimers* MainTimers::active()
{
    return activeTimers().data();
}

void MainTimers::setActive(MainTimers* timers)
{
    activeTimers() = timers;
}

} // namespace jov
