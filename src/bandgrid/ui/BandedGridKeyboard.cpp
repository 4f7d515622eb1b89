/*
 * Handles the view's keys, reading and changing its focus, plan and columns directly. keyPress
 * offers each key to the owner's hook first, then handles the editing, group-row, check-box and
 * Escape keys, then passes moving keys to navigate. Anything left that is printable text either
 * searches incrementally or opens an editor with the typed text. search keeps a typed prefix that
 * a pause resets, and moves the focus to the next record whose shown text starts with it.
 */
#include "bandgrid/ui/BandedGridKeyboard.h"

#include "bandgrid/GridText.h"
#include "bandgrid/ui/BandedGridView.h"

#include <QKeyEvent>

namespace jov {

namespace {
constexpr qint64 kSearchPauseMs = 1500; // a pause this long starts a new search
} // namespace

bool BandedGridKeyboard::onGroupRow() const
{
    const GridLayoutPlan& plan = m_view.m_plan;
    const int e = m_view.m_focusEntry;
    // A focus entry of -1 or past the end of the plan reads as not being on a group row.
    return e >= 0 && e < plan.entryCount() && plan.entry(e).kind == GridEntryKind::GroupRow;
}

bool BandedGridKeyboard::navigate(QKeyEvent* event)
{
    BandedGridView& v = m_view;
    const GridLayoutPlan& plan = v.m_plan;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const Qt::KeyboardModifiers extend = mods & Qt::ShiftModifier;
    // A page is as many records as fit in the content area, at least one: a 400-pixel area with
    // 22-pixel records gives 18.
    const int page = std::max(1, v.contentArea().height() / std::max(1, v.recordHeight()));
    // This steps one focusable entry at a time and stops at the first end reached, so PageDown
    // near the bottom lands on the last focusable entry instead of doing nothing.
    auto stepEntries = [&](int steps) {
        int e = v.m_focusEntry;
        for (int i = 0; i < std::abs(steps); ++i) {
            const int n = v.nextFocusable(e, steps > 0 ? 1 : -1);
            if (n < 0)
                break;
            e = n;
        }
        v.moveFocus(e, extend);
    };
    switch (event->key()) {
    case Qt::Key_Up:
        stepEntries(-1);
        return true;
    case Qt::Key_Down:
        stepEntries(1);
        return true;
    case Qt::Key_PageUp:
        stepEntries(-page);
        return true;
    case Qt::Key_PageDown:
        stepEntries(page);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        if (mods & Qt::ControlModifier) {
            // Starting just outside either end of the plan, nextFocusable gives the first or the
            // last focusable entry.
            v.moveFocus(home ? v.nextFocusable(-1, 1) : v.nextFocusable(plan.entryCount(), -1), extend);
        } else {
            // Without Ctrl, Home and End stay in the row and go to its first or last navigable
            // column.
            const std::vector<int> cols = v.navigableColumns();
            if (!cols.empty())
                v.setFocusedColumn(home ? cols.front() : cols.back());
        }
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool right = event->key() == Qt::Key_Right;
        if (onGroupRow()) {
            const int g = plan.entry(v.m_focusEntry).index;
            // Right opens a closed group and Left closes an open one. Left on a group that is
            // already closed moves to its parent's row, and Right on an open group does nothing.
            if (right != plan.isExpanded(g))
                v.setGroupExpanded(g, right);
            else if (!right && plan.groups()[g].parent >= 0)
                v.moveFocus(plan.entryOfGroup(plan.groups()[g].parent), Qt::NoModifier);
            return true;
        }
        v.moveColumnFocus(right ? 1 : -1, false);
        return true;
    }
    // Return and Enter get here only when keyPress found no group row and started no editor.
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        v.moveColumnFocus(1, true);
        return true;
    case Qt::Key_Backtab:
        v.moveColumnFocus(-1, true);
        return true;
    default:
        break;
    }
    return false;
}

void BandedGridKeyboard::keyPress(QKeyEvent* event)
{
    BandedGridView& v = m_view;
    // The owner's hook sees every key first; returning true stops the grid from acting on it.
    if (v.m_hooks.keyPress && v.m_hooks.keyPress(event))
        return;
    const GridLayoutPlan& plan = v.m_plan;
    switch (event->key()) {
    case Qt::Key_F2:
        if (v.m_triggers & BandedGridView::EditOnF2)
            v.startEditing();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onGroupRow()) {
            const int g = plan.entry(v.m_focusEntry).index;
            v.setGroupExpanded(g, !plan.isExpanded(g));
            return;
        }
        // When Enter editing is off or no editor starts, Enter falls through to navigate and moves
        // to the next column.
        if ((v.m_triggers & BandedGridView::EditOnEnter) && v.startEditing())
            return;
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (onGroupRow()) {
            v.setGroupExpanded(plan.entry(v.m_focusEntry).index, event->key() == Qt::Key_Plus);
            return;
        }
        break;
    case Qt::Key_Space:
        // Space toggles only in a check-box column. Elsewhere it falls through and, being
        // printable, searches or starts an editor.
        if (v.m_focusColumn >= 0 && v.m_columns->column(v.m_focusColumn).editor == GridEditorKind::CheckBox) {
            v.toggleCheckBox(v.focusedRow(), v.m_focusColumn);
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape only drops the search prefix.
        m_search.clear();
        return;
    default:
        break;
    }
    if (navigate(event))
        return;
    const QString text = event->text();
    // Only printable text typed without Ctrl or Alt counts as typing. Other keys are ignored so
    // they go on to the parent widget.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (v.m_incrementalSearch)
            search(text);
        else if (v.m_triggers & BandedGridView::EditOnTyping)
            v.startEditing(text);
        return;
    }
    event->ignore();
}

void BandedGridKeyboard::search(const QString& text)
{
    BandedGridView& v = m_view;
    // A timer that was never started, or a pause longer than the limit, starts a new prefix. The
    // timer restarts on every key, even when no search can run.
    if (!m_typed.isValid() || m_typed.elapsed() > kSearchPauseMs)
        m_search.clear();
    m_typed.restart();
    const int column = v.m_focusColumn;
    if (column < 0 || !v.source())
        return;
    const QString wanted = m_search + text;
    const GridLayoutPlan& plan = v.m_plan;
    const GridColumn& col = v.m_columns->column(column);
    // The scan begins at the focused entry itself, so the current row stays chosen while the
    // growing prefix still matches it. It wraps round the plan once.
    const int start = std::max(0, v.m_focusEntry);
    const int count = plan.entryCount();
    for (int i = 0; i < count; ++i) {
        const int e = (start + i) % count;
        if (plan.entry(e).kind != GridEntryKind::Record)
            continue;
        const int row = plan.entry(e).index;
        // The match uses the text as shown: the column's text, passed through the owner's
        // displayText, compared without case.
        QString shown = GridText::cell(*v.source(), row, col);
        if (v.m_hooks.displayText)
            shown = v.m_hooks.displayText(row, column, shown);
        if (shown.startsWith(wanted, Qt::CaseInsensitive)) {
            v.moveFocus(e, Qt::NoModifier);
            // The focused column is set back to the searched one after the move.
            v.m_focusColumn = column;
            m_search = wanted;
            return;
        }
    }
    m_search = wanted; // nothing found: the next key still adds to it
}

} // namespace jov
