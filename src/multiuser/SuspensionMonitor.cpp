/*
 * Turns each request-poll tick into Steps based on whether Force.Off is in the current data
 * folder, using three flags. m_suspended is set while the marker is seen, m_suspending while this
 * client has created it, and m_leftByLoad after a load ended a suspension. Around maintenance, the
 * creating client calls beginSuspending(), then waits for pauseOver(), then calls endSuspending().
 */
#include "multiuser/SuspensionMonitor.h"

#include "base/Clock.h"
#include "multiuser/SuspensionMarker.h"

#include <QDir>

namespace jov {

SuspensionMonitor::Steps SuspensionMonitor::poll(const RequestPollState& state)
{
    Steps steps;
    // A client that is closing, suspending, in SQL Server mode or editing takes no step. Its own
    // marker therefore never suspends it.
    if (state.closing || m_suspending || state.sqlServerMode || state.editing) {
        steps.skipped = true;
        return steps;
    }
    const bool marker = !state.dataFolder.isEmpty() && QDir(state.dataFolder).exists() &&
                        SuspensionMarker::exists(state.dataFolder);
    // Fires once when notes are open, or when a load has just left a suspension, and the marker is
    // present. The load flag is cleared here.
    if (!m_suspended && (state.notesOpen || m_leftByLoad) && marker) {
        steps.closeWindows = true;
        m_leftByLoad = false;
    }
    // While suspended, only the marker's disappearance matters. It clears the state and asks for a
    // single resume, without retryLoad.
    if (m_suspended) {
        if (marker)
            return steps;
        m_suspended = false;
        steps.resume = true;
        return steps;
    }
    // Retry mode and a new marker can both hold on the same tick, giving retryLoad and suspend
    // together in one Steps.
    steps.retryLoad = state.retryMode;
    if (marker) {
        m_suspended = true;
        steps.suspend = true;
    }
    return steps;
}

bool SuspensionMonitor::beginSuspending(const QString& folder)
{
    // Refuses when a marker already exists or cannot be written. Otherwise it marks this client as
    // suspending and sets the end of the 12-second notice pause.
    if (SuspensionMarker::exists(folder))
        return false;
    if (!SuspensionMarker::create(folder))
        return false;
    m_suspending = true;
    m_pauseEnd = Clock::now().addMSecs(SuspensionMarker::kNoticePauseMs);
    return true;
}

bool SuspensionMonitor::pauseOver() const
{
    // Also true when this client is not suspending at all.
    return !m_suspending || Clock::now() >= m_pauseEnd;
}

void SuspensionMonitor::endSuspending(const QString& folder)
{
    if (SuspensionMarker::exists(folder))
        SuspensionMarker::remove(folder);
    m_suspending = false;
}

QStringList SuspensionMonitor::foldersToClose(const QStringList& otherFolders)
{
    QStringList out;
    // As in poll(), a missing folder counts as unmarked.
    for (const QString& f : otherFolders) {
        if (QDir(f).exists() && SuspensionMarker::exists(f))
            out << f;
    }
    return out;
}

QStringList SuspensionMonitor::progressLines(const QString& folder, bool atLoad)
{
    return {atLoad ? QStringLiteral("Quote file access is temporarily suspended for maintenance.")
                   : QStringLiteral("Job file access is temporarily suspended for maintenance."),
            QStringLiteral("File will automatically open when available"),
            QStringLiteral("Folder: ") + folder};
}

} // namespace jov
