#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <QWidget>

namespace jov {

// The strip that stands in for a system caption on the program's caption-less windows:
// the title, an active and an inactive look, dragging moves the window, a double click
// toggles maximised, and the window images at its right end.
class TitleStrip : public QWidget
{
    Q_OBJECT
public:
    enum Button { Minimise = 0x1, Maximise = 0x2, Close = 0x4, Refresh = 0x8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    // window: the top-level window the strip moves and reflects; compact: the smaller
    // header of a secondary window.
    TitleStrip(QWidget* window, Buttons buttons, bool compact, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // A small text shown to the right of the title (the location code, a mode).
    void setSubtitle(const QString& text);
    bool activeLook() const { return m_active; }
    QAbstractButton* button(Button which) const;

signals:
    void closeClicked();
    void refreshClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void toggleMaximised();
    void updateLook();

    QWidget* m_window;
    bool m_compact;
    QString m_title;
    QString m_subtitle;
    bool m_active = true;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QAbstractButton* m_minimise = nullptr;
    QAbstractButton* m_maximise = nullptr;
    QAbstractButton* m_close = nullptr;
    QAbstractButton* m_refresh = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TitleStrip::Buttons)

} // namespace jov
