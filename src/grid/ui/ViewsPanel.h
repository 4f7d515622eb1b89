#pragma once

#include "grid/SavedViews.h"

#include <QToolButton>
#include <QWidget>

#include <map>

class QGridLayout;
class QLabel;

namespace jov {

// A small view button that tells which mouse button released it and with which keys.
class ViewButton : public QToolButton
{
    Q_OBJECT
public:
    using QToolButton::QToolButton;
    // normal: the button's colour; hot: its colour under the pointer (0x00BBGGRR).
    void setColours(int normal, int hot);
    int normalColour() const { return m_normal; }
    int hotColour() const { return m_hot; }

signals:
    void released(bool right, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_normal = -1;
    int m_hot = -1;
};

// The view selection panel `pnlViews`: the "Views:" label (the save lock) and, per view, its
// label with an "S" and an "R" button, arranged for the novice or the advanced user. What the
// buttons do, their colours and hints come from the saved views.
class ViewsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ViewsPanel(SavedViews& views, QWidget* parent = nullptr);

    // Labels, arrangement, visibility, colours and hints again.
    void refresh();

    QLabel* lblViews;
    struct Row
    {
        QLabel* label = nullptr;
        ViewButton* save = nullptr;
        ViewButton* restore = nullptr;
    };
    const Row& row(SavedView view) const { return m_rows.at(view); }
    QString label(SavedView view) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();

    SavedViews& m_views;
    std::map<SavedView, Row> m_rows;
    QGridLayout* m_grid = nullptr;
    bool m_advancedArranged = false;
    bool m_arranged = false;
};

} // namespace jov
