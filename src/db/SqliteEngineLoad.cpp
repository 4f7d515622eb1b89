// Reading a result into a row store, with the origin of its columns.
#include "db/SqliteEngine.h"

#include "base/DayNumber.h"
#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/RowStore.h"

#include <sqlite3.h>

namespace jov {

std::unique_ptr<RowStore> SqliteEngine::load(Connection& c, const QString& sql, const QVariantList& params,
                                             std::vector<FieldInfo>* fields)
{
    sqlite3* db = c.sqliteHandle();
    if (!db)
        c.raiseEngineError(sql); // "The connection is not open."
    const QByteArray utf8 = sql.toUtf8();
    Statement stmt;
    prepareSingle(c, utf8, stmt, params, sql);
    sqlite3_stmt* st = stmt.get();
    const int n = st ? sqlite3_column_count(st) : 0;
    fields->clear();
    fields->reserve(n);
    std::vector<FieldKind> kinds(n);
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, i));
        f.kind = kindOfDeclaredType(sqlite3_column_decltype(st, i));
        if (const char* table = sqlite3_column_table_name(st, i)) {
            f.table = QString::fromUtf8(table);
            const char* origin = sqlite3_column_origin_name(st, i);
            f.column = QString::fromUtf8(origin);
            const char* type = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(st, i), table, origin, &type,
                                              nullptr, &notNull, &primaryKey, &autoIncrement) == SQLITE_OK)
                // Only an INTEGER PRIMARY KEY is the rowid itself, which the database assigns.
                f.autoKey = primaryKey && type && sqlite3_stricmp(type, "INTEGER") == 0;
        }
        kinds[i] = f.kind;
        fields->push_back(f);
    }
    auto store = std::make_unique<RowStore>(n);
    if (!st)
        return store;
    const FieldKind* kind = kinds.data();
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            c.raiseEngineError(sql, rc);
        const int row = store->appendRow();
        RowStore::Slot* slot = store->slotsOf(row);
        std::uint8_t* tag = store->tagsOf(row);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st, i);
                if (kind[i] == FieldKind::Real || kind[i] == FieldKind::DateTime) {
                    slot[i].d = static_cast<double>(v);
                    tag[i] = RowStore::Real;
                } else {
                    slot[i].i = kind[i] == FieldKind::Boolean ? (v != 0) : v;
                    tag[i] = RowStore::Int;
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(st, i);
                if (kind[i] == FieldKind::Boolean) {
                    slot[i].i = d != 0;
                    tag[i] = RowStore::Int;
                } else {
                    slot[i].d = d;
                    tag[i] = RowStore::Real;
                }
                break;
            }
            default: { // text, and blobs as their bytes
                const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
                const int len = sqlite3_column_bytes(st, i);
                if (kind[i] == FieldKind::DateTime) {
                    if (days::parseStorageText(p, len, &slot[i].d)) {
                        tag[i] = RowStore::Real;
                        break;
                    }
                } else if (kind[i] == FieldKind::Boolean) {
                    bool b = false;
                    if (FieldValue::parseBoolean(QByteArrayView(p, len), &b)) {
                        slot[i].i = b;
                        tag[i] = RowStore::Int;
                        break;
                    }
                }
                slot[i].t = store->storeText(QByteArrayView(p, len));
                tag[i] = RowStore::Text;
                break;
            }
            }
        }
    }
    return store;
}

} // namespace jov
