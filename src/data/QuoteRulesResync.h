#pragma once

#include <QString>

#include <functional>

namespace jov {

class Connection;
class QuoteRulesContext;

// Re-derives every quote of a quote file: each row is put in edit state and posted, so the
// posting rules recompute all derived columns. All rows are written in one transaction; on
// an error nothing is written. The context should be in bulk mode.
class QuoteRulesResync
{
public:
    // SELECT <quote column list> FROM JobHeader ORDER BY ID (the order the quotes were entered)
    static QString statement();
    // Returns the number of quotes rewritten; eachQuote (may be empty) gets each project name
    // before its row is posted. Throws jov::Error.
    static int run(Connection& quoteFile, QuoteRulesContext& context,
                   const std::function<void(const QString& projectName)>& eachQuote = {});
};

} // namespace jov
