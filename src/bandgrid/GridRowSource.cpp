/*
 * Default lookups that every source inherits, built only on the abstract readers: a field search
 * that ignores case, the value an editor starts from, and a row search by key.
 */
#include "bandgrid/GridRowSource.h"

#include "base/DayNumber.h"

namespace jov {

int GridRowSource::fieldIndex(const QString& name) const
{
    const int n = fieldCount();
    for (int f = 0; f < n; ++f) {
        // A linear scan; when names differ only by case, the first such field wins.
        if (fieldName(f).compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return -1;
}

QVariant GridRowSource::value(int row, int field) const
{
    if (isNull(row, field))
        return {};
    switch (fieldKind(field)) {
    case GridFieldKind::Number:
        return number(row, field);
    case GridFieldKind::Date:
        return days::toDateTime(dayNumber(row, field));
    case GridFieldKind::Boolean:
        return number(row, field) != 0;
    case GridFieldKind::Text:
        break;
    }
    return text(row, field);
}

int GridRowSource::rowOfKey(qint64 key) const
{
    const int n = rowCount();
    for (int r = 0; r < n; ++r) {
        // A linear scan over every row; the first row carrying the key is returned.
        if (rowKey(r) == key)
            return r;
    }
    return -1;
}

} // namespace jov
