/*
 * Keeps the location entries in the order they were added, each owning its own Connection. Lookups
 * scan the list by code or by connection pointer. Entries are held by unique_ptr and never
 * removed, so returned pointers and references stay valid as the vector grows.
 */
#include "data/LocationCache.h"

namespace jov {

const QString LocationCache::kIgnore = QStringLiteral("Ignore");

bool LocationCacheEntry::ignored() const
{
    return code == LocationCache::kIgnore;
}

LocationCacheEntry* LocationCache::find(const QString& code)
{
    const QString wanted = code.trimmed();
    for (auto& e : m_entries) {
        // Ignored entries are skipped, so find returns nullptr for a location whose entry was
        // marked Ignore.
        if (!e->ignored() && e->code.compare(wanted, Qt::CaseInsensitive) == 0)
            return e.get();
    }
    return nullptr;
}

LocationCacheEntry& LocationCache::append(const QString& code, const QString& dataFolder, bool sqlServer)
{
    auto entry = std::make_unique<LocationCacheEntry>();
    entry->code = code.trimmed();
    entry->dataFolder = dataFolder;
    entry->sqlServer = sqlServer;
    // The count before push_back names the connection: the first entry gets aconJOV0, the second
    // aconJOV1. Names stay distinct because entries are never removed.
    entry->connection = std::make_unique<Connection>(QStringLiteral("aconJOV") + QString::number(size()));
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

LocationCacheEntry* LocationCache::entryOf(const Connection* connection)
{
    for (auto& e : m_entries) {
        if (e->connection.get() == connection)
            return e.get();
    }
    return nullptr;
}

} // namespace jov
