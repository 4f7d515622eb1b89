#pragma once

namespace jov {

// Colours are colour integers 0x00BBGGRR (red in the low byte), the form every stored colour
// of the grid takes. kNoColour leaves the grid's default in place.
inline constexpr int kNoColour = -1;
constexpr int gridRgb(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int gridRed(int c)
{
    return c & 0xFF;
}
constexpr int gridGreen(int c)
{
    return (c >> 8) & 0xFF;
}
constexpr int gridBlue(int c)
{
    return (c >> 16) & 0xFF;
}

// What a style hook gives a cell or a group row; unset parts fall back to the grid's defaults.
struct GridCellStyle
{
    int background = kNoColour;
    int textColour = kNoColour;
    bool bold = false;

    bool operator==(const GridCellStyle&) const = default;
};

// The grid's own colours, which an owner may change.
struct GridBaseStyles
{
    int content = gridRgb(219, 219, 219);
    int contentText = gridRgb(0, 0, 0);
    int footer = gridRgb(192, 220, 192);
    int groupRow = gridRgb(232, 247, 45);
    int columnHeader = gridRgb(219, 166, 117);
    int bandHeader = gridRgb(217, 211, 145);
    int headerText = gridRgb(0, 0, 0);
    int gridLine = gridRgb(160, 160, 160);
    int selection = gridRgb(173, 198, 230); // selected rows other than the focused cell
    int focusedCell = gridRgb(0, 0, 128);
    int focusedCellText = gridRgb(255, 255, 255);
    int empty = gridRgb(255, 255, 255); // below the last row
    int indicator = gridRgb(236, 233, 216);
};

} // namespace jov
