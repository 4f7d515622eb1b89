#include "data/ChangeCounter.h"

#include "data/Connection.h"
#include "data/Dialect.h"

namespace jov::data {

void countChange(Connection& connection)
{
    connection.execute(QStringLiteral("UPDATE ") + Dialect::quote(connection.dialect().systemTable()) +
                       QStringLiteral(" SET \"ChangeCnt\" = \"ChangeCnt\" + 1"));
}

} // namespace jov::data
