/*
 * Provides the locations grid and its cell delegate. The grid follows a left press on a cell
 * through the mouse moves. Once the pointer passes the system drag distance, a drag starts and the
 * row under the pointer becomes m_dropRow, and paintEvent draws a line where that row would land.
 * Release emits rowDropped and Escape cancels; both end in endDrag. The delegate reads each
 * column's field name from the DatasetTableModel to decide how a cell is painted, formatted and
 * edited, and passes exceptions thrown by writes to UncaughtErrors.
 */
#include "locations/ui/BranchesGrid.h"

#include "bandgrid/GridStyle.h"
#include "base/UncaughtErrors.h"
#include "db/DatasetTableModel.h"
#include "locations/BranchesList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace jov {

BranchesGrid::BranchesGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void BranchesGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Editors are direct children of the viewport. The walk climbs from the focused widget, which
    // may sit inside an editor, up to that child. Nothing is done when focus is outside the view.
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void BranchesGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class handles selection first. The press is recorded only for a left press on a
    // valid cell outside editing, so m_pressRow stays -1 otherwise.
    QTableView::mousePressEvent(event);
    m_pressRow = -1;
    if (event->button() == Qt::LeftButton && state() != QAbstractItemView::EditingState) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            m_pressRow = index.row();
            m_pressPos = event->position().toPoint();
        }
    }
}

void BranchesGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Without a recorded press, or with the left button up, the base behaviour applies.
    if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Nothing happens until the pointer has moved the start distance in Manhattan length. Once
    // m_dragging is set, that threshold no longer applies.
    if (!m_dragging && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    const QModelIndex over = indexAt(pos);
    // Neither the pressed row itself nor empty space is a target: -1 shows the forbidden cursor
    // and draws no line.
    const int row = over.isValid() && over.row() != m_pressRow ? over.row() : -1;
    viewport()->setCursor(row >= 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    if (row != m_dropRow) {
        m_dropRow = row;
        viewport()->update();
    }
}

void BranchesGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        m_pressRow = -1;
        QTableView::mouseReleaseEvent(event);
        return;
    }
    // Both values are read before endDrag resets them to -1.
    const int from = m_pressRow;
    const int to = m_dropRow;
    endDrag();
    // A release over no target ends the drag without a signal.
    if (from >= 0 && to >= 0)
        Q_EMIT rowDropped(from, to);
}

void BranchesGrid::endDrag()
{
    m_dragging = false;
    m_pressRow = -1;
    m_dropRow = -1;
    viewport()->unsetCursor();
    viewport()->update();
}

void BranchesGrid::keyPressEvent(QKeyEvent* event)
{
    if (state() != QAbstractItemView::EditingState) {
        // Handled before the base class, because the AnyKeyPressed trigger would otherwise open an
        // editor with the "+" typed into it.
        if (event->key() == Qt::Key_Plus) {
            Q_EMIT insertAfterKey();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Enter moves to the next cell instead of starting an edit. At the end of the grid
            // moveCursor may return an invalid index, and then the current cell stays.
            const QModelIndex next = moveCursor(QAbstractItemView::MoveNext, event->modifiers());
            if (next.isValid())
                setCurrentIndex(next);
            return;
        }
        // Escape cancels only a drag; in every other case the base class handles it.
        if (event->key() == Qt::Key_Escape && m_dragging) {
            endDrag();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void BranchesGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_dropRow < 0 || m_pressRow < 0)
        return;
    // The line shows where the dragged row will land: below the target when it moves down.
    const int y = m_dropRow > m_pressRow ? rowViewportPosition(m_dropRow) + rowHeight(m_dropRow) - 1
                                         : rowViewportPosition(m_dropRow);
    // With row 2 dragged onto row 5, the line lies on the last pixel row of row 5; with row 2
    // dragged onto row 1, it lies at the top of row 1.
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(0, y, viewport()->width(), y);
}

// ---- cells ---------------------------------------------------------------------------------

namespace {

// Field names are compared without regard to case.
bool is(const QString& field, const char* name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

BranchesDelegate::BranchesDelegate(DatasetTableModel* model, std::function<bool(const QModelIndex&)> greyed,
                                   QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_greyed(std::move(greyed))
{
}

void BranchesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    if (is(m_model->fieldOf(index.column()), "MainColor")) {
        const QVariant v = index.data(Qt::EditRole);
        // A cell without a value is painted in BranchesList::kNewRowColour.
        const int c = v.isValid() ? v.toInt() : BranchesList::kNewRowColour;
        painter->fillRect(option.rect.adjusted(1, 1, -1, -1), QColor(gridRed(c), gridGreen(c), gridBlue(c)));
        // The base painting is skipped for this column, so focus is drawn here as a
        // highlight-coloured frame.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        return;
    }
    QStyleOptionViewItem opt(option);
    // A greyed cell gets the window background and placeholder-coloured text, then the normal
    // painting with that palette.
    if (m_greyed(index)) {
        painter->fillRect(option.rect, option.palette.color(QPalette::Window));
        opt.palette.setColor(QPalette::Text, option.palette.color(QPalette::PlaceholderText));
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

void BranchesDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString field = m_model->fieldOf(index.column());
    if (is(field, "Warehouse")) {
        option->text = option->text.trimmed();
        option->displayAlignment = Qt::AlignCenter;
    } else if (is(field, "SQLPassword") && !option->text.isEmpty()) {
        // Each character becomes one mask character, so the length shows but not the text; an
        // empty password stays empty.
        option->text = QString(option->text.size(), QChar(0x25CF));
    } else if (m_model->isBoolean(index.column())) {
        option->displayAlignment = Qt::AlignCenter;
    }
}

QWidget* BranchesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return editor;
    const QString field = m_model->fieldOf(index.column());
    if (is(field, "Warehouse")) {
        // Codes are at most five characters and are upper-cased as they are typed. The cursor is
        // put back because setText moves it to the end, and setText does not emit textEdited, so
        // the handler does not call itself.
        line->setMaxLength(5);
        QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString& text) {
            const int at = line->cursorPosition();
            line->setText(text.toUpper());
            line->setCursorPosition(at);
        });
    } else if (is(field, "SQLPassword")) {
        line->setEchoMode(QLineEdit::Password);
    }
    return editor;
}

void BranchesDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    try {
        // An exception from the model's write is reported here instead of passing through Qt's
        // event handling.
        QStyledItemDelegate::setModelData(editor, model, index);
    } catch (const std::exception& e) {
        UncaughtErrors::report(e);
    }
}

bool BranchesDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    try {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    } catch (const std::exception& e) {
        UncaughtErrors::report(e);
        // True marks the event as handled after the error.
        return true;
    }
}

} // namespace jov
