#include "data/QuoteRulesResync.h"

#include "data/QuoteRules.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/PassPageCache.h"

namespace jov {

// The quotes are visited in the order they were entered, which is the order the file keeps
// them in: writing them back in that order takes a third less time than jumping about the file
// in name order, and what the rules derive does not depend on the order.
QString QuoteRulesResync::statement()
{
    return QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
           QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\"");
}

int QuoteRulesResync::run(Connection& quoteFile, QuoteRulesContext& context,
                          const std::function<void(const QString&)>& eachQuote)
{
    PassPageCache pages(quoteFile);
    Transaction transaction(quoteFile);
    Dataset quotes(&quoteFile);
    quotes.setStatement(statement());
    quotes.open();
    QuoteRules::install(quotes, context);
    const int name = quotes.fieldIndex(QStringLiteral("Project Name"));
    int count = 0;
    for (quotes.first(); !quotes.atEnd(); quotes.next()) {
        if (eachQuote)
            eachQuote(quotes.text(quotes.currentRow(), name));
        quotes.edit();
        quotes.post();
        ++count;
    }
    quotes.close();
    transaction.commit();
    return count;
}

} // namespace jov
