#pragma once

#include <array>

namespace jov {

// Where the status legend's swatches go. The eleven items stand in pairs of columns (upper,
// lower): Won-Bid/Won-Go, Lost-Price/Lost-POJ, WonFab-LostLoose/WonLoose-LostFab,
// Cancelled/Declined, Undetermined/Other, then Daywork alone. A column whose items are both
// hidden takes no room, so the columns after it close up.
class QuoteLegendLayout
{
public:
    static constexpr int kItems = 11;
    static constexpr int kSwatchWidth = 16;

    struct Item
    {
        bool visible = true;
        int captionWidth = 0;
    };
    struct Placed
    {
        int x = 0;   // the swatch; its caption starts 1 pixel after it
        int row = 0; // 0 upper, 1 lower
    };
    struct Plan
    {
        bool shown = false; // any item visible
        int width = 0;      // 3 pixels after the last visible caption
        std::array<Placed, kItems> items;
    };

    // start: where the first column begins (right of the panel's caption).
    static Plan jobs(const std::array<Item, kItems>& items, int start);
};

} // namespace jov
