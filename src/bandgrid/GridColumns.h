#pragma once

#include "bandgrid/GridStyle.h"
#include "bandgrid/GridSummary.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace jov {

class GridRowSource;

enum class GridEditorKind { None, Text, Memo, DateTime, Date, Time, DropDown, CheckBox, Currency, Masked };
enum class GridSortOrder { None, Ascending, Descending };
enum class GridAlign { Default, Left, Centre, Right };

// A band: a caption over one or more rows of columns.
struct GridBand
{
    QString caption;
    int tag = 0;
    bool visible = true;
    int position = 0;         // order among the bands
    bool keepsColumns = true; // its columns cannot be dragged into another band
};

// Where a column stands: its band, the band row (0 or 1) and its order in that row.
struct GridColumnPlace
{
    int band = -1;
    int row = 0;
    int position = 0;

    bool operator==(const GridColumnPlace&) const = default;
};

struct GridColumn
{
    QString name;    // "colQFabCost"
    QString caption; // "Fab Cost"
    QString fieldName;
    int field = -1; // looked up from fieldName in the rows' source
    GridColumnPlace place;
    int width = 64;
    int minWidth = 0;
    bool visible = true;
    int tag = 0;
    GridAlign align = GridAlign::Default;
    GridAlign headerAlign = GridAlign::Default;
    GridCellStyle headerStyle;

    // Editing.
    GridEditorKind editor = GridEditorKind::None;
    bool readOnly = false;
    bool focusable = true;
    bool movable = true;
    bool customisable = true; // offered in the header menu that hides and shows columns
    QStringList items;        // drop-down entries
    QStringList itemLabels;   // shown in the list in place of items (same order); empty: items
    bool freeText = false;    // a drop-down that also takes typed text
    QString mask;             // masked text: a regular expression the whole text must match
    QString editFormat;       // currency: the format shown while editing

    // Footers: the grid footer, and the footers of groups (every grouping level).
    GridSummary footer;
    GridSummary groupFooter;

    // Grouping. A grouping column (groupIndex >= 0; 0 is the outermost level) groups by its field
    // in its sort order; the records inside a group keep the order of the source (the sort order
    // of other columns is only kept with the layout). A grouping column's footers can be
    // switched off and can carry their own formats by column name ("Day totals").
    GridSortOrder sortOrder = GridSortOrder::None;
    int groupIndex = -1;
    bool groupFootersShown = true;
    QHash<QString, QString> groupFooterFormats;
};

// The bands and columns of one grid, with the layout operations the user's dragging and
// hiding perform. Positions are kept consecutive from 0 within each band row.
class GridColumns
{
public:
    int addBand(const GridBand& band);       // placed after the others
    int addColumn(const GridColumn& column); // placed at the end of its band row
    int bandCount() const { return static_cast<int>(m_bands.size()); }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    GridBand& band(int b) { return m_bands[b]; }
    const GridBand& band(int b) const { return m_bands[b]; }
    GridColumn& column(int c) { return m_columns[c]; }
    const GridColumn& column(int c) const { return m_columns[c]; }
    int columnIndex(const QString& name) const; // -1 when missing
    int bandIndexOfTag(int tag) const;          // -1 when missing

    // Looks every column's field up in the source by name.
    void resolveFields(const GridRowSource& source);

    // A column is shown when it and its band are visible.
    bool isShown(int c) const;
    std::vector<int> shownBands() const;                  // in band order
    std::vector<int> rowColumns(int band, int row) const; // shown columns of a band row, in order
    int bandRowCount(int band) const;                     // rows that hold shown columns (at least 1)
    std::vector<int> visualOrder() const;                 // shown columns: bands, rows, positions
    std::vector<int> groupingColumns() const;             // by grouping level

    // User actions.
    void setWidth(int c, int width);       // never below the column's minimum width
    void setMinWidth(int c, int minWidth); // widens the column when it is narrower
    bool canMoveTo(int c, int band) const;
    void moveColumn(int c, GridColumnPlace to); // renumbers the rows it leaves and enters
    void moveBand(int b, int position);
    // Positions made consecutive again (after a restore that left gaps or duplicates).
    void normalise();

private:
    void renumberRow(int band, int row);

    std::vector<GridBand> m_bands;
    std::vector<GridColumn> m_columns;
};

} // namespace jov
