/*
 * Sets one of the two administrator flags in the system row with a single UPDATE. Success is
 * reported only when a row was actually changed.
 */
#include "multiuser/ExitRequests.h"

#include "base/Error.h"
#include "db/Connection.h"

namespace jov {

bool ExitRequests::write(Connection& connection, Flag flag, bool on)
{
    // With no open connection, with zero affected rows (no system row), or with an Error from the
    // statement, the result is false.
    if (!connection.isOpen())
        return false;
    const QString column =
        flag == Flag::ExitRequest ? QStringLiteral("\"ExitRequest\"") : QStringLiteral("\"LeaveOn\"");
    try {
        return connection.execute(QStringLiteral("UPDATE ") +
                                      Dialect::quote(connection.dialect().systemTable()) +
                                      QStringLiteral(" SET ") + column + QStringLiteral(" = ?"),
                                  {on}) > 0;
    } catch (const Error&) {
        return false;
    }
}

} // namespace jov
