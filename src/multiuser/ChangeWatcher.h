#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace jov {

// What the poll must know about its owner before it may touch the database. Any of these
// makes the check skip its turn.
struct ChangeCheckState
{
    bool closing = false;          // the window closes
    bool editing = false;          // a quote is being edited or inserted
    bool notesOpen = false;        // the notes editor is open
    bool importOpen = false;       // the SQL import window exists
    bool posting = false;          // a post is in progress
    bool updatesSuspended = false; // the grid's display updates are held back
    bool connectionOpen = true;
    bool systemRowOpen = true;
};

// The owner of a poll: the main window (with its grid) or the console's watch. The watcher
// decides; the host reads and reloads.
class ChangeWatchHost
{
public:
    virtual ~ChangeWatchHost() = default;
    virtual ChangeCheckState changeCheckState() const = 0;
    // Reopens the system row and returns the shared ChangeCnt. Throws jov::Error.
    virtual qint64 readSharedCount() = 0;
    // Re-derives rows other programs marked OutsideChange; true when there were any.
    virtual bool outsideChangePass() = 0;
    // Reopens the quotes keeping the focused quote, the selection and the top row, then
    // re-reads the percentage captions and the salespeople. Throws jov::Error.
    virtual void reloadKeepingPosition(qint64 sharedCount) = 0;
    // Adds one to the shared counter in one statement and returns the new value. Throws.
    virtual qint64 incrementSharedCount() = 0;
};

// "Check for changes" and "count a change" between clients of one quote database: each client
// keeps a local copy of the shared ChangeCnt and reloads when the stored one moved past it or
// when rows changed by other programs had to be re-derived. Errors never leave the watcher:
// the check simply runs again at the next tick.
class ChangeWatcher
{
public:
    enum class Result { Skipped, Unchanged, Reloaded, Failed };

    // local: where this client keeps its copy of the counter (the location state's, so that a
    // location load sets it); the watcher's own when not given.
    explicit ChangeWatcher(ChangeWatchHost& host, qint64* local = nullptr)
        : m_host(host), m_local(local ? *local : m_own)
    {
    }

    // The poll's work.
    Result check();
    // Message 0x447: another client's change seen first is loaded before this one counts.
    // Counting is one statement on the server, so two clients counting at once both count.
    Result countChange();

    qint64 localCount() const { return m_local; }
    // After a location load; 0 makes the next check reload.
    void setLocalCount(qint64 count) { m_local = count; }
    // Why the last check was skipped (empty when it was not).
    static bool skips(const ChangeCheckState& s);

    // The interval command's answer: the leading whole number of seconds when positive;
    // nothing (checking off) for 0, text or a cancelled box.
    static std::optional<int> intervalSeconds(const QString& answer);
    // The refresh image's hint.
    static QString refreshHint(bool checking);

private:
    ChangeWatchHost& m_host;
    qint64 m_own = 0;
    qint64& m_local;
};

} // namespace jov
