// Reading a result into a row store, with the origin of its columns.
#include "db/SqliteEngine.h"

#include "db/RowStore.h"
#include "db/SqliteRowReader.h"

#include <climits>

namespace jov {

std::unique_ptr<RowStore> SqliteEngine::load(Connection& c, const QString& sql, const QVariantList& params,
                                             std::vector<FieldInfo>* fields)
{
    SqliteRowReader reader(c, sql, params);
    *fields = reader.fields();
    auto store = std::make_unique<RowStore>(static_cast<int>(fields->size()));
    while (!reader.read(*store, INT_MAX)) {
    }
    return store;
}

} // namespace jov
