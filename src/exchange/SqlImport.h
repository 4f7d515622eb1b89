#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace jov {

class Connection;

// The copies between a quote file and a server database, table by table (see TableCopy), and
// the checks around them.
class SqlImport
{
public:
    struct Outcome
    {
        bool ok = false;
        bool fileMissing = false; // a repeating synch stops on this
        int quotesAdded = 0;
        int rowsSkipped = 0;
        QString message; // on failure: what the user is told
        QString caption;
    };

    // File to server: the five tables without clearing, then the server's Users emptied.
    static Outcome toServer(const QString& quoteFile, Connection& server);
    // Server to file; clear empties the file's tables first (never its system row).
    static Outcome fromServer(Connection& server, const QString& quoteFile, bool clear);

    // Quotes per warehouse in the file, in warehouse order (an empty code as "Blank").
    static std::vector<std::pair<QString, int>> warehouseCounts(const QString& quoteFile);
    static QString warehouseCountText(const std::vector<std::pair<QString, int>>& counts, int* total);

    // Empties the server's quote table, only for the exact answer "ABSOLUTELY". Returns false
    // (nothing deleted) for any other answer. Throws jov::Error.
    static bool deleteServerQuotes(Connection& server, const QString& answer);

    // "Repeat synch minutes" as entered: rounded to a whole number, negative values 0.
    static int repeatMinutes(const QString& entry);
};

} // namespace jov
