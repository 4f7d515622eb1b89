/*
 * Draws a custom title bar for a frameless top-level window and handles moving it, maximising it
 * and its image buttons. The strip filters the window's activation and state events, and
 * updateLook() then refreshes both the active or inactive colours and the maximise/restore glyph.
 * The buttons are private TitleButton widgets that read the strip's "activeLook" property when
 * they paint, so one property change plus a repaint restyles all of them. Clicks on Close and
 * Refresh are only re-emitted as signals. Minimise and Maximise act on the window directly.
 */
#include "base/ui/TitleStrip.h"

#include "base/ui/AppArtwork.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace jov {

namespace {

enum class Glyph { Minimise, Maximise, Restore, Close, Refresh };

// One of the window images at the right end of the strip.
class TitleButton : public QAbstractButton
{
public:
    TitleButton(Glyph glyph, const QString& name, const QString& tip, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph)
    {
        setObjectName(name);
        setToolTip(tip);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_Hover);
    }
    void setGlyph(Glyph g)
    {
        m_glyph = g;
        update();
    }
    // The constructor fixes each button's size, so this hint matters only before that; with no
    // height it suggests 40x24.
    QSize sizeHint() const override { return {height() > 0 ? height() + 12 : 40, 24}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A hot button gets a red fill for Close and a translucent white fill for the others.
        const bool hot = underMouse() || isDown();
        if (hot) {
            p.fillRect(rect(),
                       m_glyph == Glyph::Close ? QColor(0xc4, 0x2b, 0x1c) : QColor(255, 255, 255, 45));
        }
        // The look comes from the parent strip's property rather than a stored pointer.
        const bool active = parentWidget() && parentWidget()->property("activeLook").toBool();
        QColor ink = artwork::headerText(active);
        // An inactive button that is not hot has its ink darkened by 15%.
        if (!hot && !active)
            ink = ink.darker(115);
        // The glyph half-size is 20% of the shorter side; on a compact 34x26 button, s is 5.2, so
        // the glyph spans about 10 px.
        const qreal s = qMin(width(), height()) * 0.2;
        const QPointF c = QRectF(rect()).center();
        QPen pen(ink, 1.2);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (m_glyph) {
        case Glyph::Minimise:
            p.drawLine(QPointF(c.x() - s, c.y() + s * 0.6), QPointF(c.x() + s, c.y() + s * 0.6));
            break;
        case Glyph::Maximise:
            p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
            break;
        case Glyph::Restore:
            p.drawRect(QRectF(c.x() - s, c.y() - s * 0.5, s * 1.5, s * 1.5));
            p.drawPolyline(
                QPolygonF({QPointF(c.x() - s * 0.5, c.y() - s * 0.5), QPointF(c.x() - s * 0.5, c.y() - s),
                           QPointF(c.x() + s, c.y() - s), QPointF(c.x() + s, c.y() + s * 0.5),
                           QPointF(c.x() + s * 0.5, c.y() + s * 0.5)}));
            break;
        case Glyph::Close:
            p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
            p.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
            break;
        case Glyph::Refresh: {
            const QRectF arc(c.x() - s, c.y() - s, 2 * s, 2 * s);
            // Angles are in sixteenths of a degree. The arc runs 300° counterclockwise from 60°,
            // leaving a gap between 0° and 60°.
            p.drawArc(arc, 60 * 16, 300 * 16);
            // Arrow head at the end of the arc (top right).
            const QPointF tip(c.x() + s * 0.5, c.y() - s * 0.87);
            QPainterPath head;
            head.moveTo(tip + QPointF(s * 0.55, -s * 0.05));
            head.lineTo(tip + QPointF(-s * 0.1, -s * 0.5));
            head.lineTo(tip + QPointF(-s * 0.05, s * 0.45));
            head.closeSubpath();
            p.setBrush(ink);
            p.setPen(Qt::NoPen);
            p.drawPath(head);
            break;
        }
        }
    }

private:
    Glyph m_glyph;
};

} // namespace

