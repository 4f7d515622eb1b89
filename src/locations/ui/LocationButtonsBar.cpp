/*
 * Places one QPushButton per location at the rectangles that LocationButtons::layout computes for
 * the width up to the window's right edge. The bar's height is fixed to the row count times
 * kRowHeight. Buttons are kept across relayouts while their count stays the same, so a new current
 * code or width only moves and restyles them. setLocations deletes them, so the next relayout
 * builds new ones.
 */
#include "locations/ui/LocationButtonsBar.h"

#include <QColor>
#include <QPushButton>

namespace jov {

namespace {
// The int holds red in its lowest byte, green in the next and blue in the third; 0xFF0000 gives
// "#0000ff".
QString css(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF).name();
}

QString styleOf(const LocationButtons::Button& b)
{
    using LB = LocationButtons;
    // The current location's button gets a kDefault border, every other button a fixed grey one.
    const QString border = b.current ? css(LB::kDefault) : QStringLiteral("#8a94a3");
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 3px; "
                          "font-size: 8pt; padding: 0; }"
                          "QPushButton:hover { background: %3; }"
                          "QPushButton:pressed { background: %4; }")
        .arg(css(b.colour), border, css(LB::kHot), css(LB::kPressed));
}
} // namespace

LocationButtonsBar::LocationButtonsBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlLocationButtons"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height stays zero until the first relayout sets it from the row count.
    setFixedHeight(0);
}

void LocationButtonsBar::setLocations(const QList<LocationButtons::Location>& locations,
                                      const QString& currentCode)
{
    m_locations = locations;
    m_current = currentCode;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    relayout();
}

void LocationButtonsBar::setCurrentCode(const QString& code)
{
    m_current = code;
    relayout();
}

QPushButton* LocationButtonsBar::button(const QString& code) const
{
    // Finds only a direct child named "btnShop" followed by the code. The object names come from
    // the layout's buttons.
    return findChild<QPushButton*>(QStringLiteral("btnShop") + code, Qt::FindDirectChildrenOnly);
}

int LocationButtonsBar::rightEdge() const
{
    const QWidget* w = window();
    // With the window 1000 wide and the bar at x 200 in it, the edge is 800. A top-level bar uses
    // its own width.
    return w == this ? width() : w->width() - mapTo(w, QPoint(0, 0)).x();
}

void LocationButtonsBar::relayout()
{
    m_layout = LocationButtons::layout(m_locations, m_current, rightEdge());
    // Buttons are made once per set of locations and only moved and recoloured afterwards.
    if (m_buttons.size() != m_layout.buttons.size()) {
        qDeleteAll(m_buttons);
        m_buttons.clear();
        for (const auto& b : m_layout.buttons) {
            auto* button = new QPushButton(b.code, this);
            button->setObjectName(b.name);
            button->setFocusPolicy(Qt::NoFocus);
            button->setCursor(Qt::PointingHandCursor);
            const QString code = b.code;
            // The code is captured by value, so each button reports its own location.
            connect(button, &QPushButton::clicked, this, [this, code] { emit locationClicked(code); });
            button->show();
            m_buttons.append(button);
        }
    }
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        const auto& b = m_layout.buttons[i];
        m_buttons[i]->setGeometry(b.rect);
        m_buttons[i]->setStyleSheet(styleOf(b));
    }
    setFixedHeight(m_layout.rows * LocationButtons::kRowHeight);
}

void LocationButtonsBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int rows = m_layout.rows;
    const auto before = m_layout.buttons;
    m_layout = LocationButtons::layout(m_locations, m_current, rightEdge());
    // relayout runs only when the row count, the button count or a rectangle changed, so a resize
    // that moves nothing does not restyle every button.
    bool moved = m_layout.rows != rows || m_layout.buttons.size() != before.size();
    for (qsizetype i = 0; !moved && i < before.size(); ++i)
        moved = before[i].rect != m_layout.buttons[i].rect;
    if (moved)
        relayout();
}

} // namespace jov
