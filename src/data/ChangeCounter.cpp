#include "data/ChangeCounter.h"

#include "db/Connection.h"
#include "db/Dialect.h"

namespace jov {

void countChange(Connection& connection)
{
    connection.execute(QStringLiteral("UPDATE ") + Dialect::quote(connection.dialect().systemTable()) +
                       QStringLiteral(" SET \"ChangeCnt\" = \"ChangeCnt\" + 1"));
}

} // namespace jov
