#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace jov {

// What the request poll must know about its owner.
struct RequestPollState
{
    bool closing = false;
    bool editing = false; // a quote is being edited or inserted
    bool sqlServerMode = false;
    bool notesOpen = false;
    bool retryMode = false; // the last location load failed on a disk or network error
    QString dataFolder;     // the current location's data folder
};

// The request poll's decision ("RequestTimer", every 4 seconds) about the maintenance
// suspension of the current location, and the suspending state of a client that created
// "Force.Off" itself (it never suspends itself). The caller carries out the steps in order.
class SuspensionMonitor
{
public:
    static constexpr int kRequestIntervalMs = 4000;

    struct Steps
    {
        bool skipped = false;
        bool closeWindows = false; // post the pending edit, close the notes and admin windows
        bool resume = false;       // the marker is gone: timers on, load the location again
        bool retryLoad = false;    // retry mode: load the location again
        bool suspend = false;      // the marker appeared: timers off, progress texts, close
    };

    Steps poll(const RequestPollState& state);

    bool suspended() const { return m_suspended; }
    // A location load that found the marker enters the same state.
    void setSuspended(bool on) { m_suspended = on; }
    // A location load while suspended ends the suspension without a resume.
    void leftByLoad() { m_suspended = false, m_leftByLoad = true; }

    // Creating the marker: progress "Suspending user access . .", write it, then wait until
    // pauseOver() before the maintenance starts. False when it could not be created.
    bool beginSuspending(const QString& folder);
    bool suspending() const { return m_suspending; }
    bool pauseOver() const;
    // Removing the marker ends the suspending state.
    void endSuspending(const QString& folder);

    // Of the other cached locations' data folders, those whose connection must close now.
    static QStringList foldersToClose(const QStringList& otherFolders);

    // Texts of the suspended state.
    static QString progressCaption() { return QStringLiteral("Suspended"); }
    static QStringList progressLines(const QString& folder, bool atLoad);
    static QString gridEmptyText()
    {
        return QStringLiteral("Data is currently unavailable due to maintenance");
    }
    static QString suspendingLine() { return QStringLiteral("Suspending user access . ."); }

private:
    bool m_suspended = false;
    bool m_suspending = false;
    bool m_leftByLoad = false;
    QDateTime m_pauseEnd;
};

} // namespace jov
