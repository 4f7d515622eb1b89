#pragma once

#include "db/FieldInfo.h"
#include "db/SqliteEngine.h"

#include <QDeadlineTimer>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

struct sqlite3;

namespace jov {

class Connection;
class RowStore;

// The rows of one SQLite statement read into a row store: all at once, or a slice at a time
// with the statement left open on the connection in between (the window's load in slices).
// Preparing reads the columns (name, kind, origin table and column, whether the database
// assigns the value). Destroying the reader finalizes the statement.
//
// A connection closed under an open statement cannot free its handle (the driver's close is
// refused while a statement is pending) and forgets it: releaseHandle() has the reader close
// that handle itself once the statement is finalized.
class SqliteRowReader
{
public:
    // Prepares and binds; throws jov::Error (the connection not open, a bad statement).
    SqliteRowReader(Connection& c, const QString& sql, const QVariantList& params);
    ~SqliteRowReader();
    SqliteRowReader(const SqliteRowReader&) = delete;
    SqliteRowReader& operator=(const SqliteRowReader&) = delete;
    void releaseHandle() { m_releaseHandle = true; }

    const std::vector<FieldInfo>& fields() const { return m_fields; }
    // The handle the statement belongs to (to see whether the connection is still the same).
    sqlite3* handle() const { return m_db; }
    bool done() const { return m_done; }

    // Appends up to maxRows rows, stopping early once the deadline has passed; returns true
    // when the result is complete. Throws jov::Error when stepping fails.
    bool read(RowStore& store, int maxRows, const QDeadlineTimer& deadline = QDeadlineTimer::Forever);

private:
    Connection& m_connection;
    QString m_sql;
    sqlite3* m_db = nullptr;
    std::optional<SqliteEngine::Statement> m_stmt;
    bool m_releaseHandle = false;
    std::vector<FieldInfo> m_fields;
    std::vector<FieldKind> m_kinds;
    bool m_done = false;
};

} // namespace jov
