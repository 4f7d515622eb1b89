#pragma once

namespace jov {

class Connection;

// The Auto Copy window's checks over every row of the locations list: what "LastCopy.txt"
// says about the last copy, who uses each source file, and clearing suspensions left behind.
// Each writes its findings into the rows and reports progress in the progress window.
class AutoCopyChecks
{
public:
    // "Check copied status": CopyComment/CopyFailure from each source folder's "LastCopy.txt".
    static void copiedStatus(Connection& locations);
    // "User status": the longest-logged-in user of each source file (LastLoggedIn,
    // LastUserName, LastActiveCount, LastDateToday).
    static void userStatus(Connection& locations);
    // "Remove all Suspensions": deletes "Force.Off" in every source folder; the count removed.
    static int removeSuspensions(Connection& locations);
    // The window's opening statement: user-status columns back to unchecked.
    static void resetUserStatus(Connection& locations);
};

} // namespace jov
