#pragma once

#include <QString>

#include <functional>

namespace jov {

// The main window's life cycle calls out at these points to work that lives elsewhere
// (the locations list, saved views, the connection cache, ...). An empty hook is skipped;
// a hook that answers a question is taken to say "yes, fine" while empty.
struct MainWindowHooks
{
    // Creation
    std::function<void()> applyPercentCaptions; // after the settings are read
    std::function<void()> fillStatusPickLists;  // order-status and job-status lists

    // Shown
    std::function<void()> chooseLocationsFolder; // the Locations folder does not exist
    std::function<bool()> openLocationsList;     // locations list and reference files; false ends the run
    std::function<void()> checkForNewVersion;    // "Program Update Check at Startup"
    std::function<void()> restoreDefaultView;
    std::function<void()> restoreLastLayout; // grid layout and colours

    // Closed
    std::function<void()> saveLastLayout;
    std::function<void()> postPendingEdit;
    std::function<void()> closeLocationConnections; // deletes this user's Users rows, closes each
    std::function<bool()> sqlServerMode;            // the open location is a server database
    std::function<QString()> databaseVersion;       // of the open location; empty when none

    // A new user name: move this user's Users rows in every open location.
    std::function<void(const QString& oldName, const QString& newName)> reRegisterUser;

    // Messages
    std::function<void()> loadLocation;          // 0x46E; without one the splash just closes
    std::function<void()> openDatabaseSelection; // 0x4D2 when the location is to be asked for
    std::function<void()> emailTimerCheck;       // 0x47C

    // The refresh image of the title strip.
    std::function<void()> refresh;
    // Part of every refresh, before the requery: re-derive the rows other programs changed.
    std::function<void()> outsideChanges;

    // Timers: the request poll's part that recovers a location after a disk or network error.
    std::function<void()> requestPoll;
};

} // namespace jov
