#pragma once

#include <QString>
#include <QVariant>

namespace jov {

// How a field's values compare and show: dates are day numbers, numbers are doubles.
enum class GridFieldKind { Text, Number, Date, Boolean };

// The flat rows a grid shows, read by (row, field). The grid never copies the data; it asks
// for the values it groups, summarises or paints. Rows keep the order of the source.
class GridRowSource
{
public:
    virtual ~GridRowSource() = default;

    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual GridFieldKind fieldKind(int field) const = 0;
    // Without regard to case; -1 when there is no such field.
    virtual int fieldIndex(const QString& name) const;

    virtual bool isNull(int row, int field) const = 0;
    virtual double number(int row, int field) const = 0;    // null or no number: 0
    virtual double dayNumber(int row, int field) const = 0; // null: jov::days::kEmptyDate
    virtual QString text(int row, int field) const = 0;     // null: ""
    // The value as an editor starts from it: null is an invalid QVariant, dates QDateTime,
    // numbers double, yes/no bool, texts QString.
    virtual QVariant value(int row, int field) const;
    // The stable identity of a row (a quote's ID): it survives reloads, row numbers don't.
    virtual qint64 rowKey(int row) const = 0;

    // Finds the row with a key; -1 when it is gone.
    virtual int rowOfKey(qint64 key) const;

    // Called before the grid reads a reloaded source, so an adapter can look its fields up again.
    virtual void reloaded() {}
};

} // namespace jov
