#pragma once

#include "grid/QuoteStyleTable.h"

#include <QString>

#include <optional>

namespace jov {

class GridRowSource;
struct GridColumn;

// Which style a quote cell gets when it is painted: completion time colours the "Dates" side,
// win status the rest, the focused cell is navy, and undetermined quotes tint their value
// columns.
class QuoteCellStyle
{
public:
    // Everything the decision reads about one cell.
    struct Cell
    {
        QString column; // column name: "colQFabPercent"
        int tag = 0;
        bool posting = false; // the record rules are running
        bool focusedRow = false;
        bool focusedColumn = false;
        bool editing = false;   // the focused cell has its editor open
        double compTimeHrs = 0; // null: 0
        int winStatus = 0;      // null: 0
        double value = 0;       // the cell's own number (the user-captioned percent columns)
        bool hasNotes = false;  // QNotes not empty
    };

    // nullopt: no style, the grid's defaults apply.
    static std::optional<QuoteStyle> decide(const Cell& cell);

    // The data cell's inputs read from a row. Fields are looked up once per source.
    explicit QuoteCellStyle(const GridRowSource* source = nullptr);
    void setSource(const GridRowSource* source);
    Cell cell(int row, const GridColumn& column) const;

    // Group rows: the outermost level is navy whatever its value; a group of quotes without
    // the primary date is magenta.
    static QuoteStyle groupRow(int level, bool valueEmpty);

private:
    const GridRowSource* m_source = nullptr;
    int m_hours = -1;
    int m_status = -1;
    int m_notes = -1;
};

} // namespace jov
