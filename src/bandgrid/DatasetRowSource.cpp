/*
 * Lets the grid read its rows from a Dataset it does not own by forwarding each GridRowSource call
 * to the Dataset. Only two calls add their own logic: rowKey maps rows to keys through the key
 * field's index, which reloaded() caches again, and fieldKind converts dataset field kinds into
 * grid field kinds. The constructor runs reloaded() once, and after that the owner calls it
 * whenever the dataset is reopened.
 */
#include "bandgrid/DatasetRowSource.h"

#include "db/Dataset.h"

namespace jov {

DatasetRowSource::DatasetRowSource(const Dataset* dataset, const QString& keyField)
    : m_dataset(dataset), m_keyName(keyField)
{
    reloaded();
}

void DatasetRowSource::reloaded()
{
    // A closed dataset gives -1, so rowKey falls back to row numbers.
    m_keyField = m_dataset->isOpen() ? m_dataset->fieldIndex(m_keyName) : -1;
}

int DatasetRowSource::rowCount() const
{
    // A closed dataset shows as having no rows.
    return m_dataset->isOpen() ? m_dataset->recordCount() : 0;
}

int DatasetRowSource::fieldCount() const
{
    return m_dataset->fieldCount();
}

QString DatasetRowSource::fieldName(int field) const
{
    return m_dataset->fieldName(field);
}

GridFieldKind DatasetRowSource::fieldKind(int field) const
{
    // Integer and Real fields count as numbers, DateTime as dates and Boolean as Boolean. Text and
    // Variant fields, and any other kind, are shown as text.
    switch (m_dataset->fieldKind(field)) {
    case FieldKind::Integer:
    case FieldKind::Real:
        return GridFieldKind::Number;
    case FieldKind::DateTime:
        return GridFieldKind::Date;
    case FieldKind::Boolean:
        return GridFieldKind::Boolean;
    case FieldKind::Text:
    case FieldKind::Variant:
        break;
    }
    return GridFieldKind::Text;
}

int DatasetRowSource::fieldIndex(const QString& name) const
{
    return m_dataset->fieldIndex(name);
}

bool DatasetRowSource::isNull(int row, int field) const
{
    return m_dataset->isNull(row, field);
}

double DatasetRowSource::number(int row, int field) const
{
    return m_dataset->number(row, field);
}

double DatasetRowSource::dayNumber(int row, int field) const
{
    return m_dataset->dayNumber(row, field);
}

QString DatasetRowSource::text(int row, int field) const
{
    return m_dataset->text(row, field);
}

QVariant DatasetRowSource::value(int row, int field) const
{
    return m_dataset->valueAt(row, field);
}

qint64 DatasetRowSource::rowKey(int row) const
{
    // Without a key field, row 3 gets key 3.
    return m_keyField >= 0 ? m_dataset->integer(row, m_keyField) : row;
}

} // namespace jov