TitleStrip::TitleStrip(QWidget* window, Buttons buttons, bool compact, QWidget* parent)
    : QWidget(parent), m_window(window), m_compact(compact)
{
    setObjectName(QStringLiteral("TitleStrip"));
    // The height must be fixed before the buttons are added, because each button takes height() as
    // its own fixed height.
    setFixedHeight(compact ? 26 : 32);
    // paintEvent fills the whole rectangle, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Starts true to match m_active, so the buttons paint in the active look before any event
    // arrives.
    setProperty("activeLook", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The leading stretch pushes the buttons to the right end, in the order Refresh, Minimise,
    // Maximise, Close.
    row->addStretch(1);
    const int w = compact ? 34 : 44;
    // Returns null for buttons not in the mask, so each member can be tested before it is
    // connected.
    auto add = [&](Button b, Glyph g, const char* name, const char* tip) -> QAbstractButton* {
        if (!(buttons & b))
            return nullptr;
        auto* btn = new TitleButton(g, QLatin1String(name), QLatin1String(tip), this);
        btn->setFixedSize(w, height());
        row->addWidget(btn);
        return btn;
    };
    m_refresh = add(Refresh, Glyph::Refresh, "imgRefresh", "Refresh");
    m_minimise = add(Minimise, Glyph::Minimise, "imgMinimize", "Minimize");
    m_maximise = add(Maximise, Glyph::Maximise, "imgMaximize", "Maximize");
    m_close = add(Close, Glyph::Close, "imgClose", "Close");
    if (m_refresh)
        connect(m_refresh, &QAbstractButton::clicked, this, &TitleStrip::refreshClicked);
    if (m_minimise)
        connect(m_minimise, &QAbstractButton::clicked, this, [this] { m_window->showMinimized(); });
    if (m_maximise)
        connect(m_maximise, &QAbstractButton::clicked, this, &TitleStrip::toggleMaximised);
    if (m_close)
        connect(m_close, &QAbstractButton::clicked, this, &TitleStrip::closeClicked);
    // Lets eventFilter see the window's activation and state changes.
    m_window->installEventFilter(this);
}

void TitleStrip::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void TitleStrip::setSubtitle(const QString& text)
{
    m_subtitle = text;
    update();
}

QAbstractButton* TitleStrip::button(Button which) const
{
    switch (which) {
    case Minimise:
        return m_minimise;
    case Maximise:
        return m_maximise;
    case Close:
        return m_close;
    case Refresh:
        return m_refresh;
    }
    return nullptr;
}

bool TitleStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window &&
        (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange))
        updateLook();
    // The event is never consumed here; the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void TitleStrip::updateLook()
{
    m_active = m_window->isActiveWindow();
    setProperty("activeLook", m_active);
    if (m_maximise)
        static_cast<TitleButton*>(m_maximise)
            ->setGlyph(m_window->isMaximized() ? Glyph::Restore : Glyph::Maximise);
    update();
    // The buttons read "activeLook" when they paint, so each must be repainted after it changes.
    for (auto* child : findChildren<QAbstractButton*>())
        child->update();
}

void TitleStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, artwork::headerTop(m_active));
    g.setColorAt(1, artwork::headerBottom(m_active));
    p.fillRect(rect(), g);
    // A thin light line under the top edge gives the strip some depth.
    p.setPen(QColor(255, 255, 255, m_active ? 40 : 70));
    p.drawLine(0, 0, width(), 0);

    int x = 8;
    if (!m_compact) {
        // Example: a 32 px strip draws a 22 px emblem at (8,5), and the title starts at x = 38.
        const int s = height() - 10;
        artwork::paintEmblem(p, QRectF(x, 5, s, s));
        x += s + 8;
    }
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * (m_compact ? 1.0 : 1.08));
    p.setFont(f);
    p.setPen(artwork::headerText(m_active));
    const QRect textRect(x, 0, width() - x, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, m_title);
    if (!m_subtitle.isEmpty()) {
        // The subtitle starts 12 px after the title's width measured in the bold font.
        const int tw = QFontMetrics(f).horizontalAdvance(m_title) + 12;
        QFont sf = font();
        p.setFont(sf);
        p.setPen(QColor(255, 255, 255, m_active ? 190 : 150));
        p.drawText(textRect.adjusted(tw, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_subtitle);
    }
}

void TitleStrip::mousePressEvent(QMouseEvent* event)
{
    // A maximised window is not dragged.
    if (event->button() != Qt::LeftButton || m_window->isMaximized())
        return;
    // The window manager moves the window where it can; elsewhere the strip does.
    if (m_window->windowHandle() && m_window->windowHandle()->startSystemMove())
        return;
    // Example: a press at (300,210) on a window whose frame starts at (250,200) gives the offset
    // (50,10). A move to (400,260) then places the frame at (350,250).
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
}

void TitleStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        m_window->move(event->globalPosition().toPoint() - m_dragOffset);
}

void TitleStrip::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void TitleStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click toggles only when the strip has a maximise button.
    if (event->button() == Qt::LeftButton && m_maximise)
        toggleMaximised();
}

void TitleStrip::toggleMaximised()
{
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

} // namespace jov
