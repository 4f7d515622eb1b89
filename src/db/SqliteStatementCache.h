#pragma once

#include <QByteArray>

#include <vector>

struct sqlite3_stmt;

namespace jov {

// The prepared statements of one SQLite connection, kept by their UTF-8 text so that a
// statement run again (the same UPDATE for every row of a pass) is not parsed again. A
// statement is taken out while it runs and given back once it has finished; one that failed
// is finalized instead, so a broken statement never comes back. The connection clears the
// cache before it closes its handle. The engine prepares a kept statement again by itself
// when the schema changed.
class SqliteStatementCache
{
public:
    static constexpr int kCapacity = 32;

    SqliteStatementCache() = default;
    ~SqliteStatementCache();
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    // The kept statement of this text, now the caller's; null when none is kept.
    sqlite3_stmt* take(const QByteArray& utf8);
    // Keeps a statement that ran to its end (reset, its values cleared); the oldest one goes
    // when the cache is full.
    void give(const QByteArray& utf8, sqlite3_stmt* stmt);
    // Finalizes every kept statement.
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry
    {
        QByteArray utf8;
        sqlite3_stmt* stmt;
    };
    std::vector<Entry> m_entries; // oldest first
};

} // namespace jov
