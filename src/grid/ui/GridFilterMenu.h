#pragma once

#include "grid/GridFilter.h"

#include <QMenu>

#include <optional>

namespace jov {

class GridRowSource;
struct GridColumn;

// A column header's filter drop-down: "(All)", "(Custom...)", "(Blanks)", "(NonBlanks)" and the
// column's distinct values (the rows' own, sorted). Choosing one reports the column's new
// condition, or none for "(All)".
class GridFilterMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int kMaxValues = 500;

    GridFilterMenu(const GridColumn& column, const GridRowSource& source, QWidget* parent = nullptr);

    // The distinct values of a field with the text they show, sorted by value.
    static std::vector<std::pair<QString, QVariant>> distinctValues(const GridRowSource& source, int field,
                                                                    GridFieldKind kind);

signals:
    // nullopt: the column's condition is removed.
    void chosen(const std::optional<GridFilterCondition>& condition);

private:
    void custom();

    GridFilterCondition m_base;
};

} // namespace jov
