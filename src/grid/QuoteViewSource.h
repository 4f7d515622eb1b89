#pragma once

#include "bandgrid/DatasetRowSource.h"

#include <QHash>

#include <vector>

namespace jov {

// The quotes dataset as the grid reads it: every value straight from the dataset, and the
// quote IDs of the rows the grid last planned. The dataset is refilled in place before the
// grid hears of it, so while the grid remembers its focused and selected quotes it must
// still see the IDs of the rows it showed; reloaded() takes the new rows' IDs.
class QuoteViewSource final : public GridRowSource
{
public:
    explicit QuoteViewSource(const Dataset* dataset);

    void reloaded() override;

    int rowCount() const override { return m_base.rowCount(); }
    int fieldCount() const override { return m_base.fieldCount(); }
    QString fieldName(int field) const override { return m_base.fieldName(field); }
    GridFieldKind fieldKind(int field) const override { return m_base.fieldKind(field); }
    int fieldIndex(const QString& name) const override { return m_base.fieldIndex(name); }

    bool isNull(int row, int field) const override { return m_base.isNull(row, field); }
    double number(int row, int field) const override { return m_base.number(row, field); }
    double dayNumber(int row, int field) const override { return m_base.dayNumber(row, field); }
    QString text(int row, int field) const override { return m_base.text(row, field); }
    QVariant value(int row, int field) const override { return m_base.value(row, field); }

    // The ID of a row as last planned; -1 outside those rows.
    qint64 rowKey(int row) const override;
    int rowOfKey(qint64 key) const override;

private:
    DatasetRowSource m_base;
    std::vector<qint64> m_keys;
    QHash<qint64, int> m_rowOfKey;
};

} // namespace jov
