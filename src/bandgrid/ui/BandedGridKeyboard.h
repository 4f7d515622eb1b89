#pragma once

#include <QElapsedTimer>
#include <QString>

class QKeyEvent;

namespace jov {

class BandedGridView;

// The grid's keys: arrows, pages, Home/End and Tab/Enter move the focus (Shift extends the
// selection); Left/Right, "+" and "-" close and open group rows; F2, Enter or typing start an
// editor as the view's triggers say, or typing searches the focused column.
class BandedGridKeyboard
{
public:
    explicit BandedGridKeyboard(BandedGridView& view) : m_view(view) {}

    void keyPress(QKeyEvent* event);
    bool navigate(QKeyEvent* event); // the moving keys only; false when the key moves nothing
    void clearSearch() { m_search.clear(); }

private:
    void search(const QString& text);
    bool onGroupRow() const;

    BandedGridView& m_view;
    QString m_search;
    QElapsedTimer m_typed;
};

} // namespace jov
