#pragma once

#include <QString>

namespace jov {

class Connection;

// The salespeople a follow-up reminder goes to (table SalesPeople).
class Salespeople
{
public:
    // Every salesperson by name, as the list window shows them.
    static QString statement();
    // The address of the salesperson with exactly this name, trimmed; empty when there is none.
    static QString lookup(Connection& connection, const QString& name);
    // A new salesperson "New" without an address. Returns its ID.
    static qint64 add(Connection& connection);
    static void remove(Connection& connection, qint64 id);
    // Tells other computers that names changed: LastChangedSalesPersonNames in a quote
    // file's system row (the server's system table has no such column).
    static void stampNamesChanged(Connection& connection);
    // "Are you sure you want to remove: "<name>" from the table?"
    static QString removeQuestion(const QString& name);
};

} // namespace jov
