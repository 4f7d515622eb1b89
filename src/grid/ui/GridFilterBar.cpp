/*
 * A thin bar that mirrors a GridFilter. show() copies the filter's active state and text into the
 * check box and the label, and hides the bar when the filter is empty. The check box's toggles and
 * the clear button's clicks are re-emitted as the bar's own signals, for its owner to act on.
 */
#include "grid/ui/GridFilterBar.h"

#include "grid/GridFilter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace jov {

GridFilterBar::GridFilterBar(QWidget* parent)
    : QWidget(parent), m_active(new QCheckBox(this)), m_text(new QLabel(this)), m_clear(new QToolButton(this))
{
    setObjectName(QStringLiteral("pnlGridFilter"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_clear->setText(QStringLiteral("X"));
    m_clear->setToolTip(QStringLiteral("Clear the filter"));
    m_active->setToolTip(QStringLiteral("Switch the filter off and on"));
    // Filter text is shown literally and never read as rich text.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_clear);
    layout->addWidget(m_active);
    layout->addWidget(m_text, 1);
    connect(m_active, &QCheckBox::toggled, this, &GridFilterBar::activeToggled);
    connect(m_clear, &QToolButton::clicked, this, &GridFilterBar::clearClicked);
    // The bar stays hidden until show() is given a filter with conditions.
    hide();
}

void GridFilterBar::show(const GridFilter& filter)
{
    // Blocks toggled while the box is set from the filter, so showing a filter is not reported as
    // the user switching it.
    const QSignalBlocker block(m_active);
    m_active->setChecked(filter.isActive());
    m_text->setText(filter.text());
    setVisible(!filter.isEmpty());
}

QString GridFilterBar::text() const
{
    return m_text->text();
}

} // namespace jov
