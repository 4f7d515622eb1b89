#pragma once

namespace jov {
class Connection;
}

namespace jov {

// The administrator's requests in the system row of the database in use: ExitRequest ("User
// Exit Request") and LeaveOn ("User Leave Computer ON request"). They are only written.
class ExitRequests
{
public:
    enum class Flag { ExitRequest, LeaveOn };
    // False when there is no system row or the write fails (the menu item then returns to its
    // previous state).
    static bool write(Connection& connection, Flag flag, bool on);
    static const char* caption(Flag flag) { return flag == Flag::ExitRequest ? "Please Exit" : "Leave ON"; }
    static const char* itemText(Flag flag)
    {
        return flag == Flag::ExitRequest ? "User Exit Request" : "User Leave Computer ON request";
    }
};

} // namespace jov
