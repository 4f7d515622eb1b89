#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace jov {

class BandedGridView;

// The in-place editor of one cell: made by the view's editor factory, laid over the cell,
// committed through the owner's hook (Enter, Tab, leaving it) or dropped (Escape).
class BandedGridEditing : public QObject
{
    Q_OBJECT
public:
    explicit BandedGridEditing(BandedGridView* view);
    ~BandedGridEditing() override;

    bool start(int row, int column, const QString& typed);
    // Hands the value to the owner; false (the owner refused it) keeps the editor open.
    bool commit();
    void cancel();
    bool isActive() const { return !m_editor.isNull(); }
    bool isCommitting() const { return m_committing; }
    QWidget* editor() const { return m_editor; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    void place(); // over its cell, or hidden while the cell is out of view

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(bool committed);
    void focusChanged(QWidget* old, QWidget* now);
    bool owns(const QWidget* w) const;

    BandedGridView* m_view;
    QPointer<QWidget> m_editor;
    int m_row = -1;
    int m_column = -1;
    bool m_committing = false;
};

} // namespace jov
