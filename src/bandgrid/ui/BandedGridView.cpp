/*
 * A scroll-area widget that shows a layout plan of records, group rows, group footers and a grid
 * footer below a banded column header. Changes come in through reload (full rebuild, which keeps
 * focus and selection by row key), replan (expand, collapse and footer switches), relayout
 * (geometry only) and refreshRow (one row, partial repaint). Each of these recomputes the entry
 * tops and scroll ranges, places the editor and repaints. m_tops holds each scrolling entry's
 * content y plus the total height, and entryTop, entryAtY and scrolling all rely on it. Focus is
 * an entry plus a column, and an anchor entry marks where Shift ranges start. Mouse events and
 * tooltips go through hitTest, keys go to the keyboard helper and painting goes to
 * BandedGridPainter.
 */
#include "bandgrid/ui/BandedGridView.h"

#include "bandgrid/GridText.h"
#include "bandgrid/ui/BandedGridEditing.h"
#include "bandgrid/ui/BandedGridHeaderControl.h"
#include "bandgrid/ui/BandedGridKeyboard.h"
#include "bandgrid/ui/BandedGridPainter.h"
#include "bandgrid/ui/BandedGridRowRepaint.h"
#include "bandgrid/ui/GridEditorFactory.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <algorithm>

namespace jov {

namespace {
constexpr int kEdgeGrip = 3;      // pixels either side of a header edge that start a resize
constexpr int kDragThreshold = 5; // pixels before a press on a header becomes a move
} // namespace

BandedGridView::BandedGridView(QWidget* parent)
    : QAbstractScrollArea(parent), m_factory(std::make_unique<GridEditorFactory>()),
      m_editing(std::make_unique<BandedGridEditing>(this)),
      m_header(std::make_unique<BandedGridHeaderControl>(*this)),
      m_keyboard(std::make_unique<BandedGridKeyboard>(*this))
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // With this attribute Qt does not clear the background first, so each paint must cover every
    // pixel it is asked to draw.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Because the vertical bar is always shown, the viewport width stays the same as the content
    // grows or shrinks.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

BandedGridView::~BandedGridView()
{
    // The editing helper was built with this view, so it is torn down first, while the rest of the
    // view is still intact.
    m_editing.reset();
}

void BandedGridView::setColumns(GridColumns* columns)
{
    m_columns = columns;
    m_plan.setColumns(columns);
    // New columns change the geometry and every row's texts, so a full reload follows.
    reload();
}

void BandedGridView::setSource(GridRowSource* source)
{
    m_plan.setSource(source);
    reload();
}

void BandedGridView::setEditorFactory(std::unique_ptr<GridEditorFactory> factory)
{
    cancelEditing();
    // A null factory falls back to a default one, so m_factory is never null.
    m_factory = factory ? std::move(factory) : std::make_unique<GridEditorFactory>();
}

// ---- plan and layout -------------------------------------------------------------------

BandedGridView::FocusMemo BandedGridView::rememberFocus() const
{
    // The memo is left at its defaults when no entry is focused or there is no source.
    FocusMemo memo;
    if (m_focusEntry < 0 || m_focusEntry >= m_plan.entryCount() || !source())
        return memo;
    const GridPlanEntry& e = m_plan.entry(m_focusEntry);
    if (e.kind == GridEntryKind::Record) {
        // Records are remembered by row key, so the same row can be found again after the plan is
        // rebuilt.
        memo.key = source()->rowKey(e.index);
    } else if (e.kind == GridEntryKind::GroupRow) {
        const int first = m_plan.groupInfo(e.index).firstRow;
        // A group is remembered by the key of its first row plus its level. A group without rows
        // stores -1, which restoreFocus treats as not found.
        memo.key = first >= 0 ? source()->rowKey(first) : -1;
        memo.groupLevel = e.level;
    }
    return memo;
}

void BandedGridView::restoreFocus(const FocusMemo& memo)
{
    // Called only when a source is set, since source() is used here without a check.
    const int row = memo.key >= 0 ? source()->rowOfKey(memo.key) : -1;
    int entry = -1;
    // A group memo looks up the row's group at the same level. Whatever is hidden inside a
    // collapsed parent falls back to its nearest shown ancestor.
    if (row >= 0)
        entry = memo.groupLevel >= 0 ? shownEntryOfGroup(m_plan.groupOfRow(row, memo.groupLevel))
                                     : shownEntryOfRow(row);
    // If nothing was found, focus goes to the first focusable entry, or stays -1 when there is
    // none.
    if (entry < 0)
        entry = nextFocusable(-1, 1);
    m_focusEntry = entry;
    const std::vector<int> cols = navigableColumns();
    // The focused column is kept if it is still navigable. Otherwise focus moves to the first
    // navigable column, or -1 when there is none.
    if (std::find(cols.begin(), cols.end(), m_focusColumn) == cols.end())
        m_focusColumn = cols.empty() ? -1 : cols.front();
    // An empty selection takes the focused row, but only when focus is on a record.
    if (m_selection.count() == 0 && focusedRow() >= 0)
        selectRow(focusedRow());
    if (m_anchorEntry < 0 || m_anchorEntry >= m_plan.entryCount())
        m_anchorEntry = m_focusEntry;
}

void BandedGridView::reload()
{
    // reload can run while a commit is under way. That edit is left to finish instead of being
    // cancelled.
    if (m_editing->isActive() && !m_editing->isCommitting())
        cancelEditing();
    const FocusMemo memo = rememberFocus();
    // Selection is saved by row key before the rebuild, because row indexes may not match
    // afterwards.
    const QSet<qint64> selected = source() ? m_selection.keys(*source()) : QSet<qint64>();
    m_plan.rebuild();
    if (source())
        m_selection.restore(*source(), selected);
    else
        m_selection.reset(0);
    if (m_columns)
        m_geometry.build(*m_columns);
    computeTops();
    // The old entry index refers to the old plan, so focus is cleared. Without a source it stays
    // at -1.
    m_focusEntry = -1;
    if (source())
        restoreFocus(memo);
    updateScrollBars();
    m_editing->place();
    viewport()->update();
}

void BandedGridView::refreshRow(int row)
{
    // The row stays where it is: only it and the figures it changed are painted again.
    const BandedGridRowRepaint repaint(*this, row);
    // When the plan cannot update the row in place, the whole view is rebuilt and the snapshot
    // goes unused.
    if (!m_plan.refreshRow(row)) {
        reload();
        return;
    }
    viewport()->update(repaint.region());
}

void BandedGridView::replan()
{
    // The kind is kept as an int so that -1 can mean no focus. After replan the same row or group
    // index is looked up again, because entry positions shift when groups open or close.
    const int kind = m_focusEntry >= 0 && m_focusEntry < m_plan.entryCount()
                         ? static_cast<int>(m_plan.entry(m_focusEntry).kind)
                         : -1;
    const int index = kind >= 0 ? m_plan.entry(m_focusEntry).index : -1;
    m_plan.replan();
    computeTops();
    if (kind == static_cast<int>(GridEntryKind::Record))
        m_focusEntry = shownEntryOfRow(index);
    else if (kind == static_cast<int>(GridEntryKind::GroupRow))
        m_focusEntry = shownEntryOfGroup(index);
    else
        m_focusEntry = nextFocusable(-1, 1);
    // The anchor is reset to the new focus, so the next Shift range starts there.
    m_anchorEntry = m_focusEntry;
    updateScrollBars();
    m_editing->place();
    viewport()->update();
}

void BandedGridView::relayout()
{
    if (m_columns)
        m_geometry.build(*m_columns);
    computeTops();
    updateScrollBars();
    m_editing->place();
    viewport()->update();
}

int BandedGridView::shownEntryOfRow(int row) const
{
    const int e = m_plan.entryOfRow(row);
    // With no grouping levels, a row that has no entry stays at -1.
    if (e >= 0 || m_plan.levelCount() == 0)
        return e;
    // A row hidden in a collapsed group is shown through its deepest-level group, or through that
    // group's nearest shown ancestor.
    return shownEntryOfGroup(m_plan.groupOfRow(row, m_plan.levelCount() - 1));
}

int BandedGridView::shownEntryOfGroup(int group) const
{
    // The walk climbs through parents until it finds an entry or g drops below 0.
    for (int g = group; g >= 0; g = m_plan.groups()[g].parent) {
        const int e = m_plan.entryOfGroup(g);
        if (e >= 0)
            return e;
    }
    return -1;
}

void BandedGridView::setGridFooterShown(bool on)
{
    m_plan.setGridFooterShown(on);
    replan();
}

void BandedGridView::setGroupFootersShown(int level, bool on)
{
    m_plan.setGroupFootersShown(level, on);
    replan();
}

bool BandedGridView::gridFooterPinned() const
{
    // The grid footer counts as pinned only when it is the plan's last entry. It is then kept out
    // of the scrolling part.
    return m_plan.entryCount() > 0 && m_plan.entry(m_plan.entryCount() - 1).kind == GridEntryKind::GridFooter;
}

void BandedGridView::computeTops()
{
    // m_tops gets one extra slot for the total height. For example, with heights of 22 for a group
    // row, 20 for a record and 24 for a footer, the entries GroupRow, Record, Record, GroupFooter
    // give tops 0, 22, 42, 62 and an end of 86.
    m_scrollCount = m_plan.entryCount() - (gridFooterPinned() ? 1 : 0);
    m_tops.resize(m_scrollCount + 1);
    const int record = recordHeight();
    const int group = groupRowHeight();
    const int footer = footerHeight();
    int y = 0;
    for (int e = 0; e < m_scrollCount; ++e) {
        m_tops[e] = y;
        switch (m_plan.entry(e).kind) {
        case GridEntryKind::Record:
            y += record;
            break;
        case GridEntryKind::GroupRow:
            y += group;
            break;
        case GridEntryKind::GroupFooter:
        case GridEntryKind::GridFooter:
            y += footer;
            break;
        }
    }
    m_tops[m_scrollCount] = y;
}

void BandedGridView::updateScrollBars()
{
    const int contentHeight = std::max(0, contentArea().height());
    // The largest scroll value is the total height minus the visible height, clamped to 0 so that
    // short content does not scroll.
    verticalScrollBar()->setRange(0, std::max(0, m_tops.empty() ? 0 : m_tops.back() - contentHeight));
    verticalScrollBar()->setPageStep(contentHeight);
    verticalScrollBar()->setSingleStep(lineHeight());
    // The scrollable width includes the row indicator column.
    const int width = kIndicatorWidth + m_geometry.totalWidth();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

// ---- sizes and coordinates ---------------------------------------------------------------

void BandedGridView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void BandedGridView::setColumnHeaderHeight(int pixels)
{
    m_headerLine = pixels;
    relayout();
}

int BandedGridView::lineHeight() const
{
    return fontMetrics().height() + 4;
}

int BandedGridView::columnHeaderLineHeight() const
{
    // A header line height of 0 or less means the height is taken from the font.
    return m_headerLine > 0 ? m_headerLine : fontMetrics().height() + 6;
}

int BandedGridView::bandHeaderHeight() const
{
    return fontMetrics().height() + 6;
}

int BandedGridView::headerHeight() const
{
    // The band header line is added to one column header line for each line of the geometry.
    return bandHeaderHeight() + columnHeaderLineHeight() * m_geometry.lines();
}

int BandedGridView::entryHeight(int entry) const
{
    switch (m_plan.entry(entry).kind) {
    case GridEntryKind::Record:
        return recordHeight();
    case GridEntryKind::GroupRow:
        return groupRowHeight();
    case GridEntryKind::GroupFooter:
    case GridEntryKind::GridFooter:
        break;
    }
    // Footer kinds leave the switch and share footerHeight with any kind not listed.
    return footerHeight();
}

QRect BandedGridView::contentArea() const
{
    const int top = headerHeight();
    // The content area lies between the header and the pinned footer. Its height is clamped to 0
    // when the viewport is too small.
    const int bottom = viewport()->height() - (gridFooterPinned() ? footerHeight() : 0);
    return QRect(0, top, viewport()->width(), std::max(0, bottom - top));
}

int BandedGridView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int BandedGridView::entryTop(int entry) const
{
    // Entries past the scrolling part, that is the pinned footer, sit directly under the content
    // area.
    if (entry >= m_scrollCount)
        return contentArea().bottom() + 1;
    // Viewport y is the header height plus the content y minus the vertical scroll value.
    return headerHeight() + m_tops[entry] - verticalScrollBar()->value();
}

int BandedGridView::entryAtY(int contentY) const
{
    if (m_scrollCount == 0 || contentY < 0 || contentY >= m_tops.back())
        return -1;
    // upper_bound finds the first top greater than y, and the entry before it holds y. With tops
    // 0, 22, 42, 62, 86, a y of 30 stops at 42 (index 2) and gives entry 1.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.begin() + m_scrollCount, contentY);
    return static_cast<int>(it - m_tops.begin()) - 1;
}

int BandedGridView::topEntry() const
{
    return entryAtY(verticalScrollBar()->value());
}

void BandedGridView::setTopEntry(int entry)
{
    // This scrolls so that the entry starts at the top of the content area. Out-of-range entries
    // are ignored.
    if (entry >= 0 && entry < m_scrollCount)
        verticalScrollBar()->setValue(m_tops[entry]);
}

QRect BandedGridView::cellRect(int entry, int column) const
{
    const int cell = m_geometry.cellOfColumn(column);
    // A hidden column or an invalid entry gives an empty rect. Group rows have no cells, so r
    // stays empty for them.
    if (cell < 0 || entry < 0 || entry >= m_plan.entryCount())
        return QRect();
    const GridEntryKind kind = m_plan.entry(entry).kind;
    QRect r;
    if (kind == GridEntryKind::Record)
        r = m_geometry.cellRect(cell, entryTop(entry), recordHeight(), m_geometry.lines());
    else if (kind == GridEntryKind::GroupFooter || kind == GridEntryKind::GridFooter)
        r = m_geometry.cellRect(cell, entryTop(entry), footerHeight(), m_geometry.footerLines());
    // Geometry works in content x, so the rect is shifted right by the indicator width and left by
    // the horizontal scroll.
    return r.translated(kIndicatorWidth - horizontalOffset(), 0);
}

GridHit BandedGridView::hitTest(const QPoint& pos) const
{
    GridHit hit;
    if (!m_columns || !source())
        return hit;
    // cx is the content x, which scrolls with the columns.
    const int cx = pos.x() - kIndicatorWidth + horizontalOffset();
    if (pos.y() < headerHeight()) {
        if (pos.x() < kIndicatorWidth)
            return hit;
        if (pos.y() < bandHeaderHeight()) {
            const int b = m_geometry.bandAt(cx);
            if (b >= 0) {
                hit.area = GridHit::BandHeader;
                hit.band = m_geometry.bands()[b].band;
            }
            return hit;
        }
        const int y = pos.y() - bandHeaderHeight();
        const int height = headerHeight() - bandHeaderHeight();
        // The cell is found first but used only if no edge matches, so edges take priority over
        // header cells.
        const int cell = m_geometry.cellAt(cx, y, height, m_geometry.lines());
        // An edge between two columns resizes the one on its left.
        for (int i = 0; i < static_cast<int>(m_geometry.cells().size()); ++i) {
            const BandedGridGeometry::Cell& c = m_geometry.cells()[i];
            const QRect r = m_geometry.cellRect(i, 0, height, m_geometry.lines());
            if (c.width > 0 && y >= r.top() && y <= r.bottom() &&
                std::abs(cx - (c.x + c.width)) <= kEdgeGrip) {
                hit.area = GridHit::ColumnEdge;
                hit.column = c.column;
                hit.band = m_columns->column(c.column).place.band;
                return hit;
            }
        }
        if (cell >= 0) {
            hit.area = GridHit::ColumnHeader;
            hit.column = m_geometry.cells()[cell].column;
            hit.band = m_columns->column(hit.column).place.band;
        }
        return hit;
    }
    int entry = -1;
    int top = 0;
    const QRect content = contentArea();
    // Below the content area only the pinned footer can be hit.
    if (pos.y() > content.bottom()) {
        if (!gridFooterPinned())
            return hit;
        entry = m_plan.entryCount() - 1;
        top = content.bottom() + 1;
    } else {
        // entryAtY expects content y, so the header is taken off and the scroll value added.
        entry = entryAtY(pos.y() - headerHeight() + verticalScrollBar()->value());
        if (entry < 0)
            return hit;
        top = entryTop(entry);
    }
    const GridPlanEntry& e = m_plan.entry(entry);
    hit.entry = entry;
    // Only records set a row. Group rows and footers leave it at its default.
    if (e.kind == GridEntryKind::Record)
        hit.row = e.index;
    if (pos.x() < kIndicatorWidth) {
        hit.area = GridHit::Indicator;
        return hit;
    }
    const int y = pos.y() - top;
    switch (e.kind) {
    case GridEntryKind::Record: {
        hit.area = GridHit::Record;
        const int cell = m_geometry.cellAt(cx, y, recordHeight(), m_geometry.lines());
        hit.column = cell >= 0 ? m_geometry.cells()[cell].column : -1;
        break;
    }
    case GridEntryKind::GroupRow: {
        const int buttonLeft = e.level * kLevelIndent + 3;
        // The expand button starts 3 pixels past the level's indent and counts from 2 pixels left
        // of that to 11 pixels right of it. At level 1 that covers kLevelIndent + 1 to
        // kLevelIndent + 14 in content x.
        hit.area = cx >= buttonLeft - 2 && cx <= buttonLeft + 11 ? GridHit::GroupButton : GridHit::GroupRow;
        break;
    }
    case GridEntryKind::GroupFooter:
    case GridEntryKind::GridFooter: {
        hit.area = GridHit::Footer;
        const int cell = m_geometry.cellAt(cx, y, footerHeight(), m_geometry.footerLines());
        hit.column = cell >= 0 ? m_geometry.cells()[cell].column : -1;
        break;
    }
    }
    return hit;
}

// ---- focus and selection -------------------------------------------------------------------

bool BandedGridView::isFocusable(int entry) const
{
    if (entry < 0 || entry >= m_plan.entryCount())
        return false;
    const GridEntryKind k = m_plan.entry(entry).kind;
    // Only records and group rows take focus, never footers.
    return k == GridEntryKind::Record || k == GridEntryKind::GroupRow;
}

int BandedGridView::nextFocusable(int entry, int step) const
{
    // The scan starts one step away, so an entry of -1 with a step of 1 finds the first focusable
    // entry.
    for (int e = entry + step; e >= 0 && e < m_plan.entryCount(); e += step) {
        if (isFocusable(e))
            return e;
    }
    return -1;
}

std::vector<int> BandedGridView::navigableColumns() const
{
    std::vector<int> out;
    if (!m_columns)
        return out;
    for (const BandedGridGeometry::Cell& c : m_geometry.cells()) {
        // Zero-width cells and non-focusable columns are skipped, and the rest keep the order of
        // the geometry cells.
        if (c.width > 0 && m_columns->column(c.column).focusable)
            out.push_back(c.column);
    }
    return out;
}

int BandedGridView::focusedRow() const
{
    if (m_focusEntry < 0 || m_focusEntry >= m_plan.entryCount())
        return -1;
    const GridPlanEntry& e = m_plan.entry(m_focusEntry);
    return e.kind == GridEntryKind::Record ? e.index : -1;
}

qint64 BandedGridView::focusedKey() const
{
    const int row = focusedRow();
    // Without a focused record the key is -1.
    return row >= 0 ? source()->rowKey(row) : -1;
}

void BandedGridView::setFocusedEntry(int entry, bool select)
{
    // A Control move leaves both the selection and the anchor untouched.
    moveFocus(entry, select ? Qt::NoModifier : Qt::ControlModifier);
}

void BandedGridView::setFocusedColumn(int column)
{
    if (column == m_focusColumn)
        return;
    // A failed commit blocks the move and keeps the edit open.
    if (m_editing->isActive() && !commitEditing())
        return;
    m_focusColumn = column;
    m_keyboard->clearSearch();
    makeFocusedVisible();
    viewport()->update();
}

void BandedGridView::moveFocus(int entry, Qt::KeyboardModifiers modifiers)
{
    if (!isFocusable(entry))
        return;
    if (m_editing->isActive() && !commitEditing())
        return;
    const int oldRow = focusedRow();
    m_focusEntry = entry;
    // With Shift, the selection is replaced by every record from the anchor to the new focus,
    // inclusive. For example, anchor 3 and entry 7 cover entries 3 to 7, skipping the group rows
    // among them. The anchor itself stays put.
    if (modifiers & Qt::ShiftModifier && isFocusable(m_anchorEntry)) {
        clearSelection();
        const int from = std::min(m_anchorEntry, entry);
        const int to = std::max(m_anchorEntry, entry);
        for (int e = from; e <= to; ++e) {
            if (m_plan.entry(e).kind == GridEntryKind::Record)
                selectRow(m_plan.entry(e).index);
        }
    } else if (!(modifiers & Qt::ControlModifier)) {
        clearSelection();
        if (focusedRow() >= 0)
            selectRow(focusedRow());
        m_anchorEntry = entry;
    }
    m_keyboard->clearSearch();
    makeFocusedVisible();
    viewport()->update();
    // The hook fires only when the focused row changes, so a move from one group row to another
    // (-1 to -1) does not call it.
    if (focusedRow() != oldRow && m_hooks.focusedRowChanged)
        m_hooks.focusedRowChanged(focusedRow());
}

bool BandedGridView::moveColumnFocus(int step, bool wrapRows)
{
    const std::vector<int> cols = navigableColumns();
    if (cols.empty())
        return false;
    const auto it = std::find(cols.begin(), cols.end(), m_focusColumn);
    const int index = it == cols.end() ? -1 : static_cast<int>(it - cols.begin());
    const bool onRecord = focusedRow() >= 0;
    const int next = index + step;
    // Inside a record, the step moves through the navigable columns. For example, with columns 0,
    // 2, 5, a focus on 5 and a step of +1 give next = 3, which is out of range, so focus wraps to
    // the next entry at column 0.
    if (onRecord && next >= 0 && next < static_cast<int>(cols.size())) {
        setFocusedColumn(cols[next]);
        return true;
    }
    // Returns false without wrapping, so the caller can treat the key in its own way.
    if (!wrapRows)
        return false;
    const int entry = nextFocusable(m_focusEntry, step);
    if (entry < 0)
        return false;
    moveFocus(entry, Qt::NoModifier);
    setFocusedColumn(step > 0 ? cols.front() : cols.back());
    return true;
}

void BandedGridView::makeEntryVisible(int entry)
{
    // The pinned footer and invalid entries are never scrolled to.
    if (entry < 0 || entry >= m_scrollCount)
        return;
    const int height = contentArea().height();
    const int top = m_tops[entry];
    const int bottom = top + entryHeight(entry);
    QScrollBar* v = verticalScrollBar();
    // An entry above the view is aligned to the top. One below is brought in by its bottom, with
    // the scroll rounded to an entry start, but never past the entry's own top.
    if (top < v->value())
        v->setValue(top);
    else if (bottom > v->value() + height)
        v->setValue(std::min(top, wholeEntryAtOrBelow(bottom - height)));
}

int BandedGridView::wholeEntryAtOrBelow(int contentY) const
{
    // Scrolling down stops where an entry begins, so the top line is never cut in half.
    const auto end = m_tops.begin() + m_scrollCount;
    // lower_bound finds the first top at or above y. If y is past every start, y itself is used.
    const auto it = std::lower_bound(m_tops.begin(), end, contentY);
    return it == end ? contentY : *it;
}

void BandedGridView::makeFocusedVisible()
{
    makeEntryVisible(m_focusEntry);
    const int cell = m_geometry.cellOfColumn(m_focusColumn);
    // Horizontal scrolling applies only to a focused record whose column is laid out.
    if (cell < 0 || focusedRow() < 0)
        return;
    const BandedGridGeometry::Cell& c = m_geometry.cells()[cell];
    // The visible width leaves out the indicator. A cell wider than the view is aligned by its
    // left edge.
    const int visible = viewport()->width() - kIndicatorWidth;
    QScrollBar* h = horizontalScrollBar();
    if (c.x < h->value())
        h->setValue(c.x);
    else if (c.x + c.width > h->value() + visible)
        h->setValue(std::min(c.x, c.x + c.width - visible));
}

bool BandedGridView::locateKey(qint64 key)
{
    const int row = source() ? source()->rowOfKey(key) : -1;
    if (row < 0)
        return false;
    // The row's ancestors are expanded and the plan is rebuilt before focusing, so the row has its
    // own entry.
    m_plan.expandParentsOf(row);
    replan();
    moveFocus(m_plan.entryOfRow(row), Qt::NoModifier);
    return true;
}

void BandedGridView::expandAll()
{
    m_plan.expandAll();
    replan();
}

void BandedGridView::setGroupExpanded(int group, bool on, bool recursive)
{
    // An explicit stack visits the group and, if recursive, all of its descendants. There is only
    // one replan, at the end.
    std::vector<int> todo{group};
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        m_plan.setExpanded(g, on);
        if (recursive)
            todo.insert(todo.end(), m_plan.groups()[g].children.begin(), m_plan.groups()[g].children.end());
    }
    replan();
}

std::vector<int> BandedGridView::selectedRows() const
{
    return m_selection.rows(m_plan);
}

std::vector<qint64> BandedGridView::selectedKeys() const
{
    std::vector<qint64> out;
    for (int row : selectedRows())
        out.push_back(source()->rowKey(row));
    return out;
}

void BandedGridView::clearSelection()
{
    // The view repaints only when the selection reports that it changed.
    if (m_selection.clear())
        viewport()->update();
}

void BandedGridView::selectRow(int row, bool on)
{
    if (m_selection.select(row, on))
        viewport()->update();
}

// ---- editing -----------------------------------------------------------------------------------

bool BandedGridView::canEditCell(int row, int column) const
{
    if (!m_editable || row < 0 || column < 0 || !m_columns)
        return false;
    const GridColumn& col = m_columns->column(column);
    if (col.editor == GridEditorKind::None || col.readOnly || !col.focusable || col.field < 0)
        return false;
    // Without a canEdit hook, every cell that passes the column checks is editable.
    return !m_hooks.canEdit || m_hooks.canEdit(row, column);
}

bool BandedGridView::startEditing(const QString& typed)
{
    const int row = focusedRow();
    if (m_editing->isActive() || !canEditCell(row, m_focusColumn))
        return false;
    // Checkbox cells open no editor and are toggled at once.
    if (m_columns->column(m_focusColumn).editor == GridEditorKind::CheckBox)
        return toggleCheckBox(row, m_focusColumn);
    makeFocusedVisible();
    return m_editing->start(row, m_focusColumn, typed);
}

bool BandedGridView::toggleCheckBox(int row, int column)
{
    if (!canEditCell(row, column))
        return false;
    // A nonzero number counts as checked, and commitEdit receives the opposite bool. Without that
    // hook the toggle reports success.
    const bool on = source()->number(row, m_columns->column(column).field) != 0;
    const bool done = !m_hooks.commitEdit || m_hooks.commitEdit(row, column, QVariant(!on));
    viewport()->update();
    return done;
}

bool BandedGridView::commitEditing()
{
    return m_editing->commit();
}

void BandedGridView::cancelEditing()
{
    m_editing->cancel();
}

bool BandedGridView::isEditing() const
{
    // m_editing is checked for null because the destructor resets it.
    return m_editing && m_editing->isActive();
}

QWidget* BandedGridView::editor() const
{
    return m_editing->editor();
}

// ---- events --------------------------------------------------------------------------------------

void BandedGridView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    // While a header column is being dragged, a red line marks the drop position across the
    // header, drawn over the finished frame.
    BandedGridPainter(*this, p).paint(event->region());
    if (m_header->isMoving()) {
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(m_header->dragPos().x(), 0, m_header->dragPos().x(), headerHeight());
    }
}

