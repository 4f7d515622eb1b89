/*
 * Fetches the versions file from one of two update servers and turns it into an update decision.
 * run skips the check for a shared program folder or one holding the marker file, clears the local
 * copy, tries the preferred server and then the other, loads the file and calls
 * UpdateDecision::decide. For files-only and locations-only offers it then asks whether to go on
 * while other users run the program, and drops the offer when they decline.
 */
#include "update/UpdateCheck.h"

#include "base/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jov {

const QString UpdateCheck::kNoChecksMarker = QStringLiteral("Tamix.xxx");

QString UpdateCheckResult::archiveName() const
{
    // With no offer the name is empty, and so is archiveUrl.
    if (!decision.offered())
        return QString();
    return jov::archiveName(decision.shownVersion);
}

QString UpdateCheckResult::archiveUrl() const
{
    if (!decision.offered())
        return QString();
    return UpdateServers::baseUrl(server) + QLatin1Char('/') + archiveName();
}

bool UpdateCheck::fetchVersions(const QString& server)
{
    // Both servers write to the same local path; true needs a 2xx download and a file that
    // VersionsFile::load accepts.
    const QString local = QDir(m_env.programFolder).filePath(VersionsFile::kLocalName);
    const FetchResult r = m_env.fetcher->fetch(
        UpdateServers::baseUrl(server) + QLatin1Char('/') + VersionsFile::kServerName, local);
    if (!r.ok) {
        QFile::remove(local);
        return false;
    }
    return VersionsFile::load(local).has_value();
}

UpdateCheckResult UpdateCheck::run()
{
    UpdateCheckResult result;
    if (m_env.sharedProgram || QFileInfo::exists(QDir(m_env.programFolder).filePath(kNoChecksMarker))) {
        result.skipped = true;
        return result;
    }
    const QString local = QDir(m_env.programFolder).filePath(VersionsFile::kLocalName);
    QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The old copy is made writable and removed before any fetch, so only a file fetched in this
    // run is loaded below.
    QFile::remove(local);

    const bool alternateFirst = m_env.servers.alternateFirst(m_env.programFolder);
    result.server = alternateFirst ? m_env.servers.alternate : m_env.servers.main;
    result.onMainServer = !alternateFirst;
    if (!fetchVersions(result.server)) {
        // The other server once more (the alternate one after the main one, and back).
        result.onMainServer = !result.onMainServer;
        // server and onMainServer follow whichever server answered, e.g. main fails and alternate
        // answers: server is the alternate and onMainServer is false.
        result.server = result.onMainServer ? m_env.servers.main : m_env.servers.alternate;
        if (!fetchVersions(result.server))
            return result;
    }
    result.versionsObtained = true;
    // Loaded again because fetchVersions only reported whether it could be parsed.
    result.versions = *VersionsFile::load(local);
    result.decision = UpdateDecision::decide(m_env.own, result.versions, m_env.externalFilesInstalled,
                                             m_env.locationsAdminVersion);

    if (result.decision.needsOthersToExit() && m_env.activeUsers) {
        const ActiveUsers users = m_env.activeUsers();
        // count includes this user, so more than 1 means someone else is active.
        if (users.count > 1) {
            QString list;
            for (const QString& u : users.others)
                list += u + QStringLiteral("\r\n");
            const QString text =
                QStringLiteral("Version ") + versions::textOf(result.versions.release) +
                QStringLiteral(" is available.") + QStringLiteral("\r\n") +
                QStringLiteral("However there are other users that must first exit in order to "
                               "perform the update.  They are:") +
                QStringLiteral("\r\n\r\n") + list + QStringLiteral("\r\n") +
                QStringLiteral("Try to update anyway?");
            const Answer a =
                prompt().alert(text, QStringLiteral("Update needed from Version ") + m_env.own.text,
                               Buttons::YesNo, Icon::Question);
            if (a != Answer::Yes) {
                result.declinedForOthers = true;
                // Declining resets the decision to Nothing, so no offer remains and
                // declinedForOthers tells this apart from being up to date.
                result.decision = UpdateDecision{};
            }
        }
    }
    return result;
}

} // namespace jov
