#pragma once

#include "bandgrid/GridRowSource.h"

namespace jov {
class Dataset;

// The grid's rows read straight from a dataset (borrowed, never owned): the rows in
// statement order, keyed by the "ID" column (by row number when the statement has none).
class DatasetRowSource final : public GridRowSource
{
public:
    explicit DatasetRowSource(const Dataset* dataset, const QString& keyField = QStringLiteral("ID"));

    // Looks the key column up again (the dataset may have been reopened with another statement).
    void reloaded() override;

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    GridFieldKind fieldKind(int field) const override;
    int fieldIndex(const QString& name) const override;

    bool isNull(int row, int field) const override;
    double number(int row, int field) const override;
    double dayNumber(int row, int field) const override;
    QString text(int row, int field) const override;
    QVariant value(int row, int field) const override;
    qint64 rowKey(int row) const override;

private:
    const Dataset* m_dataset;
    QString m_keyName;
    int m_keyField = -1;
};

} // namespace jov
