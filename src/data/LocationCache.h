#pragma once

#include "db/Connection.h"

#include <QString>

#include <memory>
#include <vector>

namespace jov {

// One location opened in this run.
struct LocationCacheEntry
{
    QString code; // the location code, or "Ignore" once its connect failed or its file was corrupt
    QString dataFolder;
    bool sqlServer = false;
    std::unique_ptr<Connection> connection; // named "aconJOV" + index

    bool ignored() const;
};

// The connection of every location opened in this run, in the order of first use. Entries
// are kept until the program ends; a connection may be closed meanwhile (a location that
// is not in use) and is opened again when its location comes back.
class LocationCache
{
public:
    static const QString kIgnore; // "Ignore"

    // The entry of a location code (compared without regard to case); nullptr when none.
    LocationCacheEntry* find(const QString& code);
    // A new entry with its own, still closed, connection.
    LocationCacheEntry& append(const QString& code, const QString& dataFolder, bool sqlServer);
    // The entry that owns this connection; nullptr when none.
    LocationCacheEntry* entryOf(const Connection* connection);

    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    LocationCacheEntry& at(int index) { return *m_entries.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<LocationCacheEntry>> m_entries;
};

} // namespace jov
