/*
 * Tests the main window's timers and the posted-message path. MainTimers is checked for names,
 * intervals, which timers run at start, and how timersOn and timersOff treat each timer, including
 * a suspended state. MessageWindow registers itself as the message target, records each message
 * number and hands the event to a MessageDispatcher, whose handlers run only when the event loop
 * delivers the posted events. The dispatcher tests cover posting from inside a handler, errors
 * thrown by a handler reaching UncaughtErrors, and a later handler replacing an earlier one.
 */
#include "base/MainTimers.h"
#include "base/MessageDispatcher.h"
#include "base/UncaughtErrors.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace jov;

namespace {

// Stands in for the main window: dispatches posted messages through a table.
class MessageWindow : public QObject
{
public:
    // Registering makes postMessage queue events for this object. The destructor clears the target
    // so that later tests never post to a destroyed window.
    MessageWindow() { setMessageTarget(this); }
    ~MessageWindow() override { setMessageTarget(nullptr); }
    bool event(QEvent* e) override
    {
        if (MessageEvent::isMessage(e))
            received.push_back(static_cast<MessageEvent*>(e)->number());
        // Non-message events and messages with no handler fall through to QObject::event.
        return dispatcher.dispatch(e) || QObject::event(e);
    }
    MessageDispatcher dispatcher;
    std::vector<int> received;
};

// A message posted by a handler during delivery may need a second call, which is why one test
// drains twice.
void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(MainTimers, NamesIntervalsAndOnlyTheUpdateCheckRunningAtStart)
{
    MainTimers timers;
    struct Expect
    {
        QTimer* timer;
        const char* name;
        int interval;
    };
    for (const Expect& e :
         {Expect{timers.ChangeCntTimer, "ChangeCntTimer", 10000},
          Expect{timers.RequestTimer, "RequestTimer", 4000},
          Expect{timers.TerminateTimer, "TerminateTimer", 10000},
          Expect{timers.NotifyCheckTimer, "NotifyCheckTimer", 300000},
          Expect{timers.DelayedNotificationTimer, "DelayedNotificationTimer", 300000},
          Expect{timers.EmailSendTimer, "EmailSendTimer", 60000},
          Expect{timers.AutoCopyTimer, "AutoCopyTimer", 10000}, Expect{timers.HoverTimer, "HoverTimer", 1000},
          Expect{timers.TimerUpdateCk, "TimerUpdateCk", 300000}}) {
        EXPECT_EQ(e.timer->objectName(), QLatin1String(e.name));
        EXPECT_EQ(e.timer->interval(), e.interval) << e.name;
        // Right after construction, only TimerUpdateCk is running.
        EXPECT_EQ(e.timer->isActive(), e.timer == timers.TimerUpdateCk) << e.name;
    }
    EXPECT_TRUE(timers.HoverTimer->isSingleShot());
    EXPECT_TRUE(timers.DelayedNotificationTimer->isSingleShot());
}

TEST(MainTimers, OnAndOffFollowTheChangeCheckAndAskForTheMailTimer)
{
    MessageWindow window;
    MainTimers timers;
    bool wanted = false;
    timers.setChangeCheckWanted([&] { return wanted; });

    // Started by hand so the test can show that timersOff stops the mail timer too.
    timers.EmailSendTimer->start();
    timers.timersOff();
    for (QTimer* t : {timers.ChangeCntTimer, timers.RequestTimer, timers.NotifyCheckTimer, timers.HoverTimer,
                      timers.EmailSendTimer})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    // timersOff leaves the update check running.
    EXPECT_TRUE(timers.TimerUpdateCk->isActive());

    timers.timersOn();
    // ChangeCntTimer starts only when the change-check callback returns true.
    EXPECT_FALSE(timers.ChangeCntTimer->isActive());
    EXPECT_TRUE(timers.RequestTimer->isActive());
    EXPECT_TRUE(timers.NotifyCheckTimer->isActive());
    EXPECT_TRUE(timers.HoverTimer->isActive());
    EXPECT_FALSE(timers.EmailSendTimer->isActive()) << "the mail timer waits for its message";
    drainEvents();
    // Instead of starting the mail timer, timersOn posts EmailTimerCheck, which arrives once
    // events are drained.
    EXPECT_EQ(window.received, std::vector<int>{msg::EmailTimerCheck});

    // Switching on again must not restart a running interval.
    wanted = true;
    // An unchanged timerId shows that RequestTimer was left running rather than stopped and
    // started again.
    const int requestId = timers.RequestTimer->timerId();
    timers.timersOn();
    EXPECT_TRUE(timers.ChangeCntTimer->isActive());
    EXPECT_EQ(timers.RequestTimer->timerId(), requestId);
}

TEST(MainTimers, StaySilentWhileSuspended)
{
    MainTimers timers;
    // timersOnUnlessSuspended does nothing while suspended.
    timers.setSuspended(true);
    timers.timersOnUnlessSuspended();
    EXPECT_FALSE(timers.RequestTimer->isActive());
    timers.setSuspended(false);
    timers.timersOnUnlessSuspended();
    EXPECT_TRUE(timers.RequestTimer->isActive());
}

TEST(MessageDispatcher, HandlerNeverRunsInsideThePostingEvent)
{
    MessageWindow window;
    std::vector<QString> trace;
    window.dispatcher.setHandler(msg::LoadLocation, [&](const MessageEvent&) {
        trace.push_back("load start");
        // This only queues Requery, which is why "load end" comes before "requery 42".
        postMessage(msg::Requery, 42);
        trace.push_back("load end");
    });
    window.dispatcher.setHandler(msg::Requery, [&](const MessageEvent& m) {
        trace.push_back(QStringLiteral("requery %1").arg(m.wParam()));
    });
    postMessage(msg::LoadLocation);
    EXPECT_TRUE(trace.empty()) << "posting runs nothing";
    drainEvents();
    // The second drain delivers the Requery queued during the first one.
    drainEvents();
    EXPECT_EQ(trace, (std::vector<QString>{"load start", "load end", "requery 42"}));
}

TEST(MessageDispatcher, ErrorsGoToTheErrorHandlerAndLaterMessagesStillRun)
{
    MessageWindow window;
    std::vector<QString> errors;
    // A throwing handler must not stop the queue; its Error reaches this handler, which is reset
    // afterwards so other tests are unaffected.
    UncaughtErrors::setHandler([&](const Error& e) { errors.push_back(e.text()); });
    int later = 0;
    window.dispatcher.setHandler(msg::CountChange, [](const MessageEvent&) {
        throw Error(ErrorKind::Locked, QStringLiteral("JOV.mdb"));
    });
    window.dispatcher.setHandler(msg::FocusGrid, [&](const MessageEvent&) { ++later; });
    postMessage(msg::CountChange);
    postMessage(msg::FocusGrid);
    drainEvents();
    UncaughtErrors::setHandler(nullptr);
    // The Locked kind puts "Could not update; currently locked " before the detail.
    EXPECT_EQ(errors, std::vector<QString>{"Could not update; currently locked JOV.mdb"});
    EXPECT_EQ(later, 1);
}

TEST(MessageDispatcher, ALaterClassReplacesAHandler)
{
    MessageWindow window;
    QString ran;
    window.dispatcher.setHandler(msg::LoadLocation, [&](const MessageEvent&) { ran = "placeholder"; });
    // setHandler for the same number replaces the earlier handler rather than adding to it.
    window.dispatcher.setHandler(msg::LoadLocation, [&](const MessageEvent&) { ran = "loader"; });
    postMessage(msg::LoadLocation);
    postMessage(msg::AccountLookup); // nobody handles it yet: ignored
    drainEvents();
    EXPECT_EQ(ran, QStringLiteral("loader"));
    // Both messages are recorded, although AccountLookup has no handler.
    EXPECT_EQ(window.received.size(), 2u);
}
