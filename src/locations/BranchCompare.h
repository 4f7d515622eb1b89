#pragma once

#include <QString>

#include <optional>

namespace jov {

class Connection;

// The comparison of the installation locations file ("LocationsInit.mdb", the left list)
// with the material program's warehouse list (table Branches of "Matl.mdb", the right
// list). Marks written into both files: MissingInOtherTable (left: the first four
// characters of the code are no warehouse of the right list; right: the code is not in
// the left list) and DifferentTessaronName (left: the name does not occur exactly on the
// right).
class BranchCompare
{
public:
    // The right list carries the marks' column; an older "Matl.mdb" cannot be used.
    static bool matlIsCurrent(Connection& matl);
    // Resets and writes the marks. False (nothing compared) when a reset fails.
    static bool compare(Connection& locationsInit, Connection& matl);

    // A typed code shorter than 4 characters whose number is above 0 becomes that number
    // padded to 4 digits ("12" -> "0012"); others are kept, in upper case.
    static QString normalizedCode(const QString& typed);
    // The question on closing after changes when the version was left as it was; nullopt
    // when the version was raised.
    static std::optional<QString> versionQuestion(int remembered, int current);
    // The reminder of the versions file's line.
    static QString webUpdateText(int version);
    // The message for a file that cannot be opened, or "" when it opens. A legacy Access
    // file gets the program's own text for such files.
    static QString openProblem(Connection& c, const QString& path);
};

} // namespace jov