void BandedGridView::resizeEvent(QResizeEvent* event)
{
    // The base class runs first so that the viewport already has its new size when the ranges are
    // computed.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    m_editing->place();
}

// The deltas are ignored: the whole viewport is repainted and the editor moves to follow.
void BandedGridView::scrollContentsBy(int, int)
{
    m_editing->place();
    viewport()->update();
}

void BandedGridView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void BandedGridView::keyPressEvent(QKeyEvent* event)
{
    m_keyboard->keyPress(event);
}

void BandedGridView::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken first so that later keys reach the grid.
    setFocus(Qt::MouseFocusReason);
    const GridHit hit = hitTest(event->pos());
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (event->button() == Qt::LeftButton) {
        // The header gets the press first. If it takes the press, nothing else happens, not even
        // the cellClick hook.
        if (m_header->press(hit, event->pos()))
            return;
        switch (hit.area) {
        case GridHit::GroupButton:
            moveFocus(hit.entry, Qt::NoModifier);
            setGroupExpanded(m_plan.entry(hit.entry).index,
                             !m_plan.isExpanded(m_plan.entry(hit.entry).index));
            break;
        case GridHit::GroupRow:
        case GridHit::Record:
        case GridHit::Indicator: {
            // This is recorded before moveFocus changes focus. A click on the already focused
            // cell, or any click while incremental search is active, starts EditOnClick editing.
            const bool wasFocusedCell = hit.entry == m_focusEntry && hit.column == m_focusColumn;
            // A failed commit drops the whole click, including the hook.
            if (m_editing->isActive() && !commitEditing())
                return;
            moveFocus(hit.entry, mods);
            // Control-click toggles the row's selection and makes it the new anchor.
            if (hit.row >= 0 && (mods & Qt::ControlModifier)) {
                selectRow(hit.row, !isRowSelected(hit.row));
                m_anchorEntry = hit.entry;
            }
            if (hit.column >= 0 && m_columns->column(hit.column).focusable)
                setFocusedColumn(hit.column);
            // Shift and Control clicks only select. A checkbox toggles on the first plain click.
            if (hit.area == GridHit::Record && hit.column >= 0 &&
                !(mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
                if (m_columns->column(hit.column).editor == GridEditorKind::CheckBox)
                    toggleCheckBox(hit.row, hit.column);
                else if ((m_triggers & EditOnClick) && (wasFocusedCell || m_incrementalSearch))
                    startEditing();
            }
            break;
        }
        default:
            break;
        }
    } else if (event->button() == Qt::RightButton && hit.entry >= 0 && isFocusable(hit.entry)) {
        // A right click on an unselected row or on a group row makes it the only selection. On a
        // row that is already selected, focus moves and the selection is kept.
        if (hit.row < 0 || !isRowSelected(hit.row))
            moveFocus(hit.entry, Qt::NoModifier);
        else
            moveFocus(hit.entry, Qt::ControlModifier);
    }
    // Every press that hits something reaches the hook, unless the view returned earlier.
    if (m_hooks.cellClick && hit.area != GridHit::Nothing)
        m_hooks.cellClick(hit, event->button(), mods);
}

