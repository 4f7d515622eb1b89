#pragma once

#include <QDateTime>
#include <QString>

namespace jov {

class Connection;
class LocationCache;

// Who this computer's user is, as the Users table of a quote database shows it.
struct UserInfo
{
    QString name;
    QString phone;
    QString email;
    QString location;
    QString ident; // version text, three blanks, program folder
};

// The user's row in the Users table of each open quote database: added after a load unless
// a row with the name exists, deleted (every row with the name) when the database is closed
// or the program ends. Values are cut to the widths of the table's columns, so that a long
// program folder or name never makes the row fail on the server; the name is cut the same
// way when rows are looked up and deleted.
class UserRegistration
{
public:
    static UserInfo fitted(const UserInfo& user);

    static bool isRegistered(Connection& db, const QString& userName);
    // Returns whether a row was added.
    static bool add(Connection& db, const UserInfo& user, const QDateTime& loggedIn);
    static void remove(Connection& db, const QString& userName);

    // The closing steps of the program: every cached connection not marked "Ignore" loses the
    // user's rows and is closed. Errors are ignored.
    static void closeAll(LocationCache& cache, const QString& userName);
    // A new user name: in every open cached connection the rows of the old name are deleted
    // and a row for the new one is added. Errors are ignored.
    static void reRegister(LocationCache& cache, const QString& oldName, const UserInfo& user,
                           const QDateTime& loggedIn);
};

} // namespace jov
