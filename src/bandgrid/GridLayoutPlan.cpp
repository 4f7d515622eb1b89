/*
 * Turns the flat rows of a row source into a grouped, summarised, line-by-line plan for a grid
 * view. rebuild() takes the grouping levels from the columns and ranks each row's value per level.
 * It orders the rows with stable counting sorts, cuts the ordered rows into a tree of groups, and
 * adds up footer summaries from the innermost groups outward. replan() walks that tree to produce
 * the visible entries and the row-to-entry and group-to-entry maps, following the expanded flags
 * and footer switches. refreshRow() patches the summaries of one changed row from the stored
 * per-row contributions, so it relies on an earlier rebuild(); collapsed groups survive rebuilds
 * through their value paths.
 */
#include "bandgrid/GridLayoutPlan.h"

#include "bandgrid/GridText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace jov {

// Linear scan that returns the first cell with exactly this caption; with duplicate captions the
// earliest in screen order wins, and no match gives nullptr.
const GridFooterCell* GridFooterRow::find(const QString& caption) const
{
    for (const GridFooterCell& c : cells) {
        if (c.caption == caption)
            return &c;
    }
    return nullptr;
}

// texts() and captions() keep the cells' order, so index i in both lists refers to the same cell.
QStringList GridFooterRow::texts() const
{
    QStringList out;
    for (const GridFooterCell& c : cells)
        out << c.text;
    return out;
}

QStringList GridFooterRow::captions() const
{
    QStringList out;
    for (const GridFooterCell& c : cells)
        out << c.caption;
    return out;
}

namespace {

// Compares case-insensitively and breaks ties case-sensitively, so "abc" and "ABC" sort next to
// each other but stay distinct; this matches the case-sensitive QHash keys and gives std::sort a
// strict order.
int compareTexts(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c : a.compare(b, Qt::CaseSensitive);
}

} // namespace

// Every row's group within one level as a rank in display order (nulls first when ascending,
// last when descending), so that grouping is a stable counting sort per level.
std::vector<int> GridLayoutPlan::ranks(int level) const
{
    const GridColumn& col = m_columns->column(m_levels[level]);
    const int field = col.field;
    const int n = m_source->rowCount();
    // Rank 0 marks a null; non-null ranks start at 1.
    std::vector<int> rank(n, 0);
    int distinct = 0;
    if (m_levelKinds[level] == GridFieldKind::Text) {
        QHash<QString, int> ids;
        std::vector<QString> values;
        for (int r = 0; r < n; ++r) {
            if (m_source->isNull(r, field))
                continue;
            const QString t = m_source->text(r, field);
            auto it = ids.constFind(t);
            if (it == ids.constEnd()) {
                // Each distinct text gets an id in order of first appearance, and rank temporarily
                // holds id + 1.
                it = ids.insert(t, static_cast<int>(values.size()));
                values.push_back(t);
            }
            rank[r] = *it + 1;
        }
        std::vector<int> byText(values.size());
        std::iota(byText.begin(), byText.end(), 0);
        // Sorts the ids by text, then maps each id to its 1-based sorted position. For texts met
        // as "b", "a", "b": ids are 0, 1, 0, byText is [1, 0], rankOfId[1] = 1 and rankOfId[0] =
        // 2, so the rows rank 2, 1, 2.
        std::sort(byText.begin(), byText.end(),
                  [&](int a, int b) { return compareTexts(values[a], values[b]) < 0; });
        std::vector<int> rankOfId(values.size());
        for (int i = 0; i < static_cast<int>(byText.size()); ++i)
            rankOfId[byText[i]] = i + 1;
        for (int& r : rank) {
            if (r > 0)
                r = rankOfId[r - 1];
        }
        distinct = static_cast<int>(values.size());
    } else {
        // Few distinct values among many rows: number them as met, then rank the distinct ones.
        const bool date = m_levelKinds[level] == GridFieldKind::Date;
        // Number, boolean and date values are keyed by exact double equality.
        std::unordered_map<double, int> ids;
        std::vector<double> values;
        for (int r = 0; r < n; ++r) {
            if (m_source->isNull(r, field))
                continue;
            const double v = date ? m_source->dayNumber(r, field) : m_source->number(r, field);
            const auto [it, added] = ids.try_emplace(v, static_cast<int>(values.size()));
            if (added)
                values.push_back(v);
            rank[r] = it->second + 1;
        }
        std::vector<int> byValue(values.size());
        std::iota(byValue.begin(), byValue.end(), 0);
        std::sort(byValue.begin(), byValue.end(), [&](int a, int b) { return values[a] < values[b]; });
        std::vector<int> rankOfId(values.size());
        for (int i = 0; i < static_cast<int>(byValue.size()); ++i)
            rankOfId[byValue[i]] = i + 1;
        for (int& r : rank) {
            if (r > 0)
                r = rankOfId[r - 1];
        }
        distinct = static_cast<int>(values.size());
    }
    // Mirrors the ranks and moves nulls to the end while keeping them in 0..distinct+1. With
    // distinct = 3, ranks 1, 2, 3 become 3, 2, 1 and null 0 becomes 4.
    if (col.sortOrder == GridSortOrder::Descending) {
        for (int& r : rank)
            r = r == 0 ? distinct + 1 : distinct + 1 - r;
    }
    return rank;
}

