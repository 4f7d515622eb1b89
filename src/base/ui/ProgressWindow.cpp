/*
 * Manages one shared progress window that is created lazily, placed over its owner or the screen,
 * and driven line by line while long work runs. Each setter calls ensureWindow() first, or checks
 * that the window exists, so callers never need to create it themselves. close() deletes the
 * window, and the QPointer then reads null, so the next call builds a fresh one. m_aborted is set
 * only by the Abort button and is cleared only when the button is shown again.
 */
#include "base/ui/ProgressWindow.h"

#include "base/ui/TfrmProgress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace jov {

ProgressWindow::ProgressWindow()
{
    // Installs this object through setProgress; the destructor undoes that only while progress()
    // still refers to it.
    setProgress(this);
}

ProgressWindow::~ProgressWindow()
{
    if (&progress() == this)
        setProgress(nullptr);
    delete m_window.data();
}

TfrmProgress* ProgressWindow::ensureWindow()
{
    if (!m_window) {
        // The window has no parent, so it is deleted here by hand, in close() and in the
        // destructor. The connection's context is the window itself, so the lambda dies with it.
        m_window = new TfrmProgress(nullptr);
        QObject::connect(m_window.data(), &TfrmProgress::abortClicked, m_window.data(),
                         [this] { m_aborted = true; });
    }
    return m_window.data();
}

void ProgressWindow::show(const QString& caption)
{
    showWindow(caption, 0, false);
}

void ProgressWindow::showAt(const QString& caption, int top)
{
    showWindow(caption, top, true);
}

void ProgressWindow::showWindow(const QString& caption, int top, bool topGiven)
{
    if (m_ending)
        return;
    TfrmProgress* w = ensureWindow();
    if (!caption.isEmpty()) {
        w->lblCaption->setText(caption);
        w->lblLine2->clear();
        w->lblLine3->clear();
    }
    place(top, topGiven);
    w->show();
    w->raise();
}

void ProgressWindow::place(int top, bool topGiven)
{
    TfrmProgress* w = m_window.data();
    if (!w)
        return;
    w->adjustSize();
    const QSize size = w->size();
    QRect over;
    if (m_owner && m_owner->isVisible())
        over = m_owner->frameGeometry();
    // Example: owner frame (100,100) 800x600 has centre (499,399); a 420x150 window then goes to
    // (289,324). The qMax keeps the upper bound at or above the lower one even when the window is
    // larger than the area.
    QScreen* screen = m_owner && m_owner->screen() ? m_owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (over.isNull())
        over = area;
    QPoint pos(over.center().x() - size.width() / 2, topGiven ? top : over.center().y() - size.height() / 2);
    // Kept inside the monitor.
    pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - size.width() + 1)));
    pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() - size.height() + 1)));
    w->move(pos);
}

void ProgressWindow::setLine(int line, const QString& text)
{
    // Text sent while the window is hidden or closed is dropped. Line numbers other than 1 to 3
    // get no label.
    if (!isVisible())
        return;
    if (QLabel* label = m_window->line(line)) {
        label->setText(text);
        // repaint() paints at once, so the text shows even while the caller is busy and events are
        // not being processed.
        label->repaint();
    }
}

void ProgressWindow::showBar(bool on)
{
    ensureWindow()->barProgress->setVisible(on);
}

void ProgressWindow::setBar(int value, int maximum)
{
    TfrmProgress* w = ensureWindow();
    // The maximum is set first because QProgressBar ignores a value outside its current range; 150
    // against an old maximum of 100 would be lost.
    w->barProgress->setMaximum(maximum);
    w->barProgress->setValue(value);
}

void ProgressWindow::showAbort(bool on)
{
    if (on)
        m_aborted = false;
    ensureWindow()->btnAbort->setVisible(on);
}

void ProgressWindow::hide()
{
    if (m_window)
        m_window->hide();
}

void ProgressWindow::close()
{
    delete m_window.data();
}

bool ProgressWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

} // namespace jov
