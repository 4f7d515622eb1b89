#pragma once

#include <QByteArray>

#include <vector>

namespace jov {

// The names of the statements one server connection keeps prepared, by their text and
// parameter types, so that a write run again (the same UPDATE for every row of a pass) is
// not planned again. The server prepares a kept statement again by itself after the tables
// changed; the connection forgets every name when it closes (the server drops them with the
// session).
class PgStatementCache
{
public:
    static constexpr int kCapacity = 32;

    // The prepared name for key; empty when none.
    QByteArray find(const QByteArray& key) const;
    // A name not used before on this connection.
    QByteArray newName();
    // Remembers a statement prepared under name; returns the name of the oldest one when the
    // cache was full (the caller deallocates it on the server), else empty.
    QByteArray add(const QByteArray& key, const QByteArray& name);
    void clear() { m_entries.clear(); }
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry
    {
        QByteArray key;
        QByteArray name;
    };
    std::vector<Entry> m_entries; // oldest first
    int m_next = 0;
};

} // namespace jov
