/*
 * Drives the interactive update from the check to starting the separate updater program. run
 * performs the check, handles its failure cases, asks the user and calls selfUpdate, which
 * downloads the archive and launches the updater detached. offerWebSite is the fallback when no
 * updater can be used. All contact with the surrounding window goes through the callbacks in
 * m_host, any of which may be empty. Settings are written only after the updater has started, and
 * closing the program is requested last.
 */
#include "update/UpdateFlow.h"

#include "base/Prompt.h"
#include "update/ArchiveDownload.h"
#include "update/UpdateSettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

const QString UpdateFlow::kUpdaterName = QStringLiteral("jovupdate");
const QString UpdateFlow::kProgramName = QStringLiteral("JOV");

namespace {

// Calls f only when it holds a target, so an empty m_host callback is skipped.
template <typename F, typename... A> void call(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

// An empty predicate counts as false.
template <typename F> bool ask(const F& f)
{
    return f && f();
}

// Turns the busy indicator on for the life of the object, so every return from run turns it off
// again.
struct BusyCursor
{
    const std::function<void(bool)>& busy;
    explicit BusyCursor(const std::function<void(bool)>& b) : busy(b) { call(busy, true); }
    ~BusyCursor() { call(busy, false); }
};

} // namespace

QString UpdateFlow::updaterPath() const
{
    return QDir(m_env.programFolder).filePath(kUpdaterName);
}

bool UpdateFlow::updaterPresent() const
{
    return QFileInfo(updaterPath()).isExecutable();
}

QStringList UpdateFlow::updaterArguments(const QString& archivePath, const QString& sha256) const
{
    // Arguments for installing one downloaded archive; the folder is passed in cleaned form
    // together with the expected checksum.
    return {QStringLiteral("--program-folder"), QDir::cleanPath(m_env.programFolder),
            QStringLiteral("--archive"),        archivePath,
            QStringLiteral("--sha256"),         sha256};
}

QStringList UpdateFlow::latestArguments() const
{
    // Arguments for installLatest: instead of an archive, the flag --latest and both server
    // addresses, plus --beta for a beta build.
    QStringList args{QStringLiteral("--program-folder"),
                     QDir::cleanPath(m_env.programFolder),
                     QStringLiteral("--latest"),
                     QStringLiteral("--server"),
                     m_env.servers.main,
                     QStringLiteral("--alternate"),
                     m_env.servers.alternate};
    if (m_env.own.beta)
        args << QStringLiteral("--beta");
    return args;
}

UpdateFlow::Outcome UpdateFlow::run()
{
    BusyCursor busy(m_host.busy);
    // The status line is set only when the progress window is already open; this check does not
    // open it.
    if (progress().isVisible())
        progress().setLine(1, QStringLiteral("Checking program version status"));

    m_check = UpdateCheck(m_env).run();
    if (m_check.skipped)
        return Outcome::Skipped;
    if (!m_check.versionsObtained) {
        // The failure is reported only when mainWindowShown answers false or is empty and
        // timerRunning answers true; otherwise run returns NoVersionsFile quietly.
        if (!ask(m_host.mainWindowShown) && ask(m_host.timerRunning)) {
            const Answer a = prompt().alert(
                QStringLiteral("Unable to determine if a newer version is available.\r\n"
                               "This may be due to Firewall settings on your computer or company network.\r\n"
                               "Also, be sure that your Internet connection is currently active.\r\n\r\n"
                               "Do you wish to visit the web site now?"),
                QStringLiteral("Current Version Undetermined"), Buttons::YesNo, Icon::Question);
            if (a == Answer::Yes) {
                call(m_host.openUrl, UpdateServers::baseUrl(m_check.server));
                return Outcome::WebSite;
            }
        }
        return Outcome::NoVersionsFile;
    }
    if (!m_check.decision.offered())
        return m_check.declinedForOthers ? Outcome::Declined : Outcome::UpToDate;

    // Without an executable updater, the offer falls back to the web site.
    if (!updaterPresent())
        return offerWebSite();

    // The timer is stopped before the question; declining calls resumeAfterUpdate.
    call(m_host.stopTimer);
    const QString text =
        QStringLiteral("Version ") + versions::textOf(m_check.decision.shownVersion) +
        QStringLiteral(" is available") +
        (m_check.decision.withUpdatedFiles ? QStringLiteral(" with updated files") : QString()) +
        QStringLiteral(".") + QStringLiteral("\r\n") + QStringLiteral("Do you wish to update?");
    const Answer a = prompt().alert(text, QStringLiteral("Update from Version ") + m_env.own.text,
                                    Buttons::YesNo, Icon::Question);
    if (a != Answer::Yes) {
        call(m_host.resumeAfterUpdate);
        return Outcome::Declined;
    }
    return selfUpdate();
}

UpdateFlow::Outcome UpdateFlow::selfUpdate()
{
    call(m_host.pauseForUpdate);
    Progress& window = progress();
    window.show(QStringLiteral("Updating Program"));
    window.setLine(
        1, QStringLiteral("Version ") + versions::textOf(m_check.decision.shownVersion) +
               QStringLiteral(" available") +
               (m_check.decision.withUpdatedFiles ? QStringLiteral(" with updated files") : QString()));

    // The window is passed so that the download can report into it.
    const ArchiveDownload::Result got = ArchiveDownload(m_env, m_check, &window).run();
    if (!got.ok) {
        window.hide();
        // Only a refused download shows its reason; other failures go straight to the web-site
        // offer.
        if (got.refused)
            prompt().alert(got.failure, QStringLiteral("Download failed"), Buttons::Ok, Icon::Error);
        // Anything except the user choosing the web site counts as Failed.
        return offerWebSite() == Outcome::WebSite ? Outcome::WebSite : Outcome::Failed;
    }
    window.setLine(3, QStringLiteral("Executing update file . ."));
    // An empty startDetached counts as a failed start.
    if (!m_host.startDetached ||
        !m_host.startDetached(updaterPath(), updaterArguments(got.path, got.sha256))) {
        window.hide();
        prompt().alert(QStringLiteral("Update was unsuccessful"), QStringLiteral("Failure"), Buttons::Ok,
                       Icon::Error);
        call(m_host.resumeAfterUpdate);
        return Outcome::Failed;
    }
    // The start is recorded with the server's external-files number only after the updater is
    // running.
    if (!m_host.settingsPath.isEmpty())
        updatesettings::writeUpdateStarted(m_host.settingsPath, m_check.versions.externalFiles);
    call(m_host.closeForUpdate);
    return Outcome::UpdaterStarted;
}

UpdateFlow::Outcome UpdateFlow::offerWebSite()
{
    progress().hide();
    // The question is asked only when timerRunning answers true; otherwise, and after a No, the
    // flow resumes and reports Failed.
    if (ask(m_host.timerRunning)) {
        const Answer a = prompt().alert(
            QStringLiteral("Version ") + versions::textOf(m_check.versions.release) +
                QStringLiteral(" is available.") + QStringLiteral("\r\n") +
                QStringLiteral("Do you wish to leave this program and go to the "
                               "update web site?"),
            QStringLiteral("Update needed from Version ") + m_env.own.text, Buttons::YesNo, Icon::Question);
        if (a == Answer::Yes) {
            // On Yes the server's address is opened and the program is asked to close.
            call(m_host.openUrl, UpdateServers::baseUrl(m_check.server));
            call(m_host.closeForUpdate);
            return Outcome::WebSite;
        }
    }
    call(m_host.resumeAfterUpdate);
    return Outcome::Failed;
}

UpdateFlow::Outcome UpdateFlow::installLatest()
{
    const Answer a =
        prompt().alert(QStringLiteral("This will download and install the current version available\r\n"
                                      "from the Internet even if the version number matches\r\n"
                                      "your currently running version.\r\n"
                                      "It will exit this program and restart after installation.\r\n\r\n"
                                      "Do you wish to do so now?"),
                       QStringLiteral("Load current application version"), Buttons::YesNo, Icon::Question);
    if (a != Answer::Yes)
        return Outcome::Declined;
    // A missing updater, an empty start callback or a failed start all give the same message.
    // Nothing was paused here, so resumeAfterUpdate is not called.
    if (!updaterPresent() || !m_host.startDetached ||
        !m_host.startDetached(updaterPath(), latestArguments())) {
        prompt().alert(QStringLiteral("Update was unsuccessful"), QStringLiteral("Failure"), Buttons::Ok,
                       Icon::Error);
        return Outcome::Failed;
    }
    call(m_host.closeForUpdate);
    return Outcome::UpdaterStarted;
}

} // namespace jov
