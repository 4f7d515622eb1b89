/*
 * Reads the customer number, warehouse and company from the quotes dataset's current row, ranks
 * the accounts rows against them to pick the row to show first, and writes one account back into a
 * quote. quoteOf supplies the Quote that position compares. apply works on its own: it takes an
 * accounts row and a quote ID, moves the quotes dataset onto that quote, then runs edit, setValue
 * and post in that order, or cancel when the post throws.
 */
#include "lists/AccountSelection.h"

#include "base/Error.h"
#include "base/TextConversion.h"
#include "base/ValueReader.h"
#include "db/Dataset.h"

namespace jov {

AccountSelection::Quote AccountSelection::quoteOf(const Dataset& quotes)
{
    return {values::asText(quotes.value(QStringLiteral("VeltraneCustomerID"))),
            values::asText(quotes.value(QStringLiteral("Warehouse"))),
            values::asText(quotes.value(QStringLiteral("CompanyName")))};
}

int AccountSelection::position(const Dataset& accounts, int focusedRow, const Quote& quote)
{
    // A closed accounts dataset counts as empty, so -1 means "closed or no rows" alike.
    const int count = accounts.isOpen() ? accounts.recordCount() : 0;
    if (count == 0)
        return -1;
    const int customerField = accounts.fieldIndex(QStringLiteral("CustomerID"));
    const int warehouseField = accounts.fieldIndex(QStringLiteral("Warehouse"));
    const int companyField = accounts.fieldIndex(QStringLiteral("CompanyName"));
    // With any of the three columns missing nothing can be compared, so the first row is returned
    // rather than -1.
    if (customerField < 0 || warehouseField < 0 || companyField < 0)
        return 0;
    // Converted once and compared as a number against each row's integer, so the quote's text form
    // does not have to match the stored one.
    const qint64 customer = convert::leadingInteger(quote.customerId);
    // The focused row wins before either loop runs, so a correct focus is not moved to an earlier
    // row that has the same customer number.
    if (focusedRow >= 0 && focusedRow < count && accounts.integer(focusedRow, customerField) == customer)
        return focusedRow;

    // Both sides go through leadingInteger, so the warehouses are matched on their numbers and not
    // on their texts.
    const int warehouse = convert::leadingInteger(quote.warehouse);
    for (int r = 0; r < count; ++r) {
        if (accounts.integer(r, customerField) == customer &&
            convert::leadingInteger(accounts.text(r, warehouseField)) == warehouse)
            return r;
    }
    // Second tier: the same customer number and a company that starts with the quote company's
    // first non-blank character, compared without regard to case.
    const QString letter = quote.companyName.trimmed().left(1);
    for (int r = 0; r < count; ++r) {
        if (accounts.integer(r, customerField) == customer &&
            accounts.text(r, companyField).startsWith(letter, Qt::CaseInsensitive))
            return r;
    }
    // No row passed either test, including when the customer number appears nowhere, so the first
    // row is shown.
    return 0;
}

bool AccountSelection::apply(Dataset& quotes, qint64 quoteId, const Dataset& accounts, int accountRow)
{
    // The account row is checked before the quotes dataset is touched, so a stale row leaves the
    // quote untouched and its position unchanged.
    if (accountRow < 0 || accountRow >= accounts.recordCount())
        return false;
    // locate makes the quote with this ID current; false means that quote is no longer in the
    // dataset.
    if (!quotes.locate(QStringLiteral("ID"), quoteId))
        return false;
    // The row is fixed and the column is looked up by name on each call.
    const auto field = [&accounts, accountRow](const char* name) {
        return accounts.valueAt(accountRow, accounts.fieldIndex(QLatin1String(name)));
    };
    // A quote that is already in edit keeps its pending changes, and they are posted together with
    // the account fields.
    if (!quotes.isEditing())
        quotes.edit();
    try {
        // The customer number and the main account are written in the integer text form from
        // values::asIntegerText; the other three fields are copied as they are.
        quotes.setValue(QStringLiteral("VeltraneCustomerID"), values::asIntegerText(field("CustomerID")));
        quotes.setValue(QStringLiteral("MainAcct"), values::asIntegerText(field("MainAcct")));
        quotes.setValue(QStringLiteral("CompanyName"), field("CompanyName"));
        quotes.setValue(QStringLiteral("QuoteSalesman"), field("SalesCode"));
        quotes.setValue(QStringLiteral("Warehouse"), field("Warehouse"));
        // post comes after all five fields, so they reach the quote's rules together.
        quotes.post();
    } catch (const Error&) {
        // The half-written edit is dropped and the same error goes on to the caller.
        quotes.cancel();
        throw;
    }
    return true;
}

} // namespace jov
