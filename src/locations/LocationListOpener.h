#pragma once

#include <QString>

namespace jov {

class TModDB;

// Opens the locations list and the reference files: at start-up and after the Locations
// folder changed. Each failure is told to the user; a false result ends the program.
class LocationListOpener
{
public:
    static bool open(TModDB& db);

private:
    static bool openLocations(TModDB& db);
    static bool openBranches(TModDB& db);
    static bool openHolidays(TModDB& db);
    static bool openAccounts(TModDB& db);
};

} // namespace jov
