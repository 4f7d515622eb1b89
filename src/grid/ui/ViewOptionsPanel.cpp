/*
 * Builds the floating view options panel: one check box per entry of QuoteViewState::options(),
 * stored in an array indexed by the option's enum value, plus three buttons. User toggles go out
 * through optionToggled(). setState() and setChecked() set the boxes with signals blocked and then
 * refresh which subtotal boxes are enabled. The panel starts hidden and appears through
 * openBelow().
 */
#include "grid/ui/ViewOptionsPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace jov {

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ViewOptionsPanel::ViewOptionsPanel(QWidget* window)
    : QGroupBox(window), btnCheckAll(button(this, "btnViewCheckAll", "Check All Above")),
      btnClearAll(button(this, "btnViewClearAll", "Clear All Above")),
      btnRestoreHidden(button(this, "btnViewRestoreHidden", "Restore hidden columns"))
{
    setObjectName(QStringLiteral("grbViewOptions"));
    setTitle(QStringLiteral("View"));
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("QGroupBox#grbViewOptions { background: #f4f6f8; border: 1px solid #7d8a99; "
                       "border-radius: 3px; margin-top: 8px; padding-top: 6px; }"
                       "QGroupBox#grbViewOptions::title { subcontrol-origin: margin; left: 8px; }"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(2);
    for (const ViewOptionInfo& o : QuoteViewState::options()) {
        auto* box = new QCheckBox(QLatin1String(o.caption), this);
        box->setObjectName(QLatin1String(o.name));
        // Because boxes are indexed by enum value, box() finds a box only for options listed in
        // options(); the other slots stay null.
        m_boxes[static_cast<size_t>(o.option)] = box;
        column->addWidget(box);
        const ViewOption option = o.option;
        connect(box, &QCheckBox::toggled, this, [this, option](bool on) {
            // A change to a grouping box updates the subtotal boxes before the toggle is reported.
            if (option == ViewOption::GroupbyDay || option == ViewOption::GroupbyWeek)
                updateSubtotalBoxes();
            emit optionToggled(option, on);
        });
        // The two include buttons are placed right after the IncludeNonCompleted box.
        if (option == ViewOption::IncludeNonCompleted) {
            auto* buttons = new QHBoxLayout;
            buttons->addWidget(btnCheckAll);
            buttons->addWidget(btnClearAll);
            column->addSpacing(2);
            column->addLayout(buttons);
            column->addSpacing(4);
        }
    }
    column->addSpacing(4);
    column->addWidget(btnRestoreHidden);

    connect(btnCheckAll, &QPushButton::clicked, this, [this] { setIncludes(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { setIncludes(false); });
    connect(btnRestoreHidden, &QPushButton::clicked, this, &ViewOptionsPanel::restoreHiddenColumnsClicked);
    adjustSize();
    hide();
}

void ViewOptionsPanel::setChecked(ViewOption option, bool on)
{
    QCheckBox* b = box(option);
    const QSignalBlocker block(b);
    b->setChecked(on);
    if (option == ViewOption::GroupbyDay || option == ViewOption::GroupbyWeek)
        updateSubtotalBoxes();
}

void ViewOptionsPanel::setState(const QuoteViewState& state)
{
    for (const ViewOptionInfo& o : QuoteViewState::options())
        setChecked(o.option, state.option(o.option));
    updateSubtotalBoxes();
}

void ViewOptionsPanel::updateSubtotalBoxes()
{
    box(ViewOption::ShowDaysubtotals)->setEnabled(box(ViewOption::GroupbyDay)->isChecked());
    box(ViewOption::ShowWeeksubtotals)->setEnabled(box(ViewOption::GroupbyWeek)->isChecked());
}

void ViewOptionsPanel::setIncludes(bool on)
{
    // The first kIncludeOptionCount enum values are taken as the include options. Each box is set
    // with its signal blocked, so a single includesSet() replaces the per-box optionToggled()
    // signals.
    for (int i = 0; i < kIncludeOptionCount; ++i)
        setChecked(static_cast<ViewOption>(i), on);
    emit includesSet(on);
}

void ViewOptionsPanel::openBelow(const QWidget* anchor)
{
    QWidget* window = parentWidget();
    if (!window || !anchor)
        return;
    adjustSize();
    // The panel starts 4 px left of the anchor, at its bottom edge, in window coordinates.
    QPoint p = anchor->mapTo(window, QPoint(-4, anchor->height()));
    const int lowest = window->height() - height();
    // For example, a window height of 600 and a panel height of 250 give lowest = 350, so an
    // anchor bottom at 400 moves the panel up to 350. A panel taller than the window gives a
    // negative lowest and lands at 0.
    p.setY(std::max(0, std::min(p.y(), lowest)));
    p.setX(std::max(0, std::min(p.x(), window->width() - width())));
    move(p);
    show();
    raise();
    // Qt::PopupFocusReason lets the header's sort list ignore losing its focus to the panel.
    setFocus(Qt::PopupFocusReason);
}

} // namespace jov
