/*
 * Builds the query for one location's quotes and walks its rows inside one transaction, applying
 * the account lookup to each row and counting the rows where it succeeds. The quote rules are
 * installed on the open dataset before the loop, so every row the lookup posts goes through them.
 * The progress window names each project as it is reached. The change counter is bumped only after
 * the transaction's scope has ended.
 */
#include "lists/AccountsApplyAll.h"

#include "base/Prompt.h"
#include "data/AccountLookup.h"
#include "data/ChangeCounter.h"
#include "data/QuoteRules.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

namespace jov {

const QString AccountsApplyAll::kMenuCaption =
    QStringLiteral("Set Account information for all quotes in currrently open database");

SqlStatement AccountsApplyAll::statement(const Dialect& dialect, const QString& location)
{
    // "WHERE 1=1" lets the location filter's text be appended as it is; the statement's only
    // parameters are the filter's own.
    const SqlStatement place = QuoteQuery::locationFilter(dialect, location);
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
            QStringLiteral(" FROM \"JobHeader\" WHERE 1=1") + place.sql +
            QStringLiteral(" ORDER BY \"Project Name\", \"ID\"");
    s.params = place.params;
    return s;
}

int AccountsApplyAll::run(Connection& quotes, Dataset& accounts, QuoteRulesContext& rules,
                          const QString& location, Progress& progress)
{
    progress.show(QStringLiteral("Updating Account data"));
    progress.setLine(2, QStringLiteral("Project Name:"));
    int found = 0;
    {
        // Everything up to commit is one transaction; an Error thrown inside the loop leaves this
        // scope before commit is reached.
        Transaction transaction(quotes);
        Dataset rows(&quotes);
        const SqlStatement s = statement(quotes.dialect(), location);
        rows.setStatement(s.sql, s.params);
        rows.open();
        // Installed after open and before first, so the first row posted already goes through the
        // rules.
        QuoteRules::install(rows, rules);
        const int name = rows.fieldIndex(QStringLiteral("Project Name"));
        for (rows.first(); !rows.atEnd(); rows.next()) {
            progress.setLine(3, QStringLiteral("  ") + rows.text(rows.currentRow(), name));
            // Only rows for which the lookup returns true are counted; the others still go through
            // the loop.
            if (AccountLookup::apply(rows, accounts, location, true))
                ++found;
        }
        rows.close();
        transaction.commit();
    }
    // Counted once for the whole run, after the transaction's scope has closed.
    countChange(quotes);
    progress.close();
    return found;
}

} // namespace jov
