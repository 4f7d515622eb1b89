/*
 * Runs the scheduled database copies from the main window. The Options item stores a
 * password-checked flag in the settings. A change of that flag, the end of a run or an
 * AutoCopyCheck message leads to schedule(), which reads the copy settings and location rows, asks
 * AutoCopySchedule for a plan, updates the header label and arms the single-shot AutoCopyTimer.
 * When the timer fires, timerRun() posts pending edits, waits for a quote edit to end and runs
 * AutoCopyJob over each active warehouse, then posts AutoCopyCheck so the schedule is armed again.
 * The job reaches the open databases only through the hooks built here.
 */
#include "app/ui/AutoCopyCommands.h"

#include "app/ui/MainMenus.h"
#include "app/ui/SqlImportCommands.h"
#include "app/ui/TfrmMain.h"
#include "base/Clock.h"
#include "base/InstallSettings.h"
#include "base/MainTimers.h"
#include "base/MessageDispatcher.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "locations/AutoCopySchedule.h"
#include "locations/AutoCopySettings.h"
#include "locations/LocationHost.h"
#include "locations/ui/TfrmAutoCopyLocations.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace jov {

namespace {

// Unpacks a colour whose lowest byte is red, the next green and the next blue: 0x0000FF gives
// #ff0000 and 0xFF0000 gives #0000ff, used as the label's background.
QString colourSheet(int colour)
{
    const QColor c(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    return QStringLiteral("padding: 1px 6px; border-radius: 3px; background: %1;").arg(c.name());
}

} // namespace

AutoCopyCommands::AutoCopyCommands(TModDB& db, TfrmMain& window, LocationHost& host)
    : QObject(&window), m_db(db), m_window(window), m_host(host)
{
    MainMenus& menus = window.menus();
    mnuOptionsAutoCopy = menus.mnuOptions->addAction(QStringLiteral("Auto Copy Capabilities in File menu"));
    mnuOptionsAutoCopy->setObjectName(QStringLiteral("mnuOptionsAutoCopy"));
    mnuOptionsAutoCopy->setCheckable(true);
    // The tick starts from the stored flag; the password is asked for only when the item is
    // clicked.
    mnuOptionsAutoCopy->setChecked(window.settings().boolean(Key::AutoCopy));
    mnuFileAutoCopy = new QAction(QStringLiteral("Auto Copy database"), this);
    mnuFileAutoCopy->setObjectName(QStringLiteral("mnuFileAutoCopy"));
    menus.addToFile(mnuFileAutoCopy);
    menus.bindRight(mnuFileAutoCopy, Ability::AutoCopyDatabase);
    connect(mnuOptionsAutoCopy, &QAction::triggered, this, &AutoCopyCommands::optionsAutoCopyClick);
    connect(mnuFileAutoCopy, &QAction::triggered, this, &AutoCopyCommands::fileAutoCopyClick);

    lblAutoCopy = new QLabel(window.headerBar());
    lblAutoCopy->setObjectName(QStringLiteral("lblAutoCopy"));
    lblAutoCopy->hide();
    // The label joins the header only when the header's layout is a box layout; otherwise it stays
    // an unplaced child of the header bar.
    if (auto* header = qobject_cast<QBoxLayout*>(window.headerBar()->layout()))
        header->addWidget(lblAutoCopy, 0, Qt::AlignVCenter);

    window.messages().setHandler(msg::AutoCopyCheck, [this](const MessageEvent&) { schedule(); });
    // Single-shot, so each timeout runs once; timerRun arms it again by posting AutoCopyCheck.
    window.timers().AutoCopyTimer->setSingleShot(true);
    connect(window.timers().AutoCopyTimer, &QTimer::timeout, this, &AutoCopyCommands::timerRun);
}

void AutoCopyCommands::optionsAutoCopyClick()
{
    const std::optional<QString> entry =
        prompt().input(QStringLiteral("AutoCopy Password"),
                       QStringLiteral("Enter password to enable AutoCopy"), QString(), true);
    // A cancelled prompt gives no entry and counts as a failed check, so it also clears the tick
    // and the stored flag.
    const bool ok = entry && InstallSettings::matches(*entry, m_window.install().autoCopyPasswordHash);
    mnuOptionsAutoCopy->setChecked(ok);
    if (!ok)
        prompt().note(QStringLiteral("Not a valid entry"), QStringLiteral("Privileges not set"));
    m_window.settings().set(Key::AutoCopy, ok);
    // Rights are applied again after the flag is stored, and then the schedule is recomputed
    // through the message queue.
    m_window.applyRights();
    postMessage(msg::AutoCopyCheck);
}

AutoCopyJob::Hooks AutoCopyCommands::hooks()
{
    AutoCopyJob::Hooks h;
    h.wait = [this](int ms) { responsiveWait(ms); };
    h.openFolders = [this] {
        QStringList folders;
        for (int i = 0; i < m_db.cache.size(); ++i) {
            LocationCacheEntry& e = m_db.cache.at(i);
            // Only open connections to non SQL Server locations count as folders the copy has to
            // close.
            if (!e.sqlServer && e.connection && e.connection->isOpen())
                folders << e.dataFolder;
        }
        return folders;
    };
    h.closeFolder = [this](const QString& folder) {
        for (int i = 0; i < m_db.cache.size(); ++i) {
            LocationCacheEntry& e = m_db.cache.at(i);
            if (e.dataFolder != folder || !e.connection)
                continue;
            // The job database is closed through the data module, which posts any pending edit on
            // the way; other connections are closed directly. Every cache entry with that folder
            // is handled, not just the first.
            if (e.connection.get() == m_db.aconJob())
                m_db.closeDatabase([this] { m_host.postPendingEdit(); });
            else
                e.connection->close();
        }
    };
    // An environment variable can set the job's pause in milliseconds; when it is unset the job's
    // own value stays.
    if (qEnvironmentVariableIsSet("JOV_MAINTENANCE_PAUSE_MS"))
        h.pauseMs = qEnvironmentVariableIntValue("JOV_MAINTENANCE_PAUSE_MS");
    return h;
}

void AutoCopyCommands::responsiveWait(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    progress().showBar(true);
    // The wait ends early when the window starts closing. Each pass runs a nested event loop for
    // 100 ms, so a 10000 ms wait is about 100 passes, and the bar moves on each one.
    while (elapsed.elapsed() < ms && !m_window.isClosing()) {
        progress().setBar(int(elapsed.elapsed()), ms);
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    progress().showBar(false);
}

void AutoCopyCommands::fileAutoCopyClick()
{
    progress().close();
    // Timers stay off while the locations window is open, and they stay off afterwards if the data
    // module is then suspended.
    m_host.timersOff();
    TfrmAutoCopyLocations::Context c;
    c.locations = &m_db.aconBranches;
    c.programFolder = m_db.programFolder();
    c.settingsPath = m_window.settings().path();
    c.titleSettingsPath =
        QFileInfo(c.settingsPath).dir().filePath(TfrmMain::kAppTitle + QStringLiteral(".ini"));
    c.hooks = hooks();
    TfrmAutoCopyLocations::run(c, &m_window);
    if (m_db.state.suspended)
        return;
    m_host.timersOn();
    try {
        // The branch rows are read again so the schedule sees edits made in the window; a failure
        // to reopen is ignored.
        m_db.adsBranches.close();
        m_db.adsBranches.open();
    } catch (const Error&) {
    }
    // If the job database is no longer open after the window, LoadLocation is posted so a location
    // is opened again.
    if (!m_db.jobOpen())
        postMessage(msg::LoadLocation);
}

void AutoCopyCommands::schedule()
{
    if (m_window.isClosing())
        return;
    QTimer* timer = m_window.timers().AutoCopyTimer;
    // The timer and label are reset first, so a plan that starts nothing leaves both off.
    timer->stop();
    lblAutoCopy->hide();
    const QString path = m_window.settings().path();
    // The second file is named after the application title and sits in the same folder as the
    // settings file.
    const AutoCopySettings s = AutoCopySettings::load(
        path, QFileInfo(path).dir().filePath(TfrmMain::kAppTitle + QStringLiteral(".ini")));
    AutoCopySchedule::Input in;
    in.autoCopyFlag = m_window.settings().boolean(Key::AutoCopy);
    in.active = s.active;
    in.time = s.time;
    // The marker counts only when that file exists in the program folder.
    in.tamixMarker = QFileInfo::exists(m_db.programFolder() + QStringLiteral("Tamix.xxx"));
    in.now = Clock::now().time();
    AutoCopySchedule::readRows(m_db.aconBranches, in);
    const AutoCopySchedule::Plan plan = AutoCopySchedule::plan(in);
    lblAutoCopy->setText(plan.labelText);
    lblAutoCopy->setStyleSheet(colourSheet(plan.labelColour));
    lblAutoCopy->setVisible(plan.showLabel);
    if (plan.startTimer) {
        timer->setInterval(int(plan.intervalMs));
        timer->start();
    }
}

void AutoCopyCommands::timerRun()
{
    // No copy runs while the window is closing or the SQL import window is open, and the
    // single-shot timer then stays idle until AutoCopyCheck is posted again.
    if (m_window.isClosing() || SqlImportCommands::isOpen(m_window))
        return;
    m_host.postPendingEdit();
    m_window.timers().AutoCopyTimer->stop();
    // A quote being edited gets up to 11 x 10 seconds to be finished.
    for (int i = 0; i < 11 && m_db.adsJob.isEditing(); ++i)
        responsiveWait(10000);
    progress().show(QStringLiteral("Auto Copy . . ."));
    bool reopen = false;
    try {
        AutoCopyJob job(m_db.aconBranches, hooks());
        // Every warehouse runs in turn with the same job. reopen records whether any run closed a
        // job database that was open before it; once set, it stays true.
        for (const QString& code : AutoCopyJob::activeWarehouses(m_db.aconBranches)) {
            const bool wasOpen = m_db.jobOpen();
            job.run(code);
            reopen = reopen || (wasOpen && !m_db.jobOpen());
        }
    } catch (const Error&) {
        // An error skips the remaining warehouses and closes the progress window, but the reopen
        // and reschedule steps still follow.
        progress().close();
    }
    if (reopen)
        postMessage(msg::LoadLocation);
    postMessage(msg::AutoCopyCheck);
}

} // namespace jov
