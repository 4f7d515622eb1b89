#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace jov {
class DatasetTableModel;

// The grid of the locations window: Enter moves to the next cell, "+" asks for a new row,
// and a row dragged onto another row is reported for reordering. The drag is the grid's
// own (no drag-and-drop data), so it cannot leave the grid.
class BranchesGrid : public QTableView
{
    Q_OBJECT
public:
    explicit BranchesGrid(QWidget* parent = nullptr);

    // Writes and closes an open cell editor.
    void commitOpenEditor();
    // The row a drag would drop on now; -1 when none.
    int dropRow() const { return m_dropRow; }

Q_SIGNALS:
    void rowDropped(int draggedRow, int targetRow);
    void insertAfterKey();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void endDrag();

    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_dropRow = -1;
};

// Paints the colour cell in its colour, greys the cells that are read-only for the row,
// shows codes trimmed and centred, masks the SQL password, and hands an error of a write to
// the one error handler instead of through the view.
class BranchesDelegate : public QStyledItemDelegate
{
public:
    BranchesDelegate(DatasetTableModel* model, std::function<bool(const QModelIndex&)> greyed,
                     QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    DatasetTableModel* m_model;
    std::function<bool(const QModelIndex&)> m_greyed;
};

} // namespace jov
