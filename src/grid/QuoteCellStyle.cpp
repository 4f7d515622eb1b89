/*
 * Chooses the paint style of a quote cell in two steps: cell() reads the row's completion hours,
 * win status, notes and the column's own number from a GridRowSource into a Cell, and the static
 * decide() turns that Cell into a style or none. Field positions are looked up once in setSource
 * and reused for every row, so they match only the field layout of the source that was set.
 * groupRow picks the style of group header rows apart from the data cells.
 */
#include "grid/QuoteCellStyle.h"

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridRowSource.h"
#include "data/Schema.h"

#include <cmath>

namespace jov {

namespace {

// Any status not listed gives nullopt, and decide then keeps its undetermined starting style.
std::optional<QuoteStyle> statusStyle(int status)
{
    switch (status) {
    case schema::Other:
        return QuoteStyle::cxStyleOther;
    case schema::WonBid:
        return QuoteStyle::cxStyleWonBid;
    case schema::WonGo:
        return QuoteStyle::cxStyleWonGo;
    case schema::LostPrice:
        return QuoteStyle::cxStyleLostPrice;
    case schema::LostPOJ:
        return QuoteStyle::cxStyleLostPOJ;
    case schema::Cancelled:
        return QuoteStyle::cxStyleCancelled;
    case schema::Declined:
        return QuoteStyle::cxStyleDeclined;
    case schema::WonFabLostLoose:
        return QuoteStyle::cxStyleWonFabLostLoose;
    case schema::WonLooseLostFab:
        return QuoteStyle::cxStyleWonLooseLostFab;
    case schema::Daywork:
        return QuoteStyle::cxStyleDaywork;
    default:
        return std::nullopt;
    }
}

std::optional<QuoteStyle> userPercentStyle(const QString& column)
{
    if (column == QLatin1String("colQGroovedPercent"))
        return QuoteStyle::cxStyleGroovedPercent;
    if (column == QLatin1String("colQHeadsPercent"))
        return QuoteStyle::cxStyleHeadsPercent;
    if (column == QLatin1String("colQSeismicPercent"))
        return QuoteStyle::cxStyleSeismicPercent;
    if (column == QLatin1String("colQPipePercent"))
        return QuoteStyle::cxStylePipePercent;
    return std::nullopt;
}

} // namespace

std::optional<QuoteStyle> QuoteCellStyle::decide(const Cell& c)
{
    // While the record rules run no style is chosen, so the grid paints its defaults.
    if (c.posting)
        return std::nullopt;
    const bool focusedCell = c.focusedRow && c.focusedColumn;
    QuoteStyle style = QuoteStyle::cxStyleUndetermined;
    // A tag of zero or below picks the completion-time colours: 30 hours gives cxComp48, 50 gives
    // cxCompGtr48, and 0 or less leaves the undetermined style; positive tags use the win status
    // instead.
    if (c.tag <= 0) {
        if (c.compTimeHrs > 48)
            style = QuoteStyle::cxCompGtr48;
        else if (c.compTimeHrs > 24)
            style = QuoteStyle::cxComp48;
        else if (c.compTimeHrs > 0)
            style = QuoteStyle::cxComp24;
    } else if (const std::optional<QuoteStyle> s = statusStyle(c.winStatus)) {
        style = *s;
    }

    // Time and Notes columns take cxSFabTime except for tagged columns on the focused row; a Time
    // column takes it only when the hours round to 0 or less, e.g. 0.4 hours.
    if (!(c.focusedRow && c.tag > 0)) {
        if (c.column.contains(QLatin1String("Time"))) {
            // Whole hours, ties to even, as the completion time is shown elsewhere.
            if (std::nearbyint(c.compTimeHrs) <= 0)
                style = QuoteStyle::cxSFabTime;
        } else if (c.column.contains(QLatin1String("Notes"))) {
            style = QuoteStyle::cxSFabTime;
        }
    }

    // Returned before the undetermined tints and the notes marker, so the focused cell stays navy;
    // with its editor open the remaining rules still apply.
    if (focusedCell && !c.editing)
        return QuoteStyle::cxNavyBlueWht;

    // Undetermined quotes tint the sell and margin columns whatever their value, but the four
    // user-captioned percent columns only when their number is above zero.
    if (c.winStatus == schema::Undetermined) {
        if (c.column == QLatin1String("colQOverallSell"))
            style = QuoteStyle::cxOverallSell;
        else if (c.column == QLatin1String("colQFabPercent") ||
                 c.column == QLatin1String("colQLoosePercent") ||
                 c.column == QLatin1String("colQOverallPercent"))
            style = QuoteStyle::cxMargin;
        else if (const std::optional<QuoteStyle> s = userPercentStyle(c.column); s && c.value > 0)
            style = *s;
    }

    // A purple project name tells the user that the quote has notes.
    if (c.column == QLatin1String("colProjectName") && c.hasNotes && !focusedCell)
        style = QuoteStyle::NotesMarker;
    return style;
}

QuoteCellStyle::QuoteCellStyle(const GridRowSource* source)
{
    setSource(source);
}

void QuoteCellStyle::setSource(const GridRowSource* source)
{
    m_source = source;
    // -1 marks a missing field or no source, and cell() then leaves that Cell member at its
    // default.
    m_hours = source ? source->fieldIndex(QStringLiteral("CompTimeHrs")) : -1;
    m_status = source ? source->fieldIndex(QStringLiteral("QWinStatus")) : -1;
    m_notes = source ? source->fieldIndex(QStringLiteral("QNotes")) : -1;
}

QuoteCellStyle::Cell QuoteCellStyle::cell(int row, const GridColumn& column) const
{
    Cell c;
    c.column = column.name;
    c.tag = column.tag;
    // Rows outside the source still carry the column name and tag, so decide runs on them with the
    // zeroed defaults.
    if (!m_source || row < 0 || row >= m_source->rowCount())
        return c;
    if (m_hours >= 0)
        c.compTimeHrs = m_source->number(row, m_hours);
    // The status is read as a number; lround turns 3.0 back into 3 for the switch in statusStyle.
    if (m_status >= 0)
        c.winStatus = static_cast<int>(std::lround(m_source->number(row, m_status)));
    if (m_notes >= 0)
        c.hasNotes = !m_source->text(row, m_notes).isEmpty();
    if (column.field >= 0)
        c.value = m_source->number(row, column.field);
    return c;
}

QuoteStyle QuoteCellStyle::groupRow(int level, bool valueEmpty)
{
    if (level == 0)
        return QuoteStyle::OuterGroup;
    return valueEmpty ? QuoteStyle::GroupUnassigned : QuoteStyle::GroupDefault;
}

} // namespace jov
