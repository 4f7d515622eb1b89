/*
 * Adds two SysAdmin File menu commands over the installation locations file. One runs the passcode
 * generator with a folder chooser; the other shows instructions and then the branch update window.
 * Both turn the host's timers off first and on again afterwards, unless the database state became
 * suspended meanwhile. After a branch update, the branches dataset is reopened and the next load
 * is posted.
 */
#include "app/ui/LocationAdminCommands.h"

#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "locations/LocationHost.h"
#include "locations/PasscodeGenerator.h"
#include "locations/ui/TfrmBranchUpdate.h"
#include "locations/ui/TfrmFolderGet.h"

#include <QAction>
#include <QDir>
#include <QStandardPaths>

namespace jov {

LocationAdminCommands::LocationAdminCommands(TModDB& db, TfrmMain& window, LocationHost& host)
    : QObject(&window), m_db(db), m_window(window), m_host(host)
{
    mnuFileGeneratePasscodes =
        new QAction(QStringLiteral("SysAdmin: Generate Passcodes in LocationsInit.mdb"), this);
    mnuFileGeneratePasscodes->setObjectName(QStringLiteral("mnuFileGeneratePasscodes"));
    MainMenus& menus = window.menus();
    menus.addToFile(mnuFileGeneratePasscodes);
    menus.bindRight(mnuFileGeneratePasscodes, Ability::GeneratePasscodes);
    connect(mnuFileGeneratePasscodes, &QAction::triggered, this, &LocationAdminCommands::generatePasscodes);
    mnuFileUpdateWarehouseSelection =
        new QAction(QStringLiteral("Update Warehouse selection compared to Tessaron Matl.mdb"), this);
    mnuFileUpdateWarehouseSelection->setObjectName(QStringLiteral("mnuFileUpdateWarehouseSelection"));
    menus.addToFile(mnuFileUpdateWarehouseSelection);
    menus.bindRight(mnuFileUpdateWarehouseSelection, Ability::UpdateWarehouseSelection);
    connect(mnuFileUpdateWarehouseSelection, &QAction::triggered, this,
            &LocationAdminCommands::updateWarehouseSelection);
}

void LocationAdminCommands::updateWarehouseSelection()
{
    // Returns without a prompt whenever the current levels are not SysAdmin, however the call
    // arrived.
    if (!m_window.levels().sysAdmin())
        return;
    prompt().note(QStringLiteral(
                      "This screen allows you to edit an Installation file named \"LocationsInit.mdb\"\r\nBe "
                      "sure to update the Version number if changes are made.\r\nAlthough this file can be "
                      "sent to a user to update their Branches table, it is normally included in the ") +
                      QStringLiteral("JOV") + QStringLiteral("Setup.EXE"),
                  QStringLiteral("INSTRUCTIONS"));
    // The timers stay off until the end, after the suspended check, so they are off while the
    // modal branch window runs.
    m_host.timersOff();
    TfrmBranchUpdate::Context c;
    c.programFolder = m_db.programFolder();
    c.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    c.settingsPath = m_window.settings().path();
    TfrmBranchUpdate::run(c, &m_window);
    // Reopening rereads the branches and places them on the current warehouse code; any Error is
    // ignored so the steps below still run.
    try {
        m_db.adsBranches.close();
        m_db.adsBranches.open();
        m_db.adsBranches.locate(QStringLiteral("Warehouse"), m_db.currentCode(), true);
    } catch (const Error&) {
    }
    if (m_db.state.suspended)
        return;
    m_host.timersOn();
    // When the data folder exists, the location is loaded again; otherwise the grid says so, the
    // database is closed and the location buttons are rebuilt.
    if (!m_db.state.dataFolder.isEmpty() && QDir(m_db.state.dataFolder).exists()) {
        postMessage(msg::LoadLocation);
    } else {
        m_host.setGridEmptyText(QStringLiteral("No database loaded."));
        m_db.closeDatabase([this] { m_host.postPendingEdit(); });
        postMessage(msg::LocationButtons);
    }
}

void LocationAdminCommands::generatePasscodes()
{
    if (!m_window.levels().sysAdmin())
        return;
    m_host.timersOff();
    // The callback gets a starting folder and returns the folder the user picks for
    // LocationsInit.mdb.
    PasscodeGenerator::run(m_db, [this](const QString& start) {
        return TfrmFolderGet::choose(
            &m_window, start, QStringLiteral("Location for LocationsInit.mdb file"),
            QStringLiteral("JOV LocationsInit.mdb File|LocationsInit.mdb|All Files|*.*"), QString());
    });
    if (!m_db.state.suspended)
        m_host.timersOn();
}

} // namespace jov
