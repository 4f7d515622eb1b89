/*
 * Connects the program-update flow to the main window by adding the "Install latest version" Help
 * item, wiring the update-check menu option, the TfrmMain timer and the start-up hook, and
 * building a fresh UpdateFlow for each check or install. Each flow gets its settings and data from
 * environment() and its window callbacks from host(). The proxy-asking fetcher is made on first
 * use and then reused by every later flow. m_running stops a second check from starting while one
 * is under way, and m_startupDone turns true once the event loop first runs.
 */
#include "app/ui/UpdateWiring.h"

#include "app/ExeUsersFile.h"
#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "base/ui/ProgressWindow.h"
#include "update/UpdateSettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace jov {

namespace {
const QString kProxySetting = QStringLiteral("Settings/UpdateProxy");
}

UpdateWiring::UpdateWiring(TfrmMain& window, ProgressWindow* progressWindow, const QString& fileVersion)
    : QObject(&window), m_window(window), m_progressWindow(progressWindow), m_curl(UpdateFlow::kProgramName),
      m_own(OwnVersion::fromFileVersion(fileVersion))
{
    MainMenus& menus = window.menus();
    m_installLatest = new QAction(QStringLiteral("Install latest version"), menus.mnuHelp);
    m_installLatest->setObjectName(QStringLiteral("mnuHelpInstalllatestversion"));
    menus.mnuHelp->insertAction(menus.mnuHelpAbout, m_installLatest);
    const StartupInfo& s = window.startup();
    // The item is shown only when the program is not shared and the updater in the program folder
    // is executable.
    m_installLatest->setVisible(
        !s.sharedProgram &&
        QFileInfo(QDir(s.programFolder).filePath(UpdateFlow::kUpdaterName)).isExecutable());
    connect(m_installLatest, &QAction::triggered, this, [this] { installLatest(); });

    // Checking "Program Update Check at Startup" runs the check at once.
    connect(menus.mnuOptionsUpdateCheck, &QAction::triggered, this, [this](bool checked) {
        if (checked)
            check(Trigger::Menu);
    });
    connect(window.timers().TimerUpdateCk, &QTimer::timeout, this, &UpdateWiring::TimerUpdateCkTimer);
    // The window calls this hook during start-up, which is why its check runs before m_startupDone
    // is set.
    window.hooks().checkForNewVersion = [this] { check(Trigger::Startup); };
    // The start-up check runs while the window is being shown; afterwards it counts as shown.
    QTimer::singleShot(0, this, [this] { m_startupDone = true; });
}

UpdateWiring::~UpdateWiring() = default;

UpdateEnvironment UpdateWiring::environment()
{
    const StartupInfo& s = m_window.startup();
    const QString settingsPath = m_window.settings().path();
    // The fetcher is made once, with the proxy last saved in the settings INI, so every later
    // check reuses it. Any proxy handed to the callback is written back under the same key.
    if (!m_fetcher) {
        m_fetcher = std::make_unique<ProxyPromptFetcher>(
            m_curl, m_window.install().proxyExample,
            QSettings(settingsPath, QSettings::IniFormat).value(kProxySetting).toString(),
            [settingsPath](const QString& proxy) {
                QSettings(settingsPath, QSettings::IniFormat).setValue(kProxySetting, proxy);
            });
    }
    UpdateEnvironment env;
    env.programFolder = s.programFolder;
    env.servers = {m_window.install().updateServer, m_window.install().alternateUpdateServer};
    env.own = m_own;
    env.sharedProgram = s.sharedProgram;
    // The external-files flag comes from the main settings file and from an INI named after the
    // app title in the same folder.
    env.externalFilesInstalled = updatesettings::externalFilesInstalled(
        settingsPath, QFileInfo(settingsPath).dir().filePath(TfrmMain::kAppTitle + QStringLiteral(".ini")));
    const QString folder = s.writableFolder;
    const QString user = m_window.settings().text(Key::UserName);
    // Folder and user are copied into the lambda, so the users file is read only when the flow
    // asks for it, not while the environment is built.
    env.activeUsers = [folder, user] {
        const ExeUsersFile users(folder);
        return ActiveUsers{users.activeCount(), users.otherActiveUsers(user)};
    };
    env.fetcher = m_fetcher.get();
    return env;
}

UpdateHost UpdateWiring::host()
{
    UpdateHost h;
    MainTimers& timers = m_window.timers();
    h.mainWindowShown = [this] { return m_startupDone; };
    // These lambdas hold a reference to the window's timers, so the host can be used only while
    // the window lives.
    h.timerRunning = [&timers] { return timers.TimerUpdateCk->isActive(); };
    h.stopTimer = [&timers] { timers.TimerUpdateCk->stop(); };
    h.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // A pending grid edit is posted before the timers stop. resumeAfterUpdate undoes the two steps
    // in the opposite order.
    h.pauseForUpdate = [this, &timers] {
        if (m_window.hooks().postPendingEdit)
            m_window.hooks().postPendingEdit();
        timers.timersOff();
        timers.setSuspended(true);
    };
    h.resumeAfterUpdate = [&timers] {
        timers.setSuspended(false);
        timers.timersOn();
    };
    // The close is queued so that the window closes after the flow returns, not inside it. The
    // progress window is marked as ending first.
    h.closeForUpdate = [this] {
        if (m_progressWindow)
            m_progressWindow->setEnding(true);
        QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
    };
    h.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    const QString folder = m_window.startup().programFolder;
    // Detached programs start with the program folder as their working directory.
    h.startDetached = [folder](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args, folder);
    };
    h.settingsPath = m_window.settings().path();
    return h;
}

UpdateFlow::Outcome UpdateWiring::check(Trigger trigger)
{
    // A check asked for while another is running, or while the window closes, returns Skipped
    // without building a flow.
    if (m_running || m_window.isClosing())
        return UpdateFlow::Outcome::Skipped;
    m_running = true;
    const UpdateFlow::Outcome outcome = UpdateFlow(environment(), host()).run();
    m_running = false;
    Q_UNUSED(trigger);
    return outcome;
}

UpdateFlow::Outcome UpdateWiring::installLatest()
{
    return UpdateFlow(environment(), host()).installLatest();
}

void UpdateWiring::TimerUpdateCkTimer()
{
    QTimer* timer = m_window.timers().TimerUpdateCk;
    // The timer is stopped while the check runs, so it cannot tick again during a long check. It
    // is started again below.
    timer->stop();
    // Shared installations skip the check, but their timer is still restarted.
    if (!m_window.startup().sharedProgram)
        check(Trigger::Timer);
    // A check that ends the program for an update leaves the timer off.
    if (!m_window.isClosing())
        timer->start();
}

} // namespace jov
