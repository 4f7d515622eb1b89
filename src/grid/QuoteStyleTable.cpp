/*
 * Fills the quote grid's style array. The user-colour styles are taken from kUserStyles, each with
 * its default background and black text, and the fixed styles are set with their own background
 * and text. The constructor that takes a colour function first builds these defaults and then
 * replaces each user style's background with colour(key). settingsKey maps a style back to its
 * setting through the same table, and baseStyles gives the grid-wide colours, which no table
 * instance changes.
 */
#include "grid/QuoteStyleTable.h"

namespace jov {

namespace {

constexpr int kBlack = gridRgb(0, 0, 0);
constexpr int kWhite = gridRgb(255, 255, 255);
constexpr int kNavy = gridRgb(0, 0, 128);

// One row per user-colourable style, linking the style to its settings key and its default
// background.
struct UserStyle
{
    QuoteStyle style;
    Key key;
    int colour; // the default until the settings are loaded
};

// clang-format off
constexpr UserStyle kUserStyles[] = {
    {QuoteStyle::cxComp24, Key::ColorComp24, 65280},
    {QuoteStyle::cxComp48, Key::ColorComp48, 65535},
    {QuoteStyle::cxCompGtr48, Key::ColorCompGtr48, 255},
    {QuoteStyle::cxStyleWonBid, Key::ColorWon, 8454016},
    {QuoteStyle::cxStyleWonGo, Key::ColorWonGo, 65280},
    {QuoteStyle::cxStyleLostPrice, Key::ColorLostPrice, 8388863},
    {QuoteStyle::cxStyleLostPOJ, Key::ColorLostPOJ, 8388863},
    {QuoteStyle::cxStyleWonFabLostLoose, Key::ColorWonFabLostLoose, 8388863},
    {QuoteStyle::cxStyleWonLooseLostFab, Key::ColorWonLooseLostFab, 65535},
    {QuoteStyle::cxStyleCancelled, Key::ColorCancelled, 12632256},
    {QuoteStyle::cxStyleDeclined, Key::ColorDeclined, 8421504},
    {QuoteStyle::cxStyleUndetermined, Key::ColorUndetermined, 9821672},
    {QuoteStyle::cxStyleOther, Key::ColorWonLostOther, 8388863},
    {QuoteStyle::cxStyleDaywork, Key::ColorWonLostDaywork, gridRgb(80, 211, 218)},
    {QuoteStyle::cxMargin, Key::ColorMargin, 65535},
    {QuoteStyle::cxOverallSell, Key::ColorOverallSell, 1540328},
    {QuoteStyle::cxStyleGroovedPercent, Key::ColorGroovedPercent, 65535},
    {QuoteStyle::cxStyleHeadsPercent, Key::ColorHeadsPercent, 65535},
    {QuoteStyle::cxStyleSeismicPercent, Key::ColorSeismicPercent, 65535},
    {QuoteStyle::cxStylePipePercent, Key::ColorPipePercent, 65535},
};
// clang-format on

} // namespace

// The twenty kUserStyles rows cover the enum's user block, and the seven fixed calls cover the
// rest, so all 27 entries of m_styles get a value here.
QuoteStyleTable::QuoteStyleTable()
{
    for (const UserStyle& u : kUserStyles)
        m_styles[static_cast<int>(u.style)] = {u.colour, kBlack, false};
    auto fixed = [this](QuoteStyle s, int background, int text) {
        m_styles[static_cast<int>(s)] = {background, text, false};
    };
    fixed(QuoteStyle::cxSFabTime, gridRgb(220, 220, 201), kBlack);
    fixed(QuoteStyle::cxNavyBlueWht, kNavy, kWhite);
    fixed(QuoteStyle::cxNonEditable, kBlack, kWhite);
    fixed(QuoteStyle::NotesMarker, 0x800080, kWhite);
    fixed(QuoteStyle::OuterGroup, kNavy, kWhite);
    fixed(QuoteStyle::GroupDefault, 9821672, kBlack);
    fixed(QuoteStyle::GroupUnassigned, 0xFF00FF, kBlack);
}

// Delegating first gives the fixed styles and the black text; only the backgrounds of the user
// styles are then replaced.
QuoteStyleTable::QuoteStyleTable(const std::function<int(Key)>& colour) : QuoteStyleTable()
{
    for (const UserStyle& u : kUserStyles)
        setBackground(u.style, colour(u.key));
}

std::optional<Key> QuoteStyleTable::settingsKey(QuoteStyle s)
{
    // A linear search over the user rows; the fixed styles have no row, so they give nullopt.
    for (const UserStyle& u : kUserStyles) {
        if (u.style == s)
            return u.key;
    }
    return std::nullopt;
}

// A static function, so the user's colours never reach these grid-wide colours.
GridBaseStyles QuoteStyleTable::baseStyles()
{
    GridBaseStyles b;
    b.content = gridRgb(219, 219, 219);
    b.contentText = kBlack;
    b.footer = gridRgb(192, 220, 192);
    b.groupRow = gridRgb(232, 247, 45);
    b.columnHeader = gridRgb(219, 166, 117);
    b.bandHeader = gridRgb(217, 211, 145);
    b.focusedCell = kNavy;
    b.focusedCellText = kWhite;
    return b;
}

} // namespace jov
