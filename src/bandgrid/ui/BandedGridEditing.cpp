/*
 * Runs one in-place cell editor at a time over the view's viewport. start creates the editor
 * through the view's editor factory and loads the source's value into it, and place keeps it over
 * its cell. commit hands the editor's value to the owner's commitEdit hook before finish tears the
 * editor down. Keys caught by an event filter on the editor and its children trigger a commit, as
 * does focus moving elsewhere in the view's window; Escape cancels.
 */
#include "bandgrid/ui/BandedGridEditing.h"

#include "bandgrid/ui/BandedGridKeyboard.h"
#include "bandgrid/ui/BandedGridView.h"
#include "bandgrid/ui/GridEditorFactory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace jov {

BandedGridEditing::BandedGridEditing(BandedGridView* view) : QObject(view), m_view(view)
{
    // Focus changes anywhere in the application are watched, so a click outside the editor can
    // commit it.
    connect(qApp, &QApplication::focusChanged, this, &BandedGridEditing::focusChanged);
}

BandedGridEditing::~BandedGridEditing()
{
    delete m_editor;
}

bool BandedGridEditing::start(int row, int column, const QString& typed)
{
    if (isActive())
        return false;
    const GridColumn& col = m_view->columns()->column(column);
    QWidget* editor = m_view->editorFactory().create(m_view->viewport(), col);
    if (!editor)
        return false;
    m_editor = editor;
    m_row = row;
    m_column = column;
    const QVariant value = col.field >= 0 ? m_view->source()->value(row, col.field) : QVariant();
    m_view->editorFactory().setValue(editor, col, value);
    if (!typed.isEmpty())
        m_view->editorFactory().startWithText(editor, col, typed);
    editor->installEventFilter(this);
    // Children are filtered too, because keys reach the focused inner widget of a compound editor,
    // not the editor itself.
    for (QWidget* child : editor->findChildren<QWidget*>())
        child->installEventFilter(this);
    place();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    if (m_view->hooks().editStarted)
        m_view->hooks().editStarted(row, column);
    m_view->viewport()->update();
    return true;
}

void BandedGridEditing::place()
{
    if (!isActive())
        return;
    const int entry = m_view->plan().entryOfRow(m_row);
    const QRect cell = entry >= 0 ? m_view->cellRect(entry, m_column) : QRect();
    const QRect content = m_view->contentArea();
    // The editor is hidden, not ended, while its row is missing from the plan or its cell is not
    // wholly inside the content area, for example after scrolling; a later call to place shows it
    // again.
    if (cell.isEmpty() || cell.top() < content.top() || cell.bottom() > content.bottom()) {
        m_editor->hide();
        return;
    }
    QRect r = cell;
    // The editor widens to its preferred width but no wider than the viewport, grows up to twice
    // the cell's height, and then shifts left to stay inside the viewport.
    r.setWidth(std::max(cell.width(), std::min(m_editor->sizeHint().width(), m_view->viewport()->width())));
    r.setHeight(std::max(cell.height(), std::min(m_editor->minimumSizeHint().height(), 2 * cell.height())));
    if (r.right() > m_view->viewport()->width())
        r.moveRight(m_view->viewport()->width() - 1);
    m_editor->setGeometry(r);
    m_editor->show();
}

bool BandedGridEditing::commit()
{
    if (!isActive())
        return true;
    if (m_committing)
        return false;
    const GridColumn& col = m_view->columns()->column(m_column);
    const QVariant value = m_view->editorFactory().value(m_editor, col);
    // The flag blocks re-entry: a hook that moves focus would otherwise reach commit again through
    // focusChanged.
    m_committing = true;
    const bool accepted = !m_view->hooks().commitEdit || m_view->hooks().commitEdit(m_row, m_column, value);
    m_committing = false;
    // When the value is rejected, the editor stays open and takes focus back, and the caller gets
    // false.
    if (!accepted) {
        if (m_editor)
            m_editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    finish(true);
    return true;
}

void BandedGridEditing::cancel()
{
    if (isActive())
        finish(false);
}

void BandedGridEditing::finish(bool committed)
{
    QWidget* editor = m_editor;
    // The state is cleared before the editor is hidden, so the focus move caused by hiding finds
    // no edit under way.
    m_editor = nullptr;
    const int row = m_row;
    const int column = m_column;
    m_row = m_column = -1;
    if (editor) {
        editor->removeEventFilter(this);
        const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus();
        editor->hide();
        // Deleted later, because finish can run inside the editor's own key event (Escape or
        // Enter).
        editor->deleteLater();
        // Focus returns to the view only if the editor had it, so focus the user moved elsewhere
        // stays where it is.
        if (hadFocus)
            m_view->setFocus(Qt::OtherFocusReason);
    }
    if (m_view->hooks().editEnded)
        m_view->hooks().editEnded(row, column, committed);
    m_view->viewport()->update();
}

bool BandedGridEditing::owns(const QWidget* w) const
{
    return w && m_editor && (w == m_editor || m_editor->isAncestorOf(w));
}

void BandedGridEditing::focusChanged(QWidget*, QWidget* now)
{
    // Leaving the editor for anything but its own parts and pop-ups commits it.
    if (!isActive() || m_committing || !now || owns(now))
        return;
    if (now->window() != m_view->window())
        return; // a calendar or list pop-up, or another window
    commit();
}

bool BandedGridEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isActive())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The owner's hook sees each key first, and a key it returns true for goes no further.
    if (m_view->hooks().keyPress && m_view->hooks().keyPress(key))
        return true;
    // An open drop-down list takes its own keys.
    if (auto* combo = qobject_cast<QComboBox*>(m_editor.data()); combo && combo->view()->isVisible())
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!qobject_cast<QLineEdit*>(m_editor.data()))
            break; // date and time editors step their values
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // navigate receives a copy holding only the key and modifiers, made before commit tears
        // the editor down. If the owner rejects the value, the key is still consumed and the
        // editor stays open.
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
        if (commit())
            m_view->m_keyboard->navigate(&copy); // on to the next cell or row, as without the editor
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jov
