#include "multiuser/ChangeWatcher.h"

#include "base/Error.h"

namespace jov {

bool ChangeWatcher::skips(const ChangeCheckState& s)
{
    return s.closing || s.editing || s.notesOpen || s.importOpen || s.posting || s.updatesSuspended ||
           !s.connectionOpen || !s.systemRowOpen;
}

ChangeWatcher::Result ChangeWatcher::check()
{
    if (skips(m_host.changeCheckState()))
        return Result::Skipped;
    try {
        const qint64 shared = m_host.readSharedCount();
        const bool rederived = m_host.outsideChangePass();
        if (shared <= m_local && !rederived)
            return Result::Unchanged;
        // The pass may have reopened the system row: read what the reload will show.
        const qint64 now = rederived ? m_host.readSharedCount() : shared;
        m_host.reloadKeepingPosition(now);
        m_local = now;
        return Result::Reloaded;
    } catch (const Error&) {
        return Result::Failed;
    }
}

ChangeWatcher::Result ChangeWatcher::countChange()
{
    const ChangeCheckState s = m_host.changeCheckState();
    if (!s.connectionOpen)
        return Result::Skipped;
    try {
        Result result = Result::Unchanged;
        if (m_host.readSharedCount() > m_local)
            result = check();
        const qint64 counted = m_host.incrementSharedCount();
        // Only this client's own count moved the counter: nothing new to show. Otherwise the
        // local copy stays behind, and the next check loads the other clients' changes.
        if (counted == m_local + 1)
            m_local = counted;
        return result;
    } catch (const Error&) {
        return Result::Failed;
    }
}

std::optional<int> ChangeWatcher::intervalSeconds(const QString& answer)
{
    const QString t = answer.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit())
        ++n;
    bool ok = false;
    const int seconds = t.left(n).toInt(&ok);
    if (!ok || seconds <= 0)
        return std::nullopt;
    return seconds;
}

QString ChangeWatcher::refreshHint(bool checking)
{
    return checking ? QStringLiteral("Refresh Data (Right click to adjust timer)")
                    : QStringLiteral("Refresh Data");
}

} // namespace jov
