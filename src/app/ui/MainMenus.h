#pragma once

#include "base/AdminLevels.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace jov {

// The main window's menu bar. Items whose use depends on the administrator levels are
// bound to an ability once; applyRights() then shows exactly the allowed ones, so a later
// menu item joins by binding itself.
class MainMenus : public QObject
{
    Q_OBJECT
public:
    explicit MainMenus(QMenuBar* bar);

    QMenuBar* bar;
    QMenu* mnuFile;
    QMenu* mnuOptions;
    QMenu* mnuHelp;

    QAction* mnuFileExit;
    QAction* mnuOptionsAdministrativeCapabilities;
    QAction* mnuOptionsChangeUserDetails;
    QAction* mnuOptionsDatabaseAccessCode;
    QAction* mnuOptionsCheckForChanges;
    QAction* mnuOptionsUpdateCheck;
    QAction* mnuOptionsAskForBranchLocation;
    QAction* mnuOptionsIncrementalSearch;
    QAction* mnuOptionsCalculateCostFromSellAndMargin;
    QAction* mnuHelpAbout;

    // Adds an item to the File menu above "Exit".
    void addToFile(QAction* action);

    void setUserName(const QString& name);

    // The action is shown only while the levels allow the ability.
    void bindRight(QAction* action, Ability ability);
    void applyRights(const AdminLevels& levels, bool viewOnly, bool autoCopySetting);

private:
    QAction* m_exitSeparator;
    std::vector<std::pair<QPointer<QAction>, Ability>> m_rights;
};

} // namespace jov
