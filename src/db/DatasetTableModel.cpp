/*
 * Shows a dataset's rows as a flat Qt table, maps each model column to a dataset field index found
 * by name, and turns a view's edit into a move, edit, setValue and post on the dataset. The model
 * keeps its own row count, m_rows, and changes it only inside the reset, insert and remove
 * notifications it gets from the dataset. This keeps what the views were told in step with those
 * notifications. Field indexes are looked up again on every dataset reset and whenever the columns
 * are set, because a new load may number the fields differently.
 */
#include "db/DatasetTableModel.h"

#include "db/Dataset.h"

namespace jov {

DatasetTableModel::DatasetTableModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    // Without a dataset no signal is connected and m_rows stays 0.
    if (!dataset)
        return;
    connect(dataset, &Dataset::reset, this, &DatasetTableModel::datasetReset);
    connect(dataset, &Dataset::rowChanged, this, &DatasetTableModel::datasetRowChanged);
    connect(dataset, &Dataset::rowInserted, this, &DatasetTableModel::datasetRowInserted);
    connect(dataset, &Dataset::rowRemoved, this, &DatasetTableModel::datasetRowRemoved);
    // This is the count at construction; after this, m_rows changes only through the connected
    // signals.
    m_rows = dataset->recordCount();
}

void DatasetTableModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    // The lookup runs between begin and end of the reset, so views see the new columns and field
    // indexes together.
    resolveFields();
    endResetModel();
}

void DatasetTableModel::resolveFields()
{
    m_fields.clear();
    for (const Column& c : m_columns)
        m_fields << (m_dataset && m_dataset->isOpen() ? m_dataset->fieldIndex(c.field) : -1);
}

int DatasetTableModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Matching ignores case, so "id" finds a column declared as "ID".
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString DatasetTableModel::fieldOf(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
}

int DatasetTableModel::fieldIndex(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

bool DatasetTableModel::isBoolean(int column) const
{
    const int field = fieldIndex(column);
    return field >= 0 && m_dataset->fieldKind(field) == FieldKind::Boolean;
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DatasetTableModel::cellValue(int row, int field) const
{
    // The row being edited shows what was typed so far.
    if (m_dataset->isEditing() && m_dataset->state() == Dataset::State::Edit &&
        row == m_dataset->currentRow())
        return m_dataset->value(field);
    // In Insert state the current row is still the row that was current before append(), so that
    // row keeps showing its stored values and not the new row's buffer.
    return m_dataset->valueAt(row, field);
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    // m_rows is the count the views were told about, and recordCount() is what the dataset holds
    // now; a row outside either one is not read.
    if (!index.isValid() || index.row() >= m_rows || !m_dataset || !m_dataset->isOpen())
        return {};
    const int field = fieldIndex(index.column());
    if (field < 0 || index.row() >= m_dataset->recordCount())
        return {};
    const bool boolean = m_dataset->fieldKind(field) == FieldKind::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // Yes/no cells show no text, only the check box from CheckStateRole.
        return boolean ? QVariant() : cellValue(index.row(), field);
    case Qt::EditRole:
        // An editor gets a bool even for a null yes/no value, because an invalid QVariant converts
        // to false.
        return boolean ? QVariant(cellValue(index.row(), field).toBool()) : cellValue(index.row(), field);
    case Qt::CheckStateRole:
        if (!boolean)
            return {};
        return cellValue(index.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = fieldIndex(index.column());
    // Check boxes go to yes/no cells and editors to the others.
    if (field < 0 || m_columns[index.column()].readOnly || !m_dataset->canModify(field))
        return f;
    if (m_editable && !m_editable(index.row(), index.column()))
        return f;
    return f | (isBoolean(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows)
        return false;
    // setData goes through flags(), so a cell the view could not edit is refused here as well.
    const Qt::ItemFlags f = flags(index);
    if (!(f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const bool boolean = isBoolean(index.column());
    QVariant v = value;
    // A click sends CheckStateRole with Qt::Checked or Qt::Unchecked, and comparing with
    // Qt::Checked turns it into a bool; for any other cell only EditRole is accepted.
    if (boolean && role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (boolean && role == Qt::EditRole)
        v = value.toBool();
    else if (role != Qt::EditRole)
        return false;

    const int row = index.row();
    const QString field = m_columns[index.column()].field;
    // The hook may rewrite v in place; false drops the edit before anything reaches the dataset.
    if (m_write && !m_write(row, field, v))
        return false;

    Dataset& ds = *m_dataset;
    if (ds.currentRow() != row)
        ds.setCurrentRow(row); // posts a pending edit of another row
    try {
        // Each accepted value is its own edit and post, so it reaches the database at once.
        ds.edit();
        ds.setValue(fieldIndex(index.column()), v);
        ds.post();
    } catch (...) {
        // Cancelling returns the dataset to Browse with the stored row, and dataChanged makes
        // views read that row again before the error goes on to the caller.
        if (ds.isEditing())
            ds.cancel();
        Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
        throw;
    }
    Q_EMIT valueWritten(row, field);
    return true;
}

void DatasetTableModel::datasetReset()
{
    beginResetModel();
    // m_dataset is a QPointer, so a destroyed dataset reads as null and the model resets to no
    // rows.
    m_rows = m_dataset ? m_dataset->recordCount() : 0;
    resolveFields();
    endResetModel();
}

void DatasetTableModel::datasetRowChanged(int row)
{
    // With no columns, columnCount() - 1 is -1 and the index range would be invalid, so nothing is
    // sent.
    if (row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetTableModel::datasetRowInserted(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    // The count is taken from the dataset, which already holds the new row when the signal
    // arrives.
    m_rows = m_dataset->recordCount();
    endInsertRows();
}

void DatasetTableModel::datasetRowRemoved(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    // Both begin and end of the removal use the dataset's count after the row is already gone.
    m_rows = m_dataset->recordCount();
    endRemoveRows();
}

} // namespace jov
