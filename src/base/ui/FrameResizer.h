#pragma once

#include <QObject>

class QWidget;

namespace jov {

// Lets a caption-less window be resized from its edges: the window keeps a thin margin
// around its content, and a press there hands the resize to the window manager.
class FrameResizer : public QObject
{
    Q_OBJECT
public:
    FrameResizer(QWidget* window, int border);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges edgesAt(const QPoint& pos) const;

    QWidget* m_window;
    int m_border;
};

} // namespace jov
