#include "app/ctl/QuoteRowCsv.h"

#include "data/Dataset.h"

namespace jov::ctl {

QString quoteCsvValue(const data::Dataset& ds, int row, int field)
{
    if (ds.isNull(row, field))
        return QString();
    if (ds.fieldKind(field) == data::FieldKind::Boolean)
        return ds.boolean(row, field) ? QStringLiteral("1") : QStringLiteral("0");
    return ds.text(row, field);
}

} // namespace jov::ctl
