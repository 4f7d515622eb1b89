/*
 * Drives ChangeWatcher through an in-memory ChangeWatchHost whose shared counter, skip state and
 * outside-change flag each test sets directly, then reads back the reloads the watcher asked for.
 * The tests expect check() to reload when the host's shared count differs from the watcher's local
 * count, or when the host reports an outside-change pass. They expect countChange() to raise the
 * shared count for this client's own post and still load other clients' earlier changes. Every
 * ChangeCheckState skip flag must stop the watcher before any read, and a read error must give
 * Failed and leave the local count as it was. intervalSeconds and refreshHint are tested as plain
 * functions of their input.
 */
#include "base/Error.h"
#include "multiuser/ChangeWatcher.h"

#include <gtest/gtest.h>

using namespace jov;

namespace {

// A shared counter other clients move, and the reloads the watcher asks for.
struct FakeHost : ChangeWatchHost
{
    // Returned as-is by changeCheckState(); the first test never sets it, so a default-constructed
    // state must let checks run.
    ChangeCheckState state;
    qint64 shared = 0;
    // Consumed on read: outsideChangePass() returns it and resets it to false, so one set flag
    // leads to at most one reload.
    bool outside = false;
    // Makes readSharedCount throw a ConnectionLost Error instead of returning the count.
    bool failRead = false;
    int reloads = 0;
    // -1 until the first reload, then the count passed to the latest reloadKeepingPosition call.
    qint64 reloadedAt = -1;

    ChangeCheckState changeCheckState() const override { return state; }
    qint64 readSharedCount() override
    {
        if (failRead)
            throw Error(ErrorKind::ConnectionLost, QStringLiteral("network gone"));
        return shared;
    }
    bool outsideChangePass() override { return std::exchange(outside, false); }
    void reloadKeepingPosition(qint64 count) override
    {
        ++reloads;
        reloadedAt = count;
    }
    // Returns the value after the increment, e.g. 4 becomes 5, which the test then expects as the
    // watcher's local count.
    qint64 incrementSharedCount() override { return ++shared; }
};

} // namespace

TEST(ChangeWatcherTest, ReloadsOnlyWhenTheSharedCountMovedOrRowsWereRederived)
{
    FakeHost host;
    ChangeWatcher w(host);
    host.shared = 5;
    w.setLocalCount(5);
    EXPECT_EQ(w.check(), ChangeWatcher::Result::Unchanged);
    EXPECT_EQ(host.reloads, 0);

    host.shared = 7; // another client posted twice
    EXPECT_EQ(w.check(), ChangeWatcher::Result::Reloaded);
    EXPECT_EQ(host.reloadedAt, 7);
    EXPECT_EQ(w.localCount(), 7);
    EXPECT_EQ(w.check(), ChangeWatcher::Result::Unchanged);

    host.outside = true; // a plant program marked rows: not counted, yet reloaded
    // The counts still agree at 7, so this reload comes only from the outside-change flag, taking
    // reloads from 1 to 2.
    EXPECT_EQ(w.check(), ChangeWatcher::Result::Reloaded);
    EXPECT_EQ(host.reloads, 2);

    host.shared = 9;
    host.failRead = true; // errors are swallowed and the next tick tries again
    // The local count stays 7 after the failure, so the retry still sees 9 against 7 and reloads.
    EXPECT_EQ(w.check(), ChangeWatcher::Result::Failed);
    EXPECT_EQ(w.localCount(), 7);
    host.failRead = false;
    EXPECT_EQ(w.check(), ChangeWatcher::Result::Reloaded);
}

TEST(ChangeWatcherTest, EverySkipConditionLeavesTheDatabaseAlone)
{
    using S = ChangeCheckState;
    const std::pair<const char*, S> cases[] = {
        {"closing", S{.closing = true}},
        {"editing a quote", S{.editing = true}},
        {"notes editor open", S{.notesOpen = true}},
        {"SQL import open", S{.importOpen = true}},
        {"post in progress", S{.posting = true}},
        {"display updates held", S{.updatesSuspended = true}},
        {"no connection", S{.connectionOpen = false}},
        {"no system row", S{.systemRowOpen = false}},
    };
    for (const auto& [name, state] : cases) {
        FakeHost host;
        host.state = state;
        host.shared = 3;
        // With reads failing, any case that reached the database would return Failed rather than
        // Skipped.
        host.failRead = true; // any read would show as Failed
        ChangeWatcher w(host);
        EXPECT_EQ(w.check(), ChangeWatcher::Result::Skipped) << name;
        EXPECT_EQ(host.reloads, 0) << name;
        // 0 is the watcher's starting local count; a skipped check never takes on the shared 3.
        EXPECT_EQ(w.localCount(), 0) << name;
    }
}

TEST(ChangeWatcherTest, CountingLoadsOtherClientsChangesAndNeverHidesOneBehindItsOwn)
{
    FakeHost host;
    ChangeWatcher w(host);
    host.shared = 4;
    w.setLocalCount(4);
    EXPECT_EQ(w.countChange(), ChangeWatcher::Result::Unchanged);
    EXPECT_EQ(host.shared, 5);
    EXPECT_EQ(w.localCount(), 5);

    host.shared = 8; // others counted first: loaded before this client counts
    // Shared 8 against local 5: the other clients' change is loaded, then the count goes to 9 and
    // is recorded, so a count that merely matches after the increment cannot hide their change.
    EXPECT_EQ(w.countChange(), ChangeWatcher::Result::Reloaded);
    EXPECT_EQ(host.shared, 9);
    EXPECT_EQ(w.localCount(), 9);

    // Editing: the check is skipped, so the local copy stays behind and the next poll
    // after the edit loads the other clients' change.
    host.shared = 12;
    host.state.editing = true;
    // The increment still happens (12 to 13), but the local count stays 9, which leaves the gap
    // that the next check closes.
    EXPECT_EQ(w.countChange(), ChangeWatcher::Result::Skipped);
    EXPECT_EQ(host.shared, 13);
    EXPECT_EQ(w.localCount(), 9);
    host.state.editing = false;
    EXPECT_EQ(w.check(), ChangeWatcher::Result::Reloaded);
    EXPECT_EQ(w.localCount(), 13);
}

TEST(ChangeWatcherTest, IntervalAnswers)
{
    // '7.5' truncates to 7 and a trailing 's' is accepted, while zero, negatives, a leading letter
    // and empty text give no interval.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"10", 10},         {" 30 ", 30},         {"15s", 15},
        {"7.5", 7},         {"0", std::nullopt},  {"abc", std::nullopt},
        {"", std::nullopt}, {"-5", std::nullopt}, {"s15", std::nullopt},
    };
    for (const auto& [answer, seconds] : cases)
        EXPECT_EQ(ChangeWatcher::intervalSeconds(QString::fromLatin1(answer)), seconds) << answer;
    EXPECT_EQ(ChangeWatcher::refreshHint(true), "Refresh Data (Right click to adjust timer)");
    EXPECT_EQ(ChangeWatcher::refreshHint(false), "Refresh Data");
}
