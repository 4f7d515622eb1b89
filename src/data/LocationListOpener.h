#pragma once

#include <QString>

namespace jov::data {

class TModDB;

// Opens the locations list and the reference files: at start-up and after the Locations
// folder changed. Each failure is told to the user; a false result ends the program.
class LocationListOpener
{
public:
    static bool open(TModDB& db);

    // Copies a template to a missing file through a temporary name; false when that failed.
    static bool createFromTemplate(const QString& templatePath, const QString& target);

private:
    static bool openLocations(TModDB& db);
    static bool openBranches(TModDB& db);
    static bool openHolidays(TModDB& db);
    static bool openAccounts(TModDB& db);
};

} // namespace jov::data
