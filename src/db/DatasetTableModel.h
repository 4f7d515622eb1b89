#pragma once

#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace jov {

// A flat table model over a dataset for the administration windows: one model row per
// dataset row, columns chosen by field name. Yes/no fields show as check boxes (no text).
// Edits write through the dataset at once: move to the row, edit, set the value, post.
// A failed post is cancelled and its error thrown on, so the caller decides what the user
// sees.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString caption;
        bool readOnly = false;
    };

    // Asked for every cell that the dataset could write; false keeps it read-only.
    using EditableHook = std::function<bool(int row, int column)>;
    // Asked before a value is written; may change the value, or return false to drop the edit.
    using WriteHook = std::function<bool(int row, const QString& field, QVariant& value)>;

    explicit DatasetTableModel(Dataset* dataset, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    // The model column of a field; -1 when it is not one of the columns.
    int columnOf(const QString& field) const;
    QString fieldOf(int column) const;
    // The dataset's field index behind a column; -1 while closed or when the field is missing.
    int fieldIndex(int column) const;
    bool isBoolean(int column) const;

    void setEditableHook(EditableHook hook) { m_editable = std::move(hook); }
    void setWriteHook(WriteHook hook) { m_write = std::move(hook); }

    Dataset* dataset() const { return m_dataset; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // After a value was posted to the dataset.
    void valueWritten(int row, const QString& field);

private:
    void resolveFields();
    void datasetReset();
    void datasetRowChanged(int row);
    void datasetRowInserted(int row);
    void datasetRowRemoved(int row);
    QVariant cellValue(int row, int field) const;

    QPointer<Dataset> m_dataset;
    QList<Column> m_columns;
    QList<int> m_fields; // dataset field per column
    int m_rows = 0;      // the count the views were told about
    EditableHook m_editable;
    WriteHook m_write;
};

} // namespace jov
