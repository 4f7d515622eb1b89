/*
 * Formats one stored value for console output: null as empty, booleans as 1 or 0, anything else as
 * the dataset's text.
 */
#include "app/ctl/QuoteRowCsv.h"

#include "db/Dataset.h"

namespace jov {

QString quoteCsvValue(const Dataset& ds, int row, int field)
{
    if (ds.isNull(row, field))
        return QString();
    if (ds.fieldKind(field) == FieldKind::Boolean)
        return ds.boolean(row, field) ? QStringLiteral("1") : QStringLiteral("0");
    return ds.text(row, field);
}

} // namespace jov
