#pragma once

#include "base/Error.h"
#include "data/QuoteQuery.h"

#include <QString>

#include <optional>

namespace jov {

class Dataset;

// Reopens the quotes dataset with a new statement. The statement stays set on the dataset
// (the reports read it from there).
class QuoteReload
{
public:
    struct Result
    {
        bool ok = false;
        QString text;               // the statement with its values, for the developer's clipboard
        std::optional<Error> error; // why the open failed, for the error filter
    };

    // Holds the controls back, closes, sets the statement, opens and moves to the first row.
    // While opening, the statement is the statement in progress (LastStatement); it is
    // cleared after success and kept after a failure, which leaves the dataset closed.
    static Result run(Dataset& quotes, const SqlStatement& statement);
};

} // namespace jov
