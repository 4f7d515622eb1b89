/*
 * Tests the file-based maintenance parts. SuspensionMarker creates and removes a marker in a data
 * folder. SuspensionMonitor turns each poll of a RequestPollState into steps (suspend, resume,
 * skipped, close windows) and keeps its suspended state between polls, so each change is reported
 * once. The client that creates the marker pauses on a clock the tests move with FixedClock and
 * Clock::advance. TerminationCountdown ticks from a warning, through a half-way message, to a
 * close, driven by a Terminate.xxx file.
 */
#include "base/Clock.h"
#include "multiuser/SuspensionMarker.h"
#include "multiuser/SuspensionMonitor.h"
#include "multiuser/TerminationCountdown.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// The QFile closes when it goes out of scope, so the text is on disk before the caller goes on; a
// failed open fails the calling test through ASSERT_TRUE.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(SuspensionTest, MarkerSuspendsAndItsRemovalResumes)
{
    QTemporaryDir dir;
    SuspensionMonitor m;
    RequestPollState s{.dataFolder = dir.path()};
    // No marker yet, so the poll asks for no suspend.
    EXPECT_FALSE(m.poll(s).suspend);

    ASSERT_TRUE(SuspensionMarker::create(dir.path()));
    QFile f(SuspensionMarker::path(dir.path()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readLine().trimmed(), "Request to disconnect from JOV.mdb file");
    f.close();

    // Not while editing, not in server mode: noticed once the edit is posted.
    s.editing = true;
    EXPECT_TRUE(m.poll(s).skipped);
    s.editing = false;
    s.sqlServerMode = true;
    EXPECT_TRUE(m.poll(s).skipped);
    EXPECT_FALSE(m.suspended());
    s.sqlServerMode = false;

    EXPECT_TRUE(m.poll(s).suspend);
    EXPECT_TRUE(m.suspended());
    // A further poll while suspended reports no step, so the host acts only once on the change.
    const SuspensionMonitor::Steps still = m.poll(s);
    EXPECT_FALSE(still.suspend || still.resume || still.skipped);

    SuspensionMarker::remove(dir.path());
    EXPECT_TRUE(m.poll(s).resume);
    EXPECT_FALSE(m.suspended());
    // Resume, like suspend, is reported only on the poll that sees the change.
    EXPECT_FALSE(m.poll(s).resume);
}

TEST(SuspensionTest, TheCreatingClientPausesTwelveSecondsAndNeverSuspendsItself)
{
    QTemporaryDir dir;
    const FixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    SuspensionMonitor m;
    // beginSuspending creates the marker; a second call on the same folder fails because the
    // marker is already there.
    ASSERT_TRUE(m.beginSuspending(dir.path()));
    EXPECT_FALSE(m.beginSuspending(dir.path())) << "the marker exists already";
    EXPECT_FALSE(m.pauseOver());
    // At 11999 ms the pause is not over; one more millisecond reaches 12000 ms, and it is.
    Clock::advance(11999);
    EXPECT_FALSE(m.pauseOver());
    Clock::advance(1);
    EXPECT_TRUE(m.pauseOver());
    // The creating client's own poll is skipped, so it never suspends because of its own marker.
    EXPECT_TRUE(m.poll({.dataFolder = dir.path()}).skipped);
    EXPECT_FALSE(m.suspended());
    m.endSuspending(dir.path());
    EXPECT_FALSE(SuspensionMarker::exists(dir.path()));
    EXPECT_FALSE(m.suspending());

    // A folder the marker cannot be written to: nothing happens.
    SuspensionMonitor other;
    EXPECT_FALSE(other.beginSuspending(dir.filePath(QStringLiteral("missing/folder"))));
    EXPECT_FALSE(other.suspending());
}

TEST(SuspensionTest, OtherLocationsWithTheMarkerAreClosedAndNotesOpenClosesTheWindows)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    SuspensionMarker::create(b);
    // Only b holds the marker; a has none and 'gone' does not exist, so both are left out.
    EXPECT_EQ(SuspensionMonitor::foldersToClose({a, b, dir.filePath(QStringLiteral("gone"))}),
              QStringList{b});

    SuspensionMonitor m;
    // With the notes editor open, one poll both closes the windows and suspends.
    const SuspensionMonitor::Steps s = m.poll({.notesOpen = true, .dataFolder = b});
    EXPECT_TRUE(s.closeWindows);
    EXPECT_TRUE(s.suspend);
    EXPECT_EQ(SuspensionMonitor::progressLines(b, false).front(),
              "Job file access is temporarily suspended for maintenance.");
}

// TerminateTimer ticks; the program folder's "Terminate.xxx" decides.
TEST(TerminationCountdownTest, Countdowns)
{
    using A = TerminationCountdown::Action;
    struct Case
    {
        const char* name;
        QByteArray firstLine;
        int closeTick;     // 1-based tick that closes the program
        int halfWayTick;   // 0: none
        QString warnsOf;   // seconds named in the warning
        QString halfWayOf; // text of the half-way message
    };
    // A first line that is not a number and an empty file both behave like 60 seconds; 5 seconds
    // closes on tick 2 with no half-way message.
    const Case cases[] = {
        {"120 seconds", "120\r\n", 13, 7, "120", "Termination in 60 seconds"},
        {"not a number", "soon\r\n", 7, 4, "60", "Termination in 30 seconds"},
        {"empty file", "", 7, 4, "60", "Termination in 30 seconds"},
        {"under a tick", "5\r\n", 2, 0, "5", ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Terminate.xxx")), c.firstLine);
        TerminationCountdown t(dir.path());
        const TerminationCountdown::Tick first = t.tick();
        EXPECT_EQ(first.action, A::Warn) << c.name;
        EXPECT_EQ(first.text, QStringLiteral("You must leave this program within ") + c.warnsOf +
                                  QStringLiteral(" seconds\r\nThis application will shut down for maintenance"
                                                 "\r\nFinish your current work and exit the program"))
            << c.name;
        int tick = 1;
        TerminationCountdown::Tick last;
        // The loop stops at the first Close or after 50 ticks, so a countdown that never closes
        // fails the closeTick check instead of hanging.
        while ((last = t.tick()).action != A::Close && tick < 50) {
            ++tick;
            if (tick == c.halfWayTick) {
                EXPECT_EQ(last.action, A::HalfWay) << c.name;
                EXPECT_EQ(last.text, c.halfWayOf) << c.name;
            } else {
                EXPECT_EQ(last.action, A::None) << c.name << " tick " << tick;
            }
        }
        // tick counts the ticks that did not close, the warning included, so the close is tick +
        // 1; for '120' the loop ends with tick at 12.
        EXPECT_EQ(tick + 1, c.closeTick) << c.name;
    }
}

TEST(TerminationCountdownTest, RemovingTheMarkerHidesPleaseExitAndRestartsTheCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Terminate.xxx"));
    TerminationCountdown t(dir.path());
    // With no file, a tick does nothing.
    EXPECT_EQ(t.tick().action, TerminationCountdown::Action::None);
    writeFile(path, "120");
    EXPECT_EQ(t.tick().action, TerminationCountdown::Action::Warn);
    t.tick();
    t.tick();
    QFile::remove(path);
    // Removing the file mid-count gives HideExit and resets count() to 0, so a new file starts a
    // fresh countdown that warns again on its next tick.
    EXPECT_EQ(t.tick().action, TerminationCountdown::Action::HideExit);
    EXPECT_EQ(t.count(), 0);
    writeFile(path, "120");
    EXPECT_EQ(t.tick().action, TerminationCountdown::Action::Warn) << "a new countdown warns again";
}
