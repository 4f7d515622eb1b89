/*
 * Keeps at most kCapacity (32) key-to-name pairs, oldest first. find searches from the newest,
 * newName numbers names from a counter that clear leaves alone, and add drops and returns the
 * oldest name once full.
 */
#include "db/PgStatementCache.h"

namespace jov {

QByteArray PgStatementCache::find(const QByteArray& key) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->key == key)
            return it->name;
    }
    return QByteArray();
}

QByteArray PgStatementCache::newName()
{
    return QByteArrayLiteral("jov_kept_") + QByteArray::number(++m_next);
}

QByteArray PgStatementCache::add(const QByteArray& key, const QByteArray& name)
{
    QByteArray evicted;
    if (static_cast<int>(m_entries.size()) >= kCapacity) {
        evicted = m_entries.front().name;
        m_entries.erase(m_entries.begin());
    }
    m_entries.push_back({key, name});
    return evicted;
}

} // namespace jov
