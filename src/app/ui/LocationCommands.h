#pragma once

#include <QObject>
#include <QString>

class QAction;

namespace jov::data {
class LocationHost;
class TModDB;
} // namespace jov::data

namespace jov {

class TfrmMain;

// The File menu's location commands: "Database Selection", "Location Adjustment" and
// "Folder of Locations.mdb", around the locations window and the folder chooser.
class LocationCommands : public QObject
{
    Q_OBJECT
public:
    LocationCommands(data::TModDB& db, TfrmMain& window, data::LocationHost& host);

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

    data::TModDB& m_db;
    TfrmMain& m_window;
    data::LocationHost& m_host;
    bool m_selectionShowing = false;
};

} // namespace jov
