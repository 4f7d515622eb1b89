/*
 * Adds the SysAdmin-only Rebuild/Repair and Purge items to the File menu, and answers the data
 * module's repair hook raised while loading a quote file that looks corrupted. Each route builds a
 * QuoteFileMaintenance::Context from the database module and the window, and hands it to
 * QuoteFileMaintenance together with the location host. The two menu routes also hold the window's
 * timers paused for the call and wait with a sleep that keeps windows painting.
 */
#include "app/ui/MaintenanceCommands.h"

#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "base/ui/ResponsiveSleep.h"
#include "data/ModDB.h"
#include "locations/LocationHost.h"

#include <QAction>

namespace jov {

// Parented to the window, so the actions and their connections live as long as the window.
MaintenanceCommands::MaintenanceCommands(TModDB& db, TfrmMain& window, LocationHost& host)
    : QObject(&window), m_db(db), m_window(window), m_host(host)
{
    mnuFileRebuildRepair = new QAction(QStringLiteral("Rebuild/Repair current database"), this);
    mnuFileRebuildRepair->setObjectName(QStringLiteral("mnuFileRebuildRepair"));
    mnuFilePurgeOldData = new QAction(QStringLiteral("Purge old data"), this);
    mnuFilePurgeOldData->setObjectName(QStringLiteral("mnuFilePurgeOldData"));
    MainMenus& menus = window.menus();
    menus.addToFile(mnuFileRebuildRepair);
    menus.addToFile(mnuFilePurgeOldData);
    // These bindings let applyRights hide the items from users without the abilities. The handlers
    // still check SysAdmin themselves.
    menus.bindRight(mnuFileRebuildRepair, Ability::RebuildRepair);
    menus.bindRight(mnuFilePurgeOldData, Ability::PurgeOldData);
    connect(mnuFileRebuildRepair, &QAction::triggered, this, [this] { rebuildRepair(); });
    connect(mnuFilePurgeOldData, &QAction::triggered, this, [this] { purgeOldData(); });
    // "Appears to be corrupted ... Rebuild/Repair?" answered Yes while loading.
    m_db.hooks.repair = [this](const QString& quoteFile) {
        // The load path uses the plain context, without the responsive sleep that menuContext
        // adds.
        QuoteFileMaintenance::repair(m_db, m_host, quoteFile, context());
    };
}

QuoteFileMaintenance::Context MaintenanceCommands::context() const
{
    QuoteFileMaintenance::Context c;
    QuoteMaintenanceContext& m = c.maintenance;
    m.programFolder = m_db.programFolder();
    m.appTitle = TfrmMain::kAppTitle;
    m.supportAddress = m_window.install().supportAddress;
    m.location = m_db.currentCode();
    m.rules = &m_db.rulesContext;
    m.setBulkMode = [this](bool on) { m_db.rulesContext.setBulkMode(on); };
    m.accounts = &m_db.adsAccounts;
    // Lets the maintenance waits stop early once the main window is closing.
    m.waiting.stop = [this] { return m_window.isClosing(); };
    if (qEnvironmentVariableIsSet("JOV_MAINTENANCE_PAUSE_MS"))
        m.pauseMs = qEnvironmentVariableIntValue("JOV_MAINTENANCE_PAUSE_MS");
    return c;
}

void MaintenanceCommands::rebuildRepair()
{
    // Checked again at run time, because hidden visibility alone does not stop a direct call to
    // this public method.
    if (!m_window.levels().sysAdmin())
        return;
    // The timers stay paused for the lifetime of this guard, which covers the whole maintenance
    // call.
    TimersPaused paused(m_window.timers());
    QuoteFileMaintenance::rebuildRepair(m_db, m_host, menuContext());
}

void MaintenanceCommands::purgeOldData()
{
    if (!m_window.levels().sysAdmin())
        return;
    TimersPaused paused(m_window.timers());
    QuoteFileMaintenance::purge(m_db, m_host, menuContext());
}

QuoteFileMaintenance::Context MaintenanceCommands::menuContext() const
{
    // The menu commands pause with the database closed and the timers off: the windows keep
    // painting through the pauses that let other users let go of the file.
    QuoteFileMaintenance::Context c = context();
    c.maintenance.waiting.sleep = responsiveSleep;
    return c;
}

} // namespace jov
