/*
 * A table view for the list windows that turns "+" into addKey, and turns Enter or a double click
 * into chosen only while the grid's edit triggers are NoEditTriggers. In an editable grid, Enter
 * and double clicks reach QTableView as usual.
 */
#include "lists/ui/ListGrid.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace jov {

ListGrid::ListGrid(QWidget* parent) : QTableView(parent)
{
    // The row height is the font height plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(true);
}

int ListGrid::currentDataRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ListGrid::setCurrentDataRow(int row, int column)
{
    // With no model or a row out of range, the call is ignored and the current index stays as it
    // was.
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    setCurrentIndex(model()->index(row, column));
    // EnsureVisible scrolls only as far as needed to bring the cell into view.
    scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
}

void ListGrid::keyPressEvent(QKeyEvent* event)
{
    // While a cell editor is open, keys go to the default handler, so "+" can be typed into a
    // cell.
    if (state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Plus) {
            emit addKey();
            return;
        }
        // Enter chooses only when there is a current row and the grid cannot be edited.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentDataRow() >= 0 &&
            editTriggers() == QAbstractItemView::NoEditTriggers) {
            emit chosen(currentDataRow());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // A double click on empty space, or in an editable grid, goes to the default handler, which
    // can start editing.
    if (index.isValid() && editTriggers() == QAbstractItemView::NoEditTriggers) {
        setCurrentIndex(index);
        emit chosen(index.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace jov
