#pragma once

#include <QString>

namespace jov::data {
class Dataset;
}

namespace jov::ctl {

// A quote value as the console tool prints it: dates YYYY-MM-DD HH:MM:SS, yes/no 1 or 0,
// numbers as stored, null empty.
QString quoteCsvValue(const data::Dataset& quotes, int row, int field);

} // namespace jov::ctl
