#pragma once

#include "base/AdminLevels.h"
#include "base/InstallSettings.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace jov {
class LocationHost;
class TModDB;

class Settings;

// What the commands borrow from the main window, which wires them into its File menu.
struct LocationCommandsWindow
{
    QWidget* window = nullptr;    // owns the commands; parent of the windows they show
    Settings* settings = nullptr; // the user's settings
    std::function<AdminLevels()> levels;
    std::function<InstallSettings()> install;
    std::function<bool()> isClosing;
};

// The File menu's location commands: "Database Selection", "Location Adjustment" and
// "Folder of Locations.mdb", around the locations window and the folder chooser.
class LocationCommands : public QObject
{
    Q_OBJECT
public:
    LocationCommands(TModDB& db, LocationCommandsWindow window, LocationHost& host);

    QAction* mnuFileDatabaseSelection;
    QAction* mnuFileLocationAdjustment;
    QAction* mnuFileFolderOfLocations;

    // Message 0x46A and the menu item. Does nothing while the locations window shows.
    void databaseSelection();
    // SysAdmin: the locations window for maintaining the list.
    void locationAdjustment();
    // A new folder for "Locations.mdb". reopen: the list and the location are opened again
    // afterwards (not at start-up, which opens them next anyway).
    void folderOfLocations(bool reopen = true);

    // The text the folder's absence is told with ("" for an empty folder value).
    static QString folderMissingText(const QString& folder);
    static const QString kFolderFilter;

    // The program-wide right to see the server values of the locations list.
    bool databaseAccess = false;

private:
    QString showLocationsWindow();

    TModDB& m_db;
    LocationCommandsWindow m_window;
    LocationHost& m_host;
    bool m_selectionShowing = false;
};

} // namespace jov
