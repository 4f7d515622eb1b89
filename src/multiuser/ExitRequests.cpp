#include "multiuser/ExitRequests.h"

#include "app/util/Error.h"
#include "data/Connection.h"

namespace jov::multiuser {

bool ExitRequests::write(data::Connection& connection, Flag flag, bool on)
{
    if (!connection.isOpen())
        return false;
    const QString column =
        flag == Flag::ExitRequest ? QStringLiteral("\"ExitRequest\"") : QStringLiteral("\"LeaveOn\"");
    try {
        return connection.execute(QStringLiteral("UPDATE ") +
                                      data::Dialect::quote(connection.dialect().systemTable()) +
                                      QStringLiteral(" SET ") + column + QStringLiteral(" = ?"),
                                  {on}) > 0;
    } catch (const Error&) {
        return false;
    }
}

} // namespace jov::multiuser
