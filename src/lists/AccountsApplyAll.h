#pragma once

#include "data/QuoteQuery.h"

#include <QString>

namespace jov {

class Connection;
class Dataset;
class Dialect;
class Progress;
class QuoteRulesContext;

// "Set Account information for all quotes in currrently open database": the account lookup
// applied to every quote of the current location, each posted through the rules, in one
// transaction (a failure writes nothing). The rules' context should be in bulk mode; the
// change is counted once at the end.
class AccountsApplyAll
{
public:
    static const QString kMenuCaption;

    // The location's quotes by project name (on the server only the location's own).
    static SqlStatement statement(const Dialect& dialect, const QString& location);

    // Returns how many quotes found an account. Throws jov::Error.
    static int run(Connection& quotes, Dataset& accounts, QuoteRulesContext& rules, const QString& location,
                   Progress& progress);
};

} // namespace jov
