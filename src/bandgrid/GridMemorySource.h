#pragma once

#include "bandgrid/GridRowSource.h"

#include <QStringList>

#include <vector>

namespace jov {

// Rows held in memory, one typed vector per field with a null mark: synthetic data for
// benchmarks and small fixed tables (tests, lists that never touch a database).
class GridMemorySource final : public GridRowSource
{
public:
    int addField(const QString& name, GridFieldKind kind);
    // The field whose numbers are the row keys; without one a row's key is its number.
    void setKeyField(int field) { m_keyField = field; }

    void setRowCount(int rows); // new values are null
    int appendRow();            // returns the new row's number
    void setNull(int row, int field);
    void setNumber(int row, int field, double v); // numbers, day numbers, yes/no (0/1)
    void setText(int row, int field, const QString& v);

    int rowCount() const override { return m_rows; }
    int fieldCount() const override { return static_cast<int>(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields[field].name; }
    GridFieldKind fieldKind(int field) const override { return m_fields[field].kind; }

    bool isNull(int row, int field) const override { return m_fields[field].null[row] != 0; }
    double number(int row, int field) const override;
    double dayNumber(int row, int field) const override;
    QString text(int row, int field) const override;
    qint64 rowKey(int row) const override;

private:
    struct Field
    {
        QString name;
        GridFieldKind kind;
        std::vector<char> null;
        std::vector<double> numbers; // all kinds but Text
        QStringList texts;           // Text
    };
    std::vector<Field> m_fields;
    int m_rows = 0;
    int m_keyField = -1;
};

} // namespace jov
