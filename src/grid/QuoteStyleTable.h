#pragma once

#include "bandgrid/GridStyle.h"
#include "base/Settings.h"

#include <array>
#include <functional>
#include <optional>

namespace jov {

// The named styles of the quote grid. The first block are the user's colours; the rest are fixed.
enum class QuoteStyle {
    cxComp24,
    cxComp48,
    cxCompGtr48,
    cxStyleWonBid,
    cxStyleWonGo,
    cxStyleLostPrice,
    cxStyleLostPOJ,
    cxStyleWonFabLostLoose,
    cxStyleWonLooseLostFab,
    cxStyleCancelled,
    cxStyleDeclined,
    cxStyleUndetermined,
    cxStyleOther,
    cxStyleDaywork,
    cxMargin,
    cxOverallSell,
    cxStyleGroovedPercent,
    cxStyleHeadsPercent,
    cxStyleSeismicPercent,
    cxStylePipePercent,
    // Fixed.
    cxSFabTime,
    cxNavyBlueWht,
    cxNonEditable,
    NotesMarker,
    OuterGroup,
    GroupDefault,
    GroupUnassigned,
};
inline constexpr int kQuoteStyleCount = static_cast<int>(QuoteStyle::GroupUnassigned) + 1;

// Background and text colour of every quote grid style. Built with the colour settings'
// defaults; the window loads the user's colours (and "JOVColors.ini") into it.
class QuoteStyleTable
{
public:
    QuoteStyleTable();
    // The user's colours: colour(key) is asked for every style that has a colour setting.
    explicit QuoteStyleTable(const std::function<int(Key)>& colour);

    const GridCellStyle& style(QuoteStyle s) const { return m_styles[static_cast<int>(s)]; }
    int background(QuoteStyle s) const { return style(s).background; }
    void setBackground(QuoteStyle s, int colour) { m_styles[static_cast<int>(s)].background = colour; }

    // The colour setting of a user style; nullopt for the fixed ones.
    static std::optional<Key> settingsKey(QuoteStyle s);
    // The grid's own colours for the quote grid.
    static GridBaseStyles baseStyles();

private:
    std::array<GridCellStyle, kQuoteStyleCount> m_styles;
};

} // namespace jov
