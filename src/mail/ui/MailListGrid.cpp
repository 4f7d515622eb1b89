/*
 * Sets up the table for single-row selection and in-place editing. commitOpenEditor lets a caller
 * write the text of a cell still being edited into the model before acting on it.
 */
#include "mail/ui/MailListGrid.h"

#include <QApplication>
#include <QHeaderView>

namespace jov {

MailListGrid::MailListGrid(QWidget* parent) : QTableView(parent)
{
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void MailListGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The focused widget may be a child of the editor. Walking up to the viewport's direct child
    // finds the editor itself, and when no such widget is found nothing is committed.
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace jov
