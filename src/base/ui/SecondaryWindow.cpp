/*
 * Builds a frameless dialog from a TitleStrip header over a body widget, runs it modally with the
 * main timers off, and closes it through done(). A one-second timer runs only while the window is
 * shown and closes it once a pending result is set. Every ordinary close, including the close
 * image and a pending result, passes canClose(). forceClose() skips canClose() and, on closing,
 * posts msg::CloseDatabase.
 */
#include "base/ui/SecondaryWindow.h"

#include "base/MainTimers.h"
#include "base/Messages.h"
#include "base/ui/AppArtwork.h"
#include "base/ui/FrameResizer.h"
#include "base/ui/NormalCursor.h"
#include "base/ui/TitleStrip.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace jov {

SecondaryWindow::SecondaryWindow(QWidget* parent, const QString& caption, const QString& header,
                                 Options options)
    : QDialog(parent)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
    if (options & StayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    setWindowIcon(artwork::programIcon());

    auto* outer = new QVBoxLayout(this);
    // Resizable windows get a 4-pixel margin, which is handed to FrameResizer. Other windows get a
    // 1-pixel margin for the painted frame, and the layout fixes their size.
    const int border = (options & Resizable) ? 4 : 1;
    outer->setContentsMargins(border, border, border, border);
    outer->setSpacing(0);
    m_strip = new TitleStrip(this, TitleStrip::Close, true, this);
    m_strip->setTitle(header);
    outer->addWidget(m_strip);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    outer->addWidget(m_body, 1);
    if (options & Resizable)
        new FrameResizer(this, border);
    else
        outer->setSizeConstraint(QLayout::SetFixedSize);

    // The close image goes through done(), so canClose() can still refuse it.
    connect(m_strip, &TitleStrip::closeClicked, this, [this] { done(m_closeImageResult); });

    m_closeCheck = new QTimer(this);
    m_closeCheck->setObjectName(QStringLiteral("CloseCheckTimer"));
    m_closeCheck->setInterval(kCloseCheckInterval);
    connect(m_closeCheck, &QTimer::timeout, this, &SecondaryWindow::checkPendingResult);
}

int SecondaryWindow::showModal()
{
    // Held as a QPointer so that timers destroyed during exec() are not touched afterwards.
    QPointer<MainTimers> timers = MainTimers::active();
    if (timers)
        timers->timersOff();
    int result = 0;
    {
        // Scoped so the arrow cursor is undone before the timers start again.
        const NormalCursor arrow;
        result = exec();
    }
    if (timers)
        timers->timersOnUnlessSuspended();
    return result;
}

void SecondaryWindow::setPendingResult(int result)
{
    m_pendingResult = result;
    m_hasPending = true;
}

void SecondaryWindow::forceClose(int result)
{
    m_forced = true;
    setPendingResult(result);
}

void SecondaryWindow::setHeader(const QString& header)
{
    m_strip->setTitle(header);
}

void SecondaryWindow::done(int result)
{
    // A refused close drops the pending result; otherwise the check would retry it every second.
    if (!m_forced && !canClose(result)) {
        m_hasPending = false;
        return;
    }
    m_closeCheck->stop();
    if (m_forced)
        postMessage(msg::CloseDatabase);
    QDialog::done(result);
}

bool SecondaryWindow::canClose(int)
{
    return true;
}

void SecondaryWindow::checkPendingResult()
{
    if (m_hasPending)
        done(m_pendingResult);
}

void SecondaryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The check runs only while the window is shown, and hideEvent stops it.
    m_closeCheck->start();
}

void SecondaryWindow::hideEvent(QHideEvent* event)
{
    m_closeCheck->stop();
    QDialog::hideEvent(event);
}

void SecondaryWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(artwork::frame());
    // The -1 adjustment keeps the rectangle's right and bottom edges inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace jov
