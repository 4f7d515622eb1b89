/*
 * Builds the main window's File, Options and Help menus from named actions and keeps a list of
 * actions bound to administrator abilities. Other classes put their own File items above Exit with
 * addToFile and register them with bindRight. applyRights then sets each registered action's
 * visibility from the current levels. The user-details item starts with an empty name until
 * setUserName is called with the real one.
 */
#include "app/ui/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace jov {

namespace {
// Creates an action in menu with the given text and an object name, so findChild can locate it by
// that name. It is checkable only when asked.
QAction* item(QMenu* menu, const char* name, const QString& text, bool checkable = false)
{
    auto* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkable);
    return a;
}
} // namespace

// Parenting to the menu bar makes Qt delete this object with the bar.
MainMenus::MainMenus(QMenuBar* menuBar) : QObject(menuBar), bar(menuBar)
{
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // The separator stays hidden until addToFile inserts the first extra item, so a File menu
    // holding only Exit shows no stray line.
    m_exitSeparator = mnuFile->addSeparator();
    m_exitSeparator->setVisible(false);
    mnuFileExit = item(mnuFile, "mnuFileExit", QStringLiteral("Exit"));

    mnuOptions = bar->addMenu(QStringLiteral("&Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOptionsAdministrativeCapabilities = item(mnuOptions, "mnuOptionsAdministrativeCapabilities",
                                                QStringLiteral("Administrative Capabilities"), true);
    // The text is filled in by the setUserName call at the end of the constructor.
    mnuOptionsChangeUserDetails = item(mnuOptions, "mnuOptionsChangeUserDetails", QString());
    mnuOptionsDatabaseAccessCode =
        item(mnuOptions, "mnuOptionsDatabaseAccessCode", QStringLiteral("Database Access code"));
    mnuOptions->addSeparator();
    mnuOptionsCheckForChanges = item(mnuOptions, "mnuOptionsCheckForChanges",
                                     QStringLiteral("Check periodically for data changes"), true);
    mnuOptionsUpdateCheck =
        item(mnuOptions, "mnuOptionsUpdateCheck", QStringLiteral("Program Update Check at Startup"), true);
    mnuOptionsAskForBranchLocation =
        item(mnuOptions, "mnuOptionsAskForBranchLocation",
             QStringLiteral("Ask for Branch Location when opening program"), true);
    mnuOptionsIncrementalSearch =
        item(mnuOptions, "mnuOptionsIncrementalSearch",
             QStringLiteral("Incremental Search (typing searches, mouse click edits)"), true);
    mnuOptionsCalculateCostFromSellAndMargin =
        item(mnuOptions, "mnuOptionsCalculateCostFromSellAndMargin",
             QStringLiteral("Calculate Cost from Sell and Margin"), true);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = item(mnuHelp, "mnuHelpAbout", QStringLiteral("About"));

    // With an empty name the item reads "Change user details (currently: )".
    setUserName(QString());
    bindRight(mnuOptionsDatabaseAccessCode, Ability::DatabaseAccessCode);
    bindRight(mnuOptionsIncrementalSearch, Ability::IncrementalSearchOption);
}

void MainMenus::addToFile(QAction* action)
{
    // Each item goes in just before the separator, so added items keep the order they were added.
    // For example, Rebuild/Repair then Purge gives Rebuild/Repair, Purge, separator, Exit.
    mnuFile->insertAction(m_exitSeparator, action);
    m_exitSeparator->setVisible(true);
}

void MainMenus::setUserName(const QString& name)
{
    mnuOptionsChangeUserDetails->setText(QStringLiteral("Change user details (currently: ") + name +
                                         QStringLiteral(")"));
}

void MainMenus::bindRight(QAction* action, Ability ability)
{
    // Bindings only accumulate. Binding the same action twice leaves two entries, which
    // applyRights evaluates with the same levels.
    m_rights.emplace_back(action, ability);
}

void MainMenus::applyRights(const AdminLevels& levels, bool viewOnly, bool autoCopySetting)
{
    // Checked whenever any administrator level is held, independent of the individual abilities.
    mnuOptionsAdministrativeCapabilities->setChecked(levels.any());
    for (const auto& [action, ability] : m_rights) {
        // The QPointer turns null once its action is deleted, so a destroyed bound action is
        // skipped instead of being dereferenced.
        if (action)
            action->setVisible(levels.allows(ability, viewOnly, autoCopySetting));
    }
}

} // namespace jov
