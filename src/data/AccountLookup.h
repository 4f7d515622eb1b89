#pragma once

#include <QString>

namespace jov {

class Dataset;

// Fills a quote's customer columns from the accounts list ("Accounts.mdb").
class AccountLookup
{
public:
    // The accounts in the order the lookup expects.
    static QString statement();

    // Finds the account of the quote's customer number at the current location (at the quote's
    // own location for the virtual locations "ARIBA" and "ENGN") and copies its number, main
    // account, company, salesman and location into the quote. Without a matching account nothing
    // changes. With post, the quote is put in edit state first when needed and posted afterwards
    // (the posting rules then run). A closed accounts dataset is opened with statement().
    // Returns whether an account was found. Throws jov::Error.
    static bool apply(Dataset& quote, Dataset& accounts, const QString& currentLocation, bool post);
};

} // namespace jov
