#pragma once

#include "grid/QuoteViewState.h"

#include <QGroupBox>

#include <array>

class QCheckBox;
class QPushButton;

namespace jov {

// The view options panel `grbViewOptions`: every view check box in screen order, "Check All
// Above" / "Clear All Above" under the include boxes and "Restore hidden columns" at the end.
// It floats over the window below the "View" text. The signals report what the user did;
// setting boxes from the view state never emits them.
class ViewOptionsPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit ViewOptionsPanel(QWidget* window);

    QCheckBox* box(ViewOption option) const { return m_boxes[static_cast<size_t>(option)]; }
    void setState(const QuoteViewState& state);
    void setChecked(ViewOption option, bool on);
    // The subtotal boxes are usable only while their grouping is on; they keep their state.
    void updateSubtotalBoxes();

    // Below the anchor (left edge 4 px left of it), moved up to fit into the window but never
    // above its top; then focused.
    void openBelow(const QWidget* anchor);

    QPushButton* btnCheckAll;
    QPushButton* btnClearAll;
    QPushButton* btnRestoreHidden;

signals:
    void optionToggled(ViewOption option, bool on);
    // The thirteen include boxes were all checked or all cleared.
    void includesSet(bool on);
    void restoreHiddenColumnsClicked();

private:
    void setIncludes(bool on);

    std::array<QCheckBox*, kViewOptionCount> m_boxes{};
};

} // namespace jov
