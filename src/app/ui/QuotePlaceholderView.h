#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace jov::data {
class Dataset;
class DatasetTableModel;
} // namespace jov::data

namespace jov {

// The quotes of the open location in a plain table until the banded quote grid takes this
// place. Shows the empty text over the table while there are no rows.
class QuotePlaceholderView : public QWidget
{
    Q_OBJECT
public:
    explicit QuotePlaceholderView(data::Dataset* quotes, QWidget* parent = nullptr);

    void setEmptyText(const QString& text);
    QString emptyText() const;
    bool emptyTextVisible() const;
    QTableView* table() const { return m_table; }
    void focusGrid();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateEmptyText();

    data::DatasetTableModel* m_model;
    QTableView* m_table;
    QLabel* m_empty;
};

} // namespace jov
