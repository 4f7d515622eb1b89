#pragma once

#include "mail/StatusSubscription.h"

#include <QString>

#include <vector>

namespace jov {

class Connection;
class Dataset;
class Dialect;

// The status-report subscriptions of a location (table EmailStatus) and the system row's
// EmailStatusToSend, which tells the sending computer whether there is anything to send.
class EmailStatusTable
{
public:
    // Every subscription, as the setup window lists them.
    static QString allStatement();
    // The active ones: Send set and an address given.
    static QString activeStatement(const Dialect& dialect);

    static StatusSubscription fromRow(const Dataset& rows, int row);
    static std::vector<StatusSubscription> readActive(Connection& connection);

    static void markSent(Connection& connection, qint64 id, const QDateTime& when);
    // A new subscription: active, Monday to Friday, no address yet. Returns its ID.
    static qint64 add(Connection& connection);
    static void remove(Connection& connection, qint64 id);

    // EmailStatusToSend becomes "an active subscription exists"; returns the value written.
    static bool writeSendFlag(Connection& connection);
    static bool sendFlag(Connection& connection);

    // An address the window accepts: blank, or holding an at sign.
    static bool acceptableEmail(const QString& entry);
    // "Invalid Email address\r\n  <entry>\r\nUse Escape to abandon changes."
    static QString invalidEmailText(const QString& entry);
    // "Are you sure you want to remove Email: "<address>" from the table?"
    static QString removeQuestion(const QString& address);
};

} // namespace jov
