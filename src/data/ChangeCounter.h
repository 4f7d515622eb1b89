#pragma once

#include <QtGlobal>

namespace jov {

class Connection;

// The change counter every client of one quote database shares (ChangeCnt in the system row).
// Each post of a quote adds one; clients compare it to notice other users' changes.
class ChangeCounter
{
public:
    // Adds one in a single statement, so that clients posting at once never lose a count, and
    // returns the value read back (which may already include other clients' counts). A
    // database without a system row is left as it is and reads as 0. Throws jov::Error.
    static qint64 increment(Connection& connection);
    // The counter as stored; 0 without a system row or value.
    static qint64 read(Connection& connection);
};

} // namespace jov
