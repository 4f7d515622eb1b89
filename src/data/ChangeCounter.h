#pragma once

namespace jov {

class Connection;

// Increments the shared change counter in the quote file's system row, in one statement, so
// that every other user's poll sees the change.
void countChange(Connection& connection);

} // namespace jov
