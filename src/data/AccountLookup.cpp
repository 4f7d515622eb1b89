/*
 * Copies one matching row of the accounts dataset into a quote's customer columns. The lookup key
 * is the location plus the quote's customer number. apply() opens the accounts dataset on first
 * use with statement(), and returns false without touching the quote when no row matches.
 * Otherwise it puts the quote in edit state, writes five columns and optionally posts.
 */
#include "data/AccountLookup.h"

#include "base/TextConversion.h"
#include "base/ValueReader.h"
#include "db/Dataset.h"

namespace jov {

QString AccountLookup::statement()
{
    return QStringLiteral("SELECT * FROM \"Accounts\" ORDER BY \"Warehouse\", \"CustomerID\"");
}

bool AccountLookup::apply(Dataset& quote, Dataset& accounts, const QString& currentLocation, bool post)
{
    const QString current = currentLocation.toUpper();
    // Only the comparison ignores case. Any other location is passed on exactly as given.
    const QString location = current == QLatin1String("ARIBA") || current == QLatin1String("ENGN")
                                 ? values::asText(quote.value(QStringLiteral("Warehouse")))
                                 : currentLocation;
    // The customer number is read from the quote's text with convert::leadingInteger before the
    // lookup.
    const int customer =
        convert::leadingInteger(values::asText(quote.value(QStringLiteral("VeltraneCustomerID"))));

    if (!accounts.isOpen()) {
        // An accounts dataset that already has a statement keeps it; only an empty one gets the
        // default.
        if (accounts.statement().isEmpty())
            accounts.setStatement(statement());
        accounts.open();
    }
    // A miss returns here, before any edit, so the quote is left as it was.
    if (!accounts.locate(QStringLiteral("Warehouse;CustomerID"), {location, customer}))
        return false;

    const QVariant customerID = accounts.value(QStringLiteral("CustomerID"));
    const QVariant mainAccount = accounts.value(QStringLiteral("MainAcct"));
    const QVariant company = accounts.value(QStringLiteral("CompanyName"));
    const QVariant salesCode = accounts.value(QStringLiteral("SalesCode"));
    const QVariant warehouse = accounts.value(QStringLiteral("Warehouse"));

    // Writing needs the edit state, also when the caller posts later itself.
    if (!quote.isEditing())
        quote.edit();
    // The two numbers are written as integer text; the company, salesman and warehouse are copied
    // unchanged.
    quote.setValue(QStringLiteral("VeltraneCustomerID"), values::asIntegerText(customerID));
    quote.setValue(QStringLiteral("MainAcct"), values::asIntegerText(mainAccount));
    quote.setValue(QStringLiteral("CompanyName"), company);
    quote.setValue(QStringLiteral("QuoteSalesman"), salesCode);
    quote.setValue(QStringLiteral("Warehouse"), warehouse);
    if (post)
        quote.post();
    return true;
}

} // namespace jov
