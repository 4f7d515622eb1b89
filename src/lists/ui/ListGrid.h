#pragma once

#include <QTableView>

namespace jov {

class DatasetTableModel;

// The grid of the reference lists' windows: "+" asks for a new row, Enter (while no cell is
// being edited) and a double click report the row as chosen.
class ListGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    // The dataset row the grid's current index stands on (-1 for none), and moving there.
    int currentDataRow() const;
    void setCurrentDataRow(int row, int column = 0);

Q_SIGNALS:
    void addKey();
    void chosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace jov
