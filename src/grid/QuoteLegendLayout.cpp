/*
 * Places the status legend's swatches column by column, each column holding an upper and a lower
 * item, and reports whether anything is shown and how wide the legend is.
 */
#include "grid/QuoteLegendLayout.h"

#include <algorithm>

namespace jov {

QuoteLegendLayout::Plan QuoteLegendLayout::jobs(const std::array<Item, kItems>& items, int start)
{
    Plan plan;
    int x = start;
    for (int upper = 0; upper < kItems; upper += 2) {
        // With eleven items the last column (upper index 10) has no lower partner, so it is marked
        // -1.
        const int lower = upper + 1 < kItems ? upper + 1 : -1;
        // Hidden items are still given a place, so every entry of plan.items is set; a column
        // whose items are all hidden leaves x where it was, and the next column takes the same x.
        plan.items[upper] = {x, 0};
        if (lower >= 0)
            plan.items[lower] = {x, 1};
        // The next column starts 1 pixel after the wider visible caption of this one.
        int right = -1;
        for (int i : {upper, lower}) {
            if (i >= 0 && items[i].visible)
                right = std::max(right, x + kSwatchWidth + 1 + items[i].captionWidth);
        }
        if (right < 0)
            continue;
        plan.shown = true;
        // Example: with start 50 and one visible caption 40 wide, right = 50 + 16 + 1 + 40 = 107,
        // width becomes 110 and the next column starts at 108.
        plan.width = std::max(plan.width, right + 3);
        x = right + 1;
    }
    return plan;
}

} // namespace jov
