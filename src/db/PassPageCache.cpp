#include "db/PassPageCache.h"

#include "db/Connection.h"

namespace jov {

PassPageCache::PassPageCache(Connection& c) : m_c(c)
{
    if (c.engine() != Engine::Sqlite || !c.isOpen())
        return;
    m_previous = c.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    if (m_previous == 0)
        return;
    // Negative: a size in kilobytes rather than pages.
    c.execute(QStringLiteral("PRAGMA cache_size = %1").arg(-1024LL * kMegabytes));
}

PassPageCache::~PassPageCache()
{
    if (m_previous == 0 || !m_c.isOpen() || m_c.engine() != Engine::Sqlite)
        return;
    try {
        m_c.execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
    } catch (...) {
        // The setting only lasts as long as the connection.
    }
}

} // namespace jov
