#pragma once

#include <QString>

namespace jov {

class Connection;
class Dataset;

// A reference list kept in a file of the program folder ("Accounts.mdb", "Holidays.mdb") on
// one of the data module's connections.
class ReferenceListFile
{
public:
    static const QString kUnavailableCaption; // "FILE UNAVAILABLE"

    // "The file <folder><name> can not be accessed." and, for a network folder, the hint to
    // check the lock and the share.
    static QString unavailableText(const QString& folder, const QString& fileName);

    // Connects for writing (a connection opened read only is reopened) and opens the rows
    // with statement, unless they are open already. On failure tells the user and returns
    // false.
    static bool open(Connection& connection, Dataset& rows, const QString& folder, const QString& fileName,
                     const QString& statement);
};

} // namespace jov
