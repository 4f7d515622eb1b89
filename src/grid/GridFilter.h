#pragma once

#include "bandgrid/GridRowSource.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace jov {
class Dialect;
}

namespace jov {

enum class GridFilterOp { Equal, NotEqual, Less, Greater, Between, Contains, Blank, NotBlank, OneOf };

// One column's condition: the field, the operator and its values (Between: two; OneOf: the
// distinct values picked from the column's list; Blank and NotBlank: none). kind says how the
// values compare: dates by whole days unless a value carries a time, texts without regard to case.
struct GridFilterCondition
{
    QString field;
    QString caption; // the column caption the text form shows
    GridFieldKind kind = GridFieldKind::Text;
    GridFilterOp op = GridFilterOp::Equal;
    QVariantList values;
};

// The grid's own filter: conditions on several columns, all of which a row must meet. It is kept
// as this structured list so that the rows shown, the text the user reads and the condition a
// report adds to its statement (values bound, column names checked against the quote columns)
// all come from one place.
class GridFilter
{
public:
    const std::vector<GridFilterCondition>& conditions() const { return m_conditions; }
    bool isEmpty() const { return m_conditions.empty(); }
    // Replaces the condition of that field.
    void set(const GridFilterCondition& condition);
    void remove(const QString& field);
    void clear() { m_conditions.clear(); }
    // The filter bar's check box: an inactive filter keeps its conditions and lets every row through.
    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    bool filters() const { return m_active && !m_conditions.empty(); }

    // A matcher for the rows of a source (fields looked up once); every row passes when the
    // filter does not filter.
    std::function<bool(int row)> matcher(const GridRowSource& source) const;

    // "(Fab Sell > 1000) AND (Project Name contains "Mall")"; "" without conditions.
    QString text() const;

    // The condition for a statement's WHERE over the quote columns: each field must be one of
    // them, identifiers quoted, values bound. False with a message for a field that is not.
    struct Sql
    {
        QString condition; // "" when the filter does not filter
        QVariantList params;
    };
    bool sqlCondition(const Dialect& dialect, Sql* sql, QString* error) const;

    static QString opText(GridFilterOp op);

private:
    std::vector<GridFilterCondition> m_conditions;
    bool m_active = true;
};

} // namespace jov
