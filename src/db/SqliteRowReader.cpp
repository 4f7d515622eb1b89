/*
 * Reads the rows of one SQLite statement into a RowStore, converting each value by the field kind
 * its column's declared type gives. The constructor prepares and binds through SqliteEngine and
 * records each column's name, kind and origin, plus whether it is an INTEGER PRIMARY KEY. It also
 * keeps the kinds in a separate array for the per-cell loop. read() steps the statement in slices,
 * optionally bounded by a deadline, and sets m_done at SQLITE_DONE so that later calls return true
 * at once. The destructor finalizes the statement before it may close a released handle.
 */
#include "db/SqliteRowReader.h"

#include "base/DayNumber.h"
#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/RowStore.h"

#include <sqlite3.h>

namespace jov {

SqliteRowReader::SqliteRowReader(Connection& c, const QString& sql, const QVariantList& params)
    : m_connection(c), m_sql(sql), m_db(c.sqliteHandle())
{
    // A null handle means the connection is not open; raiseEngineError throws, so nothing below
    // runs with a null m_db.
    if (!m_db)
        c.raiseEngineError(sql); // "The connection is not open."
    m_stmt.emplace();
    SqliteEngine::prepareSingle(c, sql.toUtf8(), *m_stmt, params, sql);
    sqlite3_stmt* st = m_stmt->get();
    // prepareSingle leaves the statement null when the text holds no statement; the reader then
    // has zero columns and read() reports completion straight away.
    m_done = !st; // only blanks or a comment
    const int n = st ? sqlite3_column_count(st) : 0;
    m_fields.reserve(n);
    m_kinds.resize(n);
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, i));
        f.kind = SqliteEngine::kindOfDeclaredType(sqlite3_column_decltype(st, i));
        // The table name is null for expressions and computed columns, so those get no origin and
        // autoKey keeps its default.
        if (const char* table = sqlite3_column_table_name(st, i)) {
            f.table = QString::fromUtf8(table);
            const char* origin = sqlite3_column_origin_name(st, i);
            f.column = QString::fromUtf8(origin);
            const char* type = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            // Looks up the origin column's declared type and key flag in the schema of the
            // database it came from; when the lookup fails the field keeps its defaults.
            if (sqlite3_table_column_metadata(m_db, sqlite3_column_database_name(st, i), table, origin, &type,
                                              nullptr, &notNull, &primaryKey, &autoIncrement) == SQLITE_OK)
                // Only an INTEGER PRIMARY KEY is the rowid itself, which the database assigns.
                f.autoKey = primaryKey && type && sqlite3_stricmp(type, "INTEGER") == 0;
        }
        // The kinds are copied apart so that read() can index a plain array per cell.
        m_kinds[i] = f.kind;
        m_fields.push_back(f);
    }
}

SqliteRowReader::~SqliteRowReader()
{
    // Finalizing first matters: a handle with a pending statement cannot be closed.
    m_stmt.reset(); // finalizes
    if (m_releaseHandle)
        sqlite3_close(m_db);
}

bool SqliteRowReader::read(RowStore& store, int maxRows, const QDeadlineTimer& deadline)
{
    if (m_done)
        return true;
    sqlite3_stmt* st = m_stmt->get();
    const int n = static_cast<int>(m_kinds.size());
    const FieldKind* kind = m_kinds.data();
    // An untimed read never asks the clock.
    const bool timed = !deadline.isForever();
    // read counts rows of this call only, so the deadline is checked at 63, 127 and so on; even an
    // already expired deadline lets 63 rows in before the call returns false, with the statement
    // left positioned for the next slice.
    for (int read = 0; read < maxRows; ++read) {
        // The clock is asked every 64 rows: a slice overruns its time by a few rows at most.
        if (timed && (read & 63) == 63 && deadline.hasExpired())
            return false;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            m_done = true;
            return true;
        }
        // Any code other than ROW or DONE is an error; raiseEngineError throws, and rows already
        // appended stay in the store.
        if (rc != SQLITE_ROW)
            m_connection.raiseEngineError(m_sql, rc);
        const int row = store.appendRow();
        RowStore::Slot* slot = store.slotsOf(row);
        std::uint8_t* tag = store.tagsOf(row);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            // Nothing is written for NULL, so the cell keeps whatever appendRow gave it.
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st, i);
                // An integer in a Real or DateTime column is widened to double, e.g. 45000 becomes
                // 45000.0, so numbers in such columns are always Real cells.
                if (kind[i] == FieldKind::Real || kind[i] == FieldKind::DateTime) {
                    slot[i].d = static_cast<double>(v);
                    tag[i] = RowStore::Real;
                } else {
                    // Boolean columns collapse any non-zero integer to 1: 5 becomes 1 and 0 stays
                    // 0.
                    slot[i].i = kind[i] == FieldKind::Boolean ? (v != 0) : v;
                    tag[i] = RowStore::Int;
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(st, i);
                // A float in a Boolean column becomes 0 or 1 by comparison with zero, so 0.5
                // becomes 1.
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
                // The bytes are taken raw, without a text conversion, and the length is asked
                // after them, since sqlite3_column_bytes reports the form the previous call
                // produced.
                const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
                const int len = sqlite3_column_bytes(st, i);
                if (kind[i] == FieldKind::DateTime) {
                    // Date text that parses becomes a Real day number; text that does not parse
                    // falls through and is stored as text.
                    if (days::parseStorageText(p, len, &slot[i].d)) {
                        tag[i] = RowStore::Real;
                        break;
                    }
                } else if (kind[i] == FieldKind::Boolean) {
                    bool b = false;
                    // Boolean text is stored as 0 or 1 only when parseBoolean accepts it;
                    // otherwise the cell keeps the text.
                    if (FieldValue::parseBoolean(QByteArrayView(p, len), &b)) {
                        slot[i].i = b;
                        tag[i] = RowStore::Int;
                        break;
                    }
                }
                slot[i] = store.textSlot(i, QByteArrayView(p, len));
                tag[i] = RowStore::Text;
                break;
            }
            }
        }
    }
    // The row budget ran out before SQLITE_DONE, so the result is incomplete and m_done stays
    // false.
    return false;
}

} // namespace jov
