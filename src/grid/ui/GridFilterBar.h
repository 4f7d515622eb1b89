#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace jov {

class GridFilter;

// The bar under the grid while a column filter is set: the filter as readable text, a check
// box that switches it off and on, and a button that clears it.
class GridFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit GridFilterBar(QWidget* parent = nullptr);

    void show(const GridFilter& filter); // hidden when the filter has no conditions
    QCheckBox* activeBox() const { return m_active; }
    QToolButton* clearButton() const { return m_clear; }
    QString text() const;

signals:
    void activeToggled(bool on);
    void clearClicked();

private:
    QCheckBox* m_active;
    QLabel* m_text;
    QToolButton* m_clear;
};

} // namespace jov
