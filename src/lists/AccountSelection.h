#pragma once

#include <QString>

namespace jov {

class Dataset;

// Picking an account for one quote ("Account selection" in the quote grid's menu).
class AccountSelection
{
public:
    // What the quote holds that the positioning looks at.
    struct Quote
    {
        QString customerId; // VeltraneCustomerID
        QString warehouse;
        QString companyName;
    };

    // The accounts row to show first. With the quote's customer number equal to the focused
    // account's, the focused row stays. Otherwise: the account with that number at the quote's
    // warehouse (compared as numbers), else the account with that number whose company begins
    // with the quote company's first letter (without regard to case), else the first row.
    // -1 for an empty list.
    static int position(const Dataset& accounts, int focusedRow, const Quote& quote);
    static Quote quoteOf(const Dataset& quotes);

    // Writes the account at accountRow into the quote with that ID (number, main account,
    // company, salesman, warehouse) and posts it through the quotes' rules. False when the
    // quote or the account is gone. Throws jov::Error when the post fails (the edit is cancelled).
    static bool apply(Dataset& quotes, qint64 quoteId, const Dataset& accounts, int accountRow);
};

} // namespace jov
