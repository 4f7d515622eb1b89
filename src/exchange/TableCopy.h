#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace jov {

class Connection;

// Copies new rows of one table between a quote file and a server database. Rows that exist
// already are recognised by a key column; a table without key (the system row) has its one
// row updated. The columns are the server table's writable ones, less those excluded, copied
// by name in both directions (a column missing on either side is left out).
//
// The copy is one transaction on the destination, clearing included: an error leaves the
// destination as it was. A single row that the destination refuses is skipped (rolled back
// alone) and not counted; the count is of the rows really written.
class TableCopy
{
public:
    struct Pair
    {
        QString fileTable;   // "JobHeader", "System", ...
        QString serverTable; // "JobHeader", "JobSystem", ...
        QString key;         // empty: the single row is updated
        QStringList excluded;
        bool clearable = true; // the export may empty it first
    };
    // JobHeader by JobId, the system row without Version, EmailStatus by Email, MonthShips by
    // MonthDesc, SalesPeople by Salesperson.
    static const std::vector<Pair>& pairs();

    enum class Direction { ToServer, FromServer };

    struct Result
    {
        int written = 0; // appended or updated
        int skipped = 0; // refused by the destination
    };

    // Throws jov::Error (the destination then unchanged).
    static Result run(Connection& file, Connection& server, const Pair& pair, Direction direction,
                      bool clear);
};

} // namespace jov
