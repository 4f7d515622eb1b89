/*
 * Keeps this user's row in the Users table of each quote database. Every value is cut to its
 * column width before it reaches the table. add looks the cut name up through isRegistered before
 * inserting. closeAll and reRegister walk every LocationCache entry and catch Error per database,
 * so one location that fails does not stop the rest.
 */
#include "data/UserRegistration.h"

#include "base/Error.h"
#include "data/LocationCache.h"
#include "db/Connection.h"

namespace jov {

namespace {
// Widths of the Users columns in every quote database.
constexpr int kNameWidth = 30;
constexpr int kPhoneWidth = 20;
constexpr int kEmailWidth = 50;
constexpr int kLocationWidth = 30;
constexpr int kIdentWidth = 50;

// Every statement that names a user goes through this, so a name longer than 30 characters is
// stored, found and deleted as its first 30.
QString fittedName(const QString& name)
{
    return name.left(kNameWidth);
}
} // namespace

UserInfo UserRegistration::fitted(const UserInfo& user)
{
    UserInfo u;
    u.name = fittedName(user.name);
    u.phone = user.phone.left(kPhoneWidth);
    u.email = user.email.left(kEmailWidth);
    u.location = user.location.left(kLocationWidth);
    u.ident = user.ident.left(kIdentWidth);
    return u;
}

bool UserRegistration::isRegistered(Connection& db, const QString& userName)
{
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = ?"),
                                 {fittedName(userName)});
    return n.toLongLong() > 0;
}

bool UserRegistration::add(Connection& db, const UserInfo& user, const QDateTime& loggedIn)
{
    const UserInfo u = fitted(user);
    // A row already under the cut name is kept as it is; e.g. two names sharing their first 30
    // characters share one row.
    if (isRegistered(db, u.name))
        return false;
    db.execute(QStringLiteral("INSERT INTO \"Users\" (\"UserName\", \"Phone\", \"Email\", \"Location\", "
                              "\"LoggedIn\", \"Ident\") VALUES (?, ?, ?, ?, ?, ?)"),
               {u.name, u.phone, u.email, u.location, loggedIn, u.ident});
    return true;
}

void UserRegistration::remove(Connection& db, const QString& userName)
{
    db.execute(QStringLiteral("DELETE FROM \"Users\" WHERE \"UserName\" = ?"), {fittedName(userName)});
}

void UserRegistration::closeAll(LocationCache& cache, const QString& userName)
{
    for (int i = 0; i < cache.size(); ++i) {
        LocationCacheEntry& e = cache.at(i);
        if (e.ignored())
            continue;
        try {
            if (e.connection->isOpen())
                remove(*e.connection, userName);
        } catch (const Error&) {
        }
        // Outside the try: the connection is closed even when deleting the rows failed.
        e.connection->close();
    }
}

void UserRegistration::reRegister(LocationCache& cache, const QString& oldName, const UserInfo& user,
                                  const QDateTime& loggedIn)
{
    for (int i = 0; i < cache.size(); ++i) {
        LocationCacheEntry& e = cache.at(i);
        // A closed connection belongs to a location this user has left: nothing to move.
        if (e.ignored() || !e.connection->isOpen())
            continue;
        try {
            // One step: a failed insert keeps the user registered under the old name.
            Transaction t(*e.connection);
            remove(*e.connection, oldName);
            // If the new name already has a row, add returns false and the commit still goes
            // ahead, so the old rows are gone and nothing is added.
            add(*e.connection, user, loggedIn);
            t.commit();
        } catch (const Error&) {
        }
    }
}

} // namespace jov
