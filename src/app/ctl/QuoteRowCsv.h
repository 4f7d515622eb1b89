#pragma once

#include <QString>

namespace jov {
class Dataset;
}

namespace jov {

// A quote value as the console tool prints it: dates YYYY-MM-DD HH:MM:SS, yes/no 1 or 0,
// numbers as stored, null empty.
QString quoteCsvValue(const Dataset& quotes, int row, int field);

} // namespace jov
