#pragma once

#include "db/Connection.h"

#include <QString>

namespace jov {
class QuoteRulesContextDb;
}

namespace jov {

// Rows that other programs changed carry OutsideChange; their derived columns are stale. The
// pass re-derives them on a scratch connection of its own, in bulk mode (not counted as
// changes), and clears the flag through the posting rules.
class OutsideChangePass
{
public:
    static QString unavailableText()
    {
        return QStringLiteral("The file can not be accessed.\r\nMost likely the network is temporarily "
                              "unavailable.\r\nPlease try again later.");
    }
    static QString unavailableCaption() { return QStringLiteral("FILE UNAVAILABLE"); }

    struct Result
    {
        bool rowsFound = false;   // the caller reconnects and reopens its datasets
        bool unavailable = false; // the scratch connection could not connect
        int rederived = 0;        // rows posted before the first error (or all)
    };

    // location: the warehouse code, used on a server database. Errors end the loop quietly.
    static Result run(const ConnectionInfo& info, const QString& location, QuoteRulesContextDb& context);
};

} // namespace jov