void GridLayoutPlan::buildOrder(const std::vector<std::vector<int>>& ranks)
{
    // Starts from every source row in source order; refused rows are removed before sorting, so
    // they get no group, no summary contribution and no entry.
    m_order.resize(m_source->rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_rowFilter)
        std::erase_if(m_order, [this](int row) { return !m_rowFilter(row); });

    std::vector<int> sorted(m_order.size());
    // Sorts by the innermost level first and the outermost last. Each pass is stable, so rows end
    // up ordered by level 0, then level 1, and so on, with ties kept in source order.
    for (int level = levelCount() - 1; level >= 0; --level) {
        const std::vector<int>& rank = ranks[level];
        // max rank + 2 buckets keeps start[rank + 1] in range for the largest rank. The maximum is
        // taken over all source rows, filtered ones included; the vector is empty only without
        // source rows.
        const int buckets = rank.empty() ? 1 : *std::max_element(rank.begin(), rank.end()) + 2;
        std::vector<int> start(buckets, 0);
        // Counts are stored one bucket to the right and then prefix-summed, so start[k] becomes
        // the first output position for rank k. For ranks 2, 0, 2: counts [0,1,0,2] give starts
        // [0,1,1,3], so the rank-0 row goes to slot 0 and the rank-2 rows go to slots 1 and 2 in
        // their current order.
        for (int r : m_order)
            ++start[rank[r] + 1];
        for (int b = 1; b < buckets; ++b)
            start[b] += start[b - 1];
        for (int r : m_order)
            sorted[start[rank[r]]++] = r;
        // The swap turns the old order into scratch space for the next pass; every slot is
        // overwritten because the size does not change.
        m_order.swap(sorted);
    }
}

void GridLayoutPlan::buildGroups(const std::vector<std::vector<int>>& ranks)
{
    const int n = static_cast<int>(m_order.size());
    const int levels = levelCount();
    // Sized to all source rows; filtered rows keep -1.
    m_leafOfRow.assign(m_source->rowCount(), -1);
    if (levels == 0)
        return;
    // open[l] is the index of the group currently being filled at level l.
    std::vector<int> open(levels, -1);
    for (int i = 0; i < n; ++i) {
        const int row = m_order[i];
        int from = 0;
        // from is the first level whose rank differs from the previous row. Equal ranks mean equal
        // values, so the levels above it continue; from == levels means the row joins the current
        // innermost group, and the first row opens every level.
        if (i > 0) {
            const int prev = m_order[i - 1];
            from = levels;
            for (int l = 0; l < levels; ++l) {
                if (ranks[l][row] != ranks[l][prev]) {
                    from = l;
                    break;
                }
            }
        }
        // A change at level l also starts new groups at every deeper level, even when their values
        // repeat, because the parent changed. Closing a group sets its count from its first
        // position up to the current one.
        for (int l = from; l < levels; ++l) {
            if (open[l] >= 0)
                m_groups[open[l]].count = i - m_groups[open[l]].first;
            GridGroup g;
            g.level = l;
            // The parent is the group open one level up, either opened just now in this loop or
            // still running from earlier rows.
            g.parent = l > 0 ? open[l - 1] : -1;
            g.column = m_levels[l];
            g.first = i;
            const int field = m_columns->column(m_levels[l]).field;
            // The group's value is read from its first row; every row in it has the same rank and
            // therefore the same value.
            g.isNull = m_source->isNull(row, field);
            if (!g.isNull) {
                switch (m_levelKinds[l]) {
                case GridFieldKind::Text:
                    g.text = m_source->text(row, field);
                    break;
                case GridFieldKind::Date:
                    g.number = m_source->dayNumber(row, field);
                    break;
                case GridFieldKind::Number:
                case GridFieldKind::Boolean:
                    g.number = m_source->number(row, field);
                    break;
                }
            }
            // The index is taken before push_back, so the parent's children list or the top list
            // records the position the group is about to occupy.
            const int index = static_cast<int>(m_groups.size());
            if (g.parent >= 0)
                m_groups[g.parent].children.push_back(index);
            else
                m_topGroups.push_back(index);
            m_groups.push_back(std::move(g));
            open[l] = index;
        }
        m_leafOfRow[row] = open[levels - 1];
    }
    // Groups still open after the last row end at n.
    for (int l = 0; l < levels; ++l) {
        if (open[l] >= 0)
            m_groups[open[l]].count = n - m_groups[open[l]].first;
    }
}

