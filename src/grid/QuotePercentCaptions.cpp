#include "grid/QuotePercentCaptions.h"

#include "data/ChangeCounter.h"
#include "data/Connection.h"
#include "data/Dialect.h"

namespace jov::grid {

const QStringList& QuotePercentCaptions::fields()
{
    static const QStringList list = {"QGroovedPercentCaption", "QHeadsPercentCaption",
                                     "QSeismicPercentCaption", "QPipePercentCaption"};
    return list;
}

void QuotePercentCaptions::write(data::Connection& connection, const QStringList& captions)
{
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < fields().size(); ++i) {
        sets << data::Dialect::quote(fields()[i]) + QStringLiteral(" = ?");
        values << (i < captions.size() ? captions[i] : QString());
    }
    data::Transaction t(connection);
    connection.execute(QStringLiteral("UPDATE ") + data::Dialect::quote(connection.dialect().systemTable()) +
                           QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")),
                       values);
    data::countChange(connection);
    t.commit();
}

} // namespace jov::grid
