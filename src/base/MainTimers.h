#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace jov {

// The main window's nine timers with their names and intervals, and the rules for
// switching the background work off and on. Each timer's work is connected by whoever
// owns it; this class only decides when they run.
class MainTimers : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChangeCntInterval = 10000;
    static constexpr int kRequestInterval = 4000;
    static constexpr int kTerminateInterval = 10000;
    static constexpr int kNotifyCheckInterval = 300000;
    static constexpr int kNotifyCheckAfterLoad = 10000;
    static constexpr int kDelayedNotificationInterval = 300000;
    static constexpr int kEmailSendInterval = 60000;
    static constexpr int kAutoCopyInterval = 10000;
    static constexpr int kHoverInterval = 1000;
    static constexpr int kUpdateCheckInterval = 300000;

    explicit MainTimers(QObject* parent = nullptr);
    ~MainTimers() override;

    QTimer* ChangeCntTimer;
    QTimer* RequestTimer;
    QTimer* TerminateTimer;
    QTimer* NotifyCheckTimer;
    QTimer* DelayedNotificationTimer;
    QTimer* EmailSendTimer;
    QTimer* AutoCopyTimer;
    QTimer* HoverTimer;
    QTimer* TimerUpdateCk;

    // Whether the change counter is polled when the timers go on: "Check periodically for
    // data changes" checked, or the "Please Exit" label showing.
    void setChangeCheckWanted(std::function<bool()> wanted) { m_changeCheckWanted = std::move(wanted); }

    // Background work on: the change poll (when wanted), the request poll, the follow-up
    // check and the hover timer; the status e-mail timer is asked for by message.
    void timersOn();
    // Background work off, the status e-mail timer included.
    void timersOff();

    // While a maintenance suspension is in force, closing a modal window does not switch
    // the timers back on.
    void setSuspended(bool on) { m_suspended = on; }
    bool suspended() const { return m_suspended; }
    void timersOnUnlessSuspended();

    // The timers of the running main window; secondary windows pause them while shown.
    static MainTimers* active();
    static void setActive(MainTimers* timers);

private:
    QTimer* make(const char* name, int interval, bool singleShot = false);

    std::function<bool()> m_changeCheckWanted;
    bool m_suspended = false;
};

// The timers are off for a piece of foreground work and on again afterwards, also when the
// work ends with an error.
class TimersPaused
{
public:
    explicit TimersPaused(MainTimers& timers) : m_timers(timers) { m_timers.timersOff(); }
    ~TimersPaused() { m_timers.timersOnUnlessSuspended(); }
    TimersPaused(const TimersPaused&) = delete;
    TimersPaused& operator=(const TimersPaused&) = delete;

private:
    MainTimers& m_timers;
};

} // namespace jov
