/*
 * Shows the startup view choice as radio buttons, one per entry of names(), created once in the
 * constructor and placed by hand in setChoices(). Each button emits chosen() with its fixed name
 * rather than its label, so relabelling never changes what is reported.
 */
#include "grid/ui/StartupViewBox.h"

#include <QFontMetrics>
#include <QRadioButton>

#include <algorithm>

namespace jov {

const QStringList& StartupViewBox::names()
{
    static const QStringList list = {"A", "SAnalysis", "TAnalysis", "Ariba", "Sales", "Mgrs"};
    return list;
}

StartupViewBox::StartupViewBox(QWidget* parent) : QGroupBox(QStringLiteral("View on Startup"), parent)
{
    setObjectName(QStringLiteral("grbView"));
    setAutoFillBackground(true);
    for (const QString& name : names()) {
        auto* b = new QRadioButton(this);
        b->setObjectName(QStringLiteral("rdoView") + name);
        connect(b, &QRadioButton::clicked, this, [this, name] { emit chosen(name); });
        m_buttons << b;
    }
}

void StartupViewBox::setChoices(const QStringList& labels, const QString& current)
{
    const QFontMetrics fm(font());
    // The widest of the Sales Analysis, Ariba and Mgrs labels, plus 45 (90 when small).
    int width = 0;
    // Only the labels at indices 1, 3 and 5 decide the width, and a missing label counts as 0.
    for (int i : {1, 3, 5})
        width = std::max(width, i < labels.size() ? fm.horizontalAdvance(labels[i]) : 0);
    width += 45;
    if (width < 45)
        width = 90;
    const int lineHeight = fm.height() + 4;
    int y = fm.height() + 4;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QRadioButton* b = m_buttons[i];
        // A missing label falls back to the button's name.
        b->setText(i < labels.size() ? labels[i] : names()[i]);
        b->setChecked(names()[i] == current);
        // Buttons sit 12 px in from each side, one font line plus 4 px tall and stacked with no
        // gap, the first at y = font height + 4.
        b->setGeometry(12, y, width - 24, lineHeight);
        y += lineHeight;
    }
    resize(width, y + 6);
}

} // namespace jov