void BandedGridView::mouseMoveEvent(QMouseEvent* event)
{
    // While the header is dragging, movement goes only to it and the cursor is left as it is.
    if (m_header->move(event->pos()))
        return;
    const GridHit hit = hitTest(event->pos());
    viewport()->setCursor(hit.area == GridHit::ColumnEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (m_hooks.hover)
        m_hooks.hover(hit, event->pos());
}

void BandedGridView::mouseReleaseEvent(QMouseEvent* event)
{
    m_header->release(event->pos());
}

void BandedGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const GridHit hit = hitTest(event->pos());
    if (event->button() != Qt::LeftButton)
        return;
    // Anything else is handled as another press, so a double click on a group button or a checkbox
    // toggles it a second time.
    if (hit.area == GridHit::GroupRow) {
        const int g = m_plan.entry(hit.entry).index;
        setGroupExpanded(g, !m_plan.isExpanded(g));
    } else if (hit.area == GridHit::Record && (m_triggers & EditOnDoubleClick) && hit.column >= 0 &&
               m_columns->column(hit.column).editor != GridEditorKind::CheckBox) {
        startEditing();
    } else {
        mousePressEvent(event);
    }
}

void BandedGridView::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->pos().y() < headerHeight()) {
        m_header->showMenu(event->globalPos());
        return;
    }
    if (m_hooks.contextMenu)
        m_hooks.contextMenu(hitTest(event->pos()), event->globalPos());
}

bool BandedGridView::viewportEvent(QEvent* event)
{
    // Only tooltip events are handled here. All others go to the base class.
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    // Cell hints: the whole text of a cell too narrow to show it.
    auto* help = static_cast<QHelpEvent*>(event);
    const GridHit hit = hitTest(help->pos());
    if (hit.area == GridHit::Record && hit.column >= 0) {
        const GridColumn& col = m_columns->column(hit.column);
        // The hint shows the text as it is displayed, after the displayText hook.
        QString text = GridText::cell(*source(), hit.row, col);
        if (m_hooks.displayText)
            text = m_hooks.displayText(hit.row, hit.column, text);
        const QRect r = cellRect(hit.entry, hit.column);
        // A hint appears only when the text is wider than the cell minus 4 pixels. Passing the
        // cell rect hides the hint once the mouse leaves the cell.
        if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > r.width() - 4) {
            QToolTip::showText(help->globalPos(), text, viewport(), r);
            return true;
        }
    }
    // Any other tooltip is hidden, and returning true keeps the base class from showing its own.
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace jov
