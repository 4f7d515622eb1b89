#pragma once

#include <QString>

#include <functional>

namespace jov {

class Connection;
class QuoteRulesContext;

// Brings a server database's tables up to the current schema version (JobSystem.Version):
// missing columns are added (looked up in the catalogue), quotes whose week fields are left
// over from a cleared milestone get them cleared and go through the posting rules, and the
// version row is written last. Everything runs in one transaction: a failing step leaves the
// database, version included, as it was, and the next load tries again.
class ServerSchemaUpdate
{
public:
    struct Result
    {
        bool ok = true;
        int versionBefore = 0;
        int quotesRecomputed = 0;
        QString error;
    };

    // JobSystem.Version; 0 when unreadable.
    static int version(Connection& server);
    // showStatement (may be empty) sees each statement before it runs (developer mode).
    static Result run(Connection& server, QuoteRulesContext& rules,
                      const std::function<void(const QString& sql)>& showStatement = {});
};

} // namespace jov
