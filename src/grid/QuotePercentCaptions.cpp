/*
 * Saves the four percent-column captions in the system table with a single UPDATE whose SET list
 * follows the order of fields(). The change is counted inside the same transaction.
 */
#include "grid/QuotePercentCaptions.h"

#include "data/ChangeCounter.h"
#include "db/Connection.h"
#include "db/Dialect.h"

namespace jov {

const QStringList& QuotePercentCaptions::fields()
{
    static const QStringList list = {"QGroovedPercentCaption", "QHeadsPercentCaption",
                                     "QSeismicPercentCaption", "QPipePercentCaption"};
    return list;
}

void QuotePercentCaptions::write(Connection& connection, const QStringList& captions)
{
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < fields().size(); ++i) {
        sets << Dialect::quote(fields()[i]) + QStringLiteral(" = ?");
        // Missing captions are written as empty strings, so a short list still sets all four
        // fields; captions beyond the fourth are ignored.
        values << (i < captions.size() ? captions[i] : QString());
    }
    Transaction t(connection);
    connection.execute(QStringLiteral("UPDATE ") + Dialect::quote(connection.dialect().systemTable()) +
                           QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")),
                       values);
    // The change is counted before commit(), so the count and the captions are committed together.
    countChange(connection);
    t.commit();
}

} // namespace jov