void GridLayoutPlan::buildSummaries()
{
    // Every column with a grid footer or a group footer gets a summary slot: m_slot maps column to
    // slot and m_slotColumn maps slot back to column.
    const int columnCount = m_columns->columnCount();
    const int levels = levelCount();
    m_slot.assign(columnCount, -1);
    m_slotColumn.clear();
    for (int c = 0; c < columnCount; ++c) {
        const GridColumn& col = m_columns->column(c);
        if (col.footer.isSet() || col.groupFooter.isSet()) {
            m_slot[c] = static_cast<int>(m_slotColumn.size());
            m_slotColumn.push_back(c);
        }
    }
    const int slotCount = static_cast<int>(m_slotColumn.size());

    // Definitions per footer level: the grid footer, then each grouping level with the formats its
    // grouping column gives.
    m_defs.assign(static_cast<size_t>(levels + 1) * slotCount, GridSummary{});
    for (int s = 0; s < slotCount; ++s) {
        const GridColumn& col = m_columns->column(m_slotColumn[s]);
        // Block 0 holds grid footer definitions; block l + 1 holds the group footer definitions
        // for grouping level l.
        m_defs[s] = col.footer;
        for (int l = 0; l < levels; ++l) {
            GridSummary def = col.groupFooter;
            const auto& formats = m_columns->column(m_levels[l]).groupFooterFormats;
            const auto it = formats.constFind(col.name);
            // A grouping column can override the format of another column's group footer, keyed by
            // that column's name, but only where a group footer is set.
            if (def.isSet() && it != formats.constEnd())
                def.format = *it;
            m_defs[static_cast<size_t>(l + 1) * slotCount + s] = def;
        }
    }

    // Owner 0 is the grid footer and owner g + 1 is group g. Values and texts are owner-major,
    // while contributions are slot-major.
    const int owners = 1 + static_cast<int>(m_groups.size());
    m_values.assign(static_cast<size_t>(owners) * slotCount, GridSummaryValue{});
    m_contribution.assign(static_cast<size_t>(slotCount) * m_source->rowCount(),
                          std::numeric_limits<double>::quiet_NaN());
    m_texts.assign(static_cast<size_t>(owners) * slotCount, QString());

    for (int s = 0; s < slotCount; ++s) {
        const int c = m_slotColumn[s];
        const GridColumn& col = m_columns->column(c);
        const int field = col.field;
        // A column without a resolved field keeps empty values and NaN contributions.
        if (field < 0)
            continue;
        const bool numbers = col.footer.needsNumbers() || col.groupFooter.needsNumbers();
        (void)numbers;
        double* contribution = m_contribution.data() + static_cast<size_t>(s) * m_source->rowCount();
        // Records each row's contribution as it is added, so refreshRow() can later take back
        // exactly what was counted.
        auto accumulate = [&](int first, int count, GridSummaryValue& v) {
            for (int i = first; i < first + count; ++i) {
                const int row = m_order[i];
                const double x = contributionOf(row, s);
                contribution[row] = x;
                if (!std::isnan(x))
                    v.add(x);
            }
        };
        GridSummaryValue& total = m_values[s];
        if (levels == 0) {
            accumulate(0, static_cast<int>(m_order.size()), total);
            continue;
        }
        // Innermost groups read the rows; every other owner adds up its children.
        for (int g = 0; g < static_cast<int>(m_groups.size()); ++g) {
            if (m_groups[g].level == levels - 1)
                accumulate(m_groups[g].first, m_groups[g].count,
                           m_values[static_cast<size_t>(g + 1) * slotCount + s]);
        }
        // Walking indices downward works because buildGroups appends a parent before any of its
        // children, so each child has a larger index. Every group is therefore complete before it
        // is added into its parent, and the top groups feed the total.
        for (int g = static_cast<int>(m_groups.size()) - 1; g >= 0; --g) {
            const GridSummaryValue& v = m_values[static_cast<size_t>(g + 1) * slotCount + s];
            const int parent = m_groups[g].parent;
            if (parent >= 0)
                m_values[static_cast<size_t>(parent + 1) * slotCount + s].add(v);
            else
                total.add(v);
        }
    }

    // Texts are formatted only after all values are final.
    for (int owner = 0; owner < owners; ++owner)
        updateTexts(owner);
}

