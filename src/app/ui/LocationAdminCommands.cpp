#include "app/ui/LocationAdminCommands.h"

#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "data/ModDB.h"
#include "locations/LocationHost.h"
#include "locations/PasscodeGenerator.h"
#include "locations/ui/TfrmFolderGet.h"

#include <QAction>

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
}

void LocationAdminCommands::generatePasscodes()
{
    if (!m_window.levels().sysAdmin())
        return;
    m_host.timersOff();
    PasscodeGenerator::run(m_db, [this](const QString& start) {
        return TfrmFolderGet::choose(
            &m_window, start, QStringLiteral("Location for LocationsInit.mdb file"),
            QStringLiteral("JOV LocationsInit.mdb File|LocationsInit.mdb|All Files|*.*"), QString());
    });
    if (!m_db.state.suspended)
        m_host.timersOn();
}

} // namespace jov
