#pragma once

namespace jov {

class LocationHost;
class TModDB;

// Opens the current quote file again after a repair rewrote it.
class LocationReopen
{
public:
    // Makes sure the program folder holds its quote file ("JOV.mdb" from "JovInit.mdb");
    // false after telling the user why it could not.
    static bool ensureProgramQuoteFile(TModDB& db);
    static void run(TModDB& db, LocationHost& host);
};

} // namespace jov
