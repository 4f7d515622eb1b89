#pragma once

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridRowSource.h"
#include "bandgrid/GridStyle.h"
#include "bandgrid/GridSummary.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace jov {

enum class GridEntryKind : quint8 { GroupRow, Record, GroupFooter, GridFooter };

// One line of the visible plan, top to bottom.
struct GridPlanEntry
{
    GridEntryKind kind;
    qint8 level;       // group row and group footer: grouping level (0 outermost); record: levels in use
    qint8 footerLevel; // footers: 0 the grid footer, 1 the first footer under a row, 2 the one below it
    int index;         // record: source row; group row and group footer: group number
};

// A group of rows with equal values in a grouping column (nulls form their own group).
struct GridGroup
{
    int level = 0;
    int parent = -1;
    int column = -1; // the grouping column
    int first = 0;   // range in rowOrder()
    int count = 0;
    std::vector<int> children; // groups of the next level, in order
    bool isNull = false;
    double number = 0; // the value of a date, number or yes/no field
    QString text;      // the value of a text field
};

// What the owner's group-row hooks see.
struct GridGroupInfo
{
    int group = -1;
    int level = 0;
    int column = -1;
    QString caption;   // the grouping column's caption
    QString valueText; // "3/16/2014", the text, the number
    bool isNull = false;
    int firstRow = -1; // source row of the group's first record
    int rowCount = 0;
    QString defaultText; // caption + " : " + value
};

// One cell of a footer row, and the whole row as a footer painter reads it.
struct GridFooterCell
{
    int column = -1;
    QString caption;
    QString text;
    GridSummaryKind kind = GridSummaryKind::None; // None: no summary in this footer
    GridSummaryValue value;
};

struct GridFooterRow
{
    int level = 0;                     // 0 grid footer, 1 or 2 under a group's last row
    int group = -1;                    // -1 for the grid footer
    std::vector<GridFooterCell> cells; // the shown columns, in screen order

    const GridFooterCell* find(const QString& caption) const;
    QStringList texts() const;
    QStringList captions() const;
};

// The layer between the flat rows and the view. rebuild() groups and summarises once per
// reload; replan() turns the groups into the lines the view shows, honouring collapsed
// groups and the footer switches, without touching the groups or their summaries.
class GridLayoutPlan
{
public:
    // Both borrowed. The columns supply the grouping (groupIndex, sortOrder), the summaries and
    // the footer switches.
    void setSource(GridRowSource* source) { m_source = source; }
    void setColumns(GridColumns* columns) { m_columns = columns; }
    GridRowSource* source() const { return m_source; }
    GridColumns* columns() const { return m_columns; }

    // How a null value enters a summary: std::nullopt leaves the row out (the default), a value
    // is counted as that value.
    using NullValueHook = std::function<std::optional<double>(int row, int column)>;
    void setNullValueHook(NullValueHook hook) { m_nullHook = std::move(hook); }

    using GroupTextHook = std::function<QString(const GridGroupInfo&)>;
    using GroupStyleHook = std::function<GridCellStyle(const GridGroupInfo&)>;
    void setGroupTextHook(GroupTextHook hook) { m_groupText = std::move(hook); }
    void setGroupStyleHook(GroupStyleHook hook) { m_groupStyle = std::move(hook); }

    // Rows the filter refuses are left out of the groups, the summaries and the plan (takes
    // effect on rebuild()).
    using RowFilter = std::function<bool(int row)>;
    void setRowFilter(RowFilter filter) { m_rowFilter = std::move(filter); }

    void rebuild();
    void replan();
    // One row's values changed: when it stays in its groups and on the same side of the row
    // filter, only the summaries are computed again and true is returned; otherwise nothing
    // is done and the caller rebuilds.
    bool refreshRow(int row);

    // Footer switches (take effect on replan()).
    void setGridFooterShown(bool on) { m_gridFooter = on; }
    bool gridFooterShown() const { return m_gridFooter; }
    void setGroupFootersShown(int level, bool on);
    bool groupFootersShown(int level) const;

    // Groups.
    int levelCount() const { return static_cast<int>(m_levels.size()); }
    int groupingColumn(int level) const { return m_levels[level]; }
    const std::vector<GridGroup>& groups() const { return m_groups; }
    const std::vector<int>& rowOrder() const { return m_order; } // source rows in group order
    std::vector<int> groupRows(int group) const;
    int groupOfRow(int row, int level) const; // -1 without grouping
    GridGroupInfo groupInfo(int group) const;
    QString groupText(int group) const;
    GridCellStyle groupStyle(int group) const;

    // Collapsing (takes effect on replan(); kept across rebuilds by the groups' values).
    bool isExpanded(int group) const { return m_expanded[group] != 0; }
    void setExpanded(int group, bool on);
    void expandAll();
    void collapseAll();
    void expandParentsOf(int row);

    // Summaries: owner -1 is the grid footer, otherwise a group.
    GridSummaryValue summary(int owner, int column) const;
    const GridSummary* summaryDefinition(int owner, int column) const;
    QString footerText(int owner, int column) const;
    GridFooterRow footerRow(int entry) const;

    // The plan.
    const std::vector<GridPlanEntry>& entries() const { return m_entries; }
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    const GridPlanEntry& entry(int i) const { return m_entries[i]; }
    int entryOfRow(int row) const;     // -1 when hidden in a collapsed group
    int entryOfGroup(int group) const; // its group row; -1 when hidden

private:
    QString groupPath(int group) const;
    std::vector<int> ranks(int level) const;
    void buildOrder(const std::vector<std::vector<int>>& ranks);
    void buildGroups(const std::vector<std::vector<int>>& ranks);
    void buildSummaries();
    void emitGroup(int group);
    int summarySlot(int column) const { return m_slot[column]; }

    GridRowSource* m_source = nullptr;
    GridColumns* m_columns = nullptr;
    NullValueHook m_nullHook;
    RowFilter m_rowFilter;
    GroupTextHook m_groupText;
    GroupStyleHook m_groupStyle;

    std::vector<int> m_levels; // grouping column per level
    std::vector<GridFieldKind> m_levelKinds;
    std::vector<int> m_order;
    std::vector<GridGroup> m_groups;
    std::vector<int> m_topGroups;
    std::vector<int> m_leafOfRow; // innermost group of each source row
    std::vector<char> m_expanded;
    QSet<QString> m_collapsedPaths;

    // Summaries, one block of slots per owner (grid footer first, then every group).
    std::vector<int> m_slot;         // column -> slot, -1 without any summary
    std::vector<int> m_slotColumn;   // slot -> column
    std::vector<GridSummary> m_defs; // per footer level (grid footer, then grouping levels) and slot
    std::vector<GridSummaryValue> m_values;
    std::vector<QString> m_texts;

    bool m_gridFooter = true;
    std::vector<GridPlanEntry> m_entries;
    std::vector<int> m_entryOfRow;
    // What each shown row adds to each summary slot (NaN: nothing), so that a posted row
    // changes the summaries by its difference alone.
    std::vector<double> m_contribution; // slot-major: slot * rowCount + row
    double contributionOf(int row, int slot) const;
    void updateTexts(int owner);
    std::vector<int> m_entryOfGroup;
};

} // namespace jov
