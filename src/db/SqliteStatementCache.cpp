/*
 * Keeps up to kCapacity prepared statements keyed by UTF-8 text, oldest first; take() removes a
 * match and hands it to the caller, give() resets and clears it before storing and evicts the
 * oldest when full.
 */
#include "db/SqliteStatementCache.h"

#include <sqlite3.h>

namespace jov {

SqliteStatementCache::~SqliteStatementCache()
{
    clear();
}

sqlite3_stmt* SqliteStatementCache::take(const QByteArray& utf8)
{
    // Searching from the newest end returns the most recently given statement when the same text
    // is kept twice.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->utf8 == utf8) {
            sqlite3_stmt* stmt = it->stmt;
            m_entries.erase(std::next(it).base());
            return stmt;
        }
    }
    return nullptr;
}

void SqliteStatementCache::give(const QByteArray& utf8, sqlite3_stmt* stmt)
{
    if (!stmt)
        return;
    // A statement left stepped would keep its read lock on the file.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (static_cast<int>(m_entries.size()) >= kCapacity) {
        sqlite3_finalize(m_entries.front().stmt);
        m_entries.erase(m_entries.begin());
    }
    m_entries.push_back({utf8, stmt});
}

void SqliteStatementCache::clear()
{
    for (const Entry& e : m_entries)
        sqlite3_finalize(e.stmt);
    m_entries.clear();
}

} // namespace jov