// Returns NaN to leave the row out when the column has no field, or when the value is null and the
// hook is absent or returns nullopt. A non-null value counts as its number when either footer
// needs numbers; otherwise it still enters the summary as 0.
double GridLayoutPlan::contributionOf(int row, int slot) const
{
    const int c = m_slotColumn[slot];
    const GridColumn& col = m_columns->column(c);
    const int field = col.field;
    if (field < 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (m_source->isNull(row, field)) {
        if (m_nullHook) {
            if (const std::optional<double> x = m_nullHook(row, c))
                return *x;
        }
        return std::numeric_limits<double>::quiet_NaN();
    }
    const bool numbers = col.footer.needsNumbers() || col.groupFooter.needsNumbers();
    return numbers ? m_source->number(row, field) : 0.0;
}

void GridLayoutPlan::updateTexts(int owner)
{
    const int slotCount = static_cast<int>(m_slotColumn.size());
    // The grid footer reads definition block 0; a group at level L reads block L + 1.
    const int level = owner == 0 ? 0 : m_groups[owner - 1].level + 1;
    for (int s = 0; s < slotCount; ++s) {
        const GridSummary& def = m_defs[static_cast<size_t>(level) * slotCount + s];
        if (def.isSet())
            m_texts[static_cast<size_t>(owner) * slotCount + s] =
                def.text(m_values[static_cast<size_t>(owner) * slotCount + s]);
    }
}

bool GridLayoutPlan::refreshRow(int row)
{
    // Also refuses when replan() has not sized the entry map for the current row count, such as
    // after rows were added since the last rebuild.
    if (!m_source || !m_columns || row < 0 || row >= m_source->rowCount() ||
        row >= static_cast<int>(m_entryOfRow.size()))
        return false;
    // shown means the row passed the filter at the last rebuild. If the filter now answers
    // differently, the row changed sides and only a rebuild can place it.
    const bool shown = std::find(m_order.begin(), m_order.end(), row) != m_order.end();
    if (shown != (!m_rowFilter || m_rowFilter(row)))
        return false;
    if (shown && levelCount() > 0) {
        // Walks from the innermost group to the top. Any change in nullness or value at any level
        // means the row belongs in another group. Texts are compared case-sensitively and numbers
        // exactly.
        for (int g = m_leafOfRow[row]; g >= 0; g = m_groups[g].parent) {
            const GridGroup& group = m_groups[g];
            const int field = m_columns->column(group.column).field;
            const bool isNull = m_source->isNull(row, field);
            if (isNull != group.isNull)
                return false;
            if (isNull)
                continue;
            const GridFieldKind kind = m_levelKinds[group.level];
            if (kind == GridFieldKind::Text
                    ? m_source->text(row, field) != group.text
                    : (kind == GridFieldKind::Date ? m_source->dayNumber(row, field)
                                                   : m_source->number(row, field)) != group.number)
                return false;
        }
    }
    if (!shown)
        return true; // filtered out before and after: nothing it adds
    // The row's difference, applied to the grid footer and to each of its groups.
    std::vector<int> owners{0};
    if (levelCount() > 0)
        for (int g = m_leafOfRow[row]; g >= 0; g = m_groups[g].parent)
            owners.push_back(g + 1);
    const int slotCount = static_cast<int>(m_slotColumn.size());
    const size_t rows = static_cast<size_t>(m_source->rowCount());
    // Guards against a row count that changed since the summaries were built.
    if (m_contribution.size() != static_cast<size_t>(slotCount) * rows)
        return false;
    for (int s = 0; s < slotCount; ++s) {
        double& stored = m_contribution[static_cast<size_t>(s) * rows + row];
        const double now = contributionOf(row, s);
        // NaN never equals NaN, so two NaNs need their own check to count as unchanged. For a
        // stored 5 and a current 7, each owner loses sum 5 and count 1, then add(7) restores the
        // count, giving a net sum change of +2.
        if ((std::isnan(stored) && std::isnan(now)) || stored == now)
            continue;
        for (int owner : owners) {
            GridSummaryValue& v = m_values[static_cast<size_t>(owner) * slotCount + s];
            if (!std::isnan(stored)) {
                v.sum -= stored;
                --v.count;
            }
            if (!std::isnan(now))
                v.add(now);
        }
        stored = now;
    }
    for (int owner : owners)
        updateTexts(owner);
    return true;
}

void GridLayoutPlan::rebuild()
{
    m_levels.clear();
    m_levelKinds.clear();
    m_groups.clear();
    m_topGroups.clear();
    m_order.clear();
    // Without a source or columns the plan stays empty.
    if (!m_source || !m_columns) {
        m_entries.clear();
        return;
    }
    // The source reloads and the columns resolve their fields before the levels are read, so the
    // field indexes match the reloaded data.
    m_source->reloaded();
    m_columns->resolveFields(*m_source);
    // Grouping columns without a resolved field are skipped, so level numbers are positions among
    // the kept columns only.
    for (int c : m_columns->groupingColumns()) {
        if (m_columns->column(c).field >= 0) {
            m_levels.push_back(c);
            m_levelKinds.push_back(m_source->fieldKind(m_columns->column(c).field));
        }
    }

    // Ranks are computed once and shared by ordering and grouping; order must come before groups,
    // and groups before summaries.
    std::vector<std::vector<int>> rankOf(levelCount());
    for (int l = 0; l < levelCount(); ++l)
        rankOf[l] = ranks(l);
    buildOrder(rankOf);
    buildGroups(rankOf);
    buildSummaries();

    // Group indices change on every rebuild, so collapsed groups are restored by matching each
    // group's value path against the remembered collapsed paths.
    m_expanded.assign(m_groups.size(), 1);
    if (!m_collapsedPaths.isEmpty()) {
        for (int g = 0; g < static_cast<int>(m_groups.size()); ++g)
            m_expanded[g] = m_collapsedPaths.contains(groupPath(g)) ? 0 : 1;
    }
    replan();
}

// Stores the entry index before pushing the group row. A collapsed group emits only its group row,
// so its rows keep entryOfRow -1 and its descendants keep entryOfGroup -1. Leaf groups emit their
// slice of the row order, and the footer comes after the contents so footers of nested groups
// stack.
void GridLayoutPlan::emitGroup(int group)
{
    const GridGroup& g = m_groups[group];
    m_entryOfGroup[group] = entryCount();
    m_entries.push_back({GridEntryKind::GroupRow, static_cast<qint8>(g.level), 0, group});
    if (!m_expanded[group])
        return;
    if (!g.children.empty()) {
        for (int child : g.children)
            emitGroup(child);
    } else {
        for (int i = g.first; i < g.first + g.count; ++i) {
            m_entryOfRow[m_order[i]] = entryCount();
            m_entries.push_back({GridEntryKind::Record, static_cast<qint8>(levelCount()), 0, m_order[i]});
        }
    }
    if (groupFootersShown(g.level))
        m_entries.push_back({GridEntryKind::GroupFooter, static_cast<qint8>(g.level), 0, group});
}

void GridLayoutPlan::replan()
{
    m_entries.clear();
    // Both maps are reset on every replan, so hidden rows and groups read -1.
    m_entryOfRow.assign(m_source ? m_source->rowCount() : 0, -1);
    m_entryOfGroup.assign(m_groups.size(), -1);
    if (!m_source || !m_columns)
        return;
    // Each group adds at most a group row and a footer, plus one line for the grid footer.
    m_entries.reserve(m_order.size() + m_groups.size() * 2 + 1);
    if (levelCount() == 0) {
        for (int row : m_order) {
            m_entryOfRow[row] = entryCount();
            m_entries.push_back({GridEntryKind::Record, 0, 0, row});
        }
    } else {
        for (int g : m_topGroups)
            emitGroup(g);
    }
    // Footers stacked under one row count down from the innermost: 1, then 2.
    for (int i = 0; i < entryCount(); ++i) {
        GridPlanEntry& e = m_entries[i];
        if (e.kind == GridEntryKind::GroupFooter) {
            // With three levels all ending on the same row, the footers numbered innermost first
            // read 1, 2, 3.
            const bool stacked = i > 0 && m_entries[i - 1].kind == GridEntryKind::GroupFooter;
            e.footerLevel = static_cast<qint8>(stacked ? m_entries[i - 1].footerLevel + 1 : 1);
        }
    }
    // The grid footer is appended after the numbering loop, so it keeps footerLevel 0.
    if (m_gridFooter)
        m_entries.push_back({GridEntryKind::GridFooter, 0, 0, -1});
}

void GridLayoutPlan::setGroupFootersShown(int level, bool on)
{
    // The switch is stored on the grouping column itself, so it stays with that column across
    // rebuilds; levels out of range are ignored.
    if (level >= 0 && level < levelCount())
        m_columns->column(m_levels[level]).groupFootersShown = on;
}

bool GridLayoutPlan::groupFootersShown(int level) const
{
    return level >= 0 && level < levelCount() && m_columns->column(m_levels[level]).groupFootersShown;
}

std::vector<int> GridLayoutPlan::groupRows(int group) const
{
    const GridGroup& g = m_groups[group];
    // Copies the group's contiguous slice of the row order; the group index is not range-checked.
    return std::vector<int>(m_order.begin() + g.first, m_order.begin() + g.first + g.count);
}

int GridLayoutPlan::groupOfRow(int row, int level) const
{
    if (level < 0 || level >= levelCount() || row < 0 || row >= static_cast<int>(m_leafOfRow.size()))
        return -1;
    // Climbs from the innermost group until the level is at or above the one asked for; filtered
    // rows start at -1 and return -1.
    int g = m_leafOfRow[row];
    while (g >= 0 && m_groups[g].level > level)
        g = m_groups[g].parent;
    return g;
}

GridGroupInfo GridLayoutPlan::groupInfo(int group) const
{
    const GridGroup& g = m_groups[group];
    GridGroupInfo info;
    info.group = group;
    info.level = g.level;
    info.column = g.column;
    info.caption = m_columns->column(g.column).caption;
    info.isNull = g.isNull;
    // firstRow stays -1 for a group with no rows.
    info.firstRow = g.count > 0 ? m_order[g.first] : -1;
    info.rowCount = g.count;
    if (!g.isNull) {
        switch (m_levelKinds[g.level]) {
        case GridFieldKind::Text:
            info.valueText = g.text;
            break;
        case GridFieldKind::Date:
            info.valueText = GridText::dateTime(g.number);
            break;
        case GridFieldKind::Boolean:
            // Any non-zero number reads as true.
            info.valueText = g.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case GridFieldKind::Number:
            info.valueText = GridText::number(g.number);
            break;
        }
    }
    // Built for null groups too, where the value part is empty.
    info.defaultText = info.caption + QStringLiteral(" : ") + info.valueText;
    return info;
}

QString GridLayoutPlan::groupText(int group) const
{
    const GridGroupInfo info = groupInfo(group);
    // The hook, when set, replaces the default text entirely.
    return m_groupText ? m_groupText(info) : info.defaultText;
}

GridCellStyle GridLayoutPlan::groupStyle(int group) const
{
    return m_groupStyle ? m_groupStyle(groupInfo(group)) : GridCellStyle{};
}

QString GridLayoutPlan::groupPath(int group) const
{
    QString path;
    // Builds from the group up to the top, prepending each part so the outermost level comes
    // first. Each part is the null marker, or the text and the number at 17 significant digits
    // joined by a separator, so distinct doubles give distinct paths.
    for (int g = group; g >= 0; g = m_groups[g].parent) {
        const GridGroup& x = m_groups[g];
        const QString part = x.isNull ? QStringLiteral("\x01")
                                      : x.text + QLatin1Char('\x02') + QString::number(x.number, 'g', 17);
        path.prepend(part + QLatin1Char('\x1f'));
    }
    return path;
}

void GridLayoutPlan::setExpanded(int group, bool on)
{
    // Updates both the flag and the remembered paths so the state survives rebuild(); the view
    // changes only after replan().
    m_expanded[group] = on ? 1 : 0;
    if (on)
        m_collapsedPaths.remove(groupPath(group));
    else
        m_collapsedPaths.insert(groupPath(group));
}

void GridLayoutPlan::expandAll()
{
    // Also forgets every remembered path, so the next rebuild starts fully expanded.
    std::fill(m_expanded.begin(), m_expanded.end(), 1);
    m_collapsedPaths.clear();
}

void GridLayoutPlan::collapseAll()
{
    // Goes through setExpanded() so that every group's path is remembered.
    for (int g = 0; g < static_cast<int>(m_groups.size()); ++g)
        setExpanded(g, false);
}

void GridLayoutPlan::expandParentsOf(int row)
{
    if (row < 0 || row >= static_cast<int>(m_leafOfRow.size()))
        return;
    // Expands each collapsed ancestor so the row gets an entry after the next replan().
    for (int g = m_leafOfRow[row]; g >= 0; g = m_groups[g].parent) {
        if (!m_expanded[g])
            setExpanded(g, true);
    }
}

GridSummaryValue GridLayoutPlan::summary(int owner, int column) const
{
    // Owner -1, the grid footer, maps to block 0 through owner + 1; columns without a slot give a
    // default value.
    const int s = column >= 0 && column < static_cast<int>(m_slot.size()) ? m_slot[column] : -1;
    if (s < 0)
        return {};
    return m_values[static_cast<size_t>(owner + 1) * m_slotColumn.size() + s];
}

const GridSummary* GridLayoutPlan::summaryDefinition(int owner, int column) const
{
    const int s = column >= 0 && column < static_cast<int>(m_slot.size()) ? m_slot[column] : -1;
    if (s < 0)
        return nullptr;
    // Returns nullptr when this footer level has no definition for the column, such as a column
    // with only a grid footer asked about a group.
    const int level = owner < 0 ? 0 : m_groups[owner].level + 1;
    const GridSummary& def = m_defs[static_cast<size_t>(level) * m_slotColumn.size() + s];
    return def.isSet() ? &def : nullptr;
}

QString GridLayoutPlan::footerText(int owner, int column) const
{
    const int s = column >= 0 && column < static_cast<int>(m_slot.size()) ? m_slot[column] : -1;
    if (s < 0)
        return QString();
    return m_texts[static_cast<size_t>(owner + 1) * m_slotColumn.size() + s];
}

// Entries that are not footers give an empty row. Otherwise there is one cell per column in visual
// order, and cells without a definition keep kind None and empty text.
GridFooterRow GridLayoutPlan::footerRow(int entry) const
{
    GridFooterRow row;
    const GridPlanEntry& e = m_entries[entry];
    if (e.kind != GridEntryKind::GroupFooter && e.kind != GridEntryKind::GridFooter)
        return row;
    const int owner = e.kind == GridEntryKind::GridFooter ? -1 : e.index;
    row.level = e.footerLevel;
    row.group = owner;
    for (int c : m_columns->visualOrder()) {
        GridFooterCell cell;
        cell.column = c;
        cell.caption = m_columns->column(c).caption;
        if (const GridSummary* def = summaryDefinition(owner, c)) {
            cell.kind = def->kind;
            cell.text = footerText(owner, c);
            cell.value = summary(owner, c);
        }
        row.cells.push_back(std::move(cell));
    }
    return row;
}

// Range-checked lookups; out-of-range or hidden rows and groups give -1.
int GridLayoutPlan::entryOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_entryOfRow.size()) ? m_entryOfRow[row] : -1;
}

int GridLayoutPlan::entryOfGroup(int group) const
{
    return group >= 0 && group < static_cast<int>(m_entryOfGroup.size()) ? m_entryOfGroup[group] : -1;
}

} // namespace jov
