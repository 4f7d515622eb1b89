// The quote grid's per-cell hooks: what a cell shows, how money and percentages are
// painted, which style a cell and a group row get, and how the footers are painted.
#include "bandgrid/GridText.h"
#include "bandgrid/ui/GridColour.h"
#include "base/Messages.h"
#include "data/QuotePrimaryDate.h"
#include "grid/QuoteDisplayRules.h"
#include "grid/QuoteGroupText.h"
#include "grid/ui/QuoteGrid.h"

#include <QCursor>

#include <QPainter>

namespace jov {

namespace {

// Money and percentages stand right-aligned, 4 px from the cell's right edge and 3 px
// above its bottom.
void paintRightAligned(QPainter& p, const QRect& r, const QString& text, const GridCellStyle& style,
                       const QFont& font)
{
    // The background is filled before the empty check, so a cell with no text still gets its
    // style's colour.
    p.fillRect(r, gridColour(style.background));
    if (text.isEmpty())
        return;
    // The caller passes the view's plain font; only this copy is made bold, so the view's font is
    // left as it was.
    QFont f = font;
    f.setBold(style.bold);
    p.setFont(f);
    p.setPen(gridColour(style.textColour));
    // The text area is inset 2 px on the left, 4 px on the right and 3 px at the bottom. For
    // example, a 100×20 cell at (0,0) gives an area 94 px wide and 17 px high, and the text is
    // fitted to those 94 px.
    const QRect area = r.adjusted(2, 0, -4, -3);
    p.drawText(area, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
               QuoteGrid::fitted(QFontMetrics(f), text, area.width()));
}

} // namespace

// Each hook lambda captures this and forwards to the member of the same name, so the view calls
// back into this grid for text, drawing, styles, footers and header events.
void QuoteGrid::installHooks()
{
    BandedGridHooks& h = m_view->hooks();
    h.displayText = [this](int row, int c, const QString& text) { return displayText(row, c, text); };
    h.customDraw = [this](QPainter& p, const QRect& r, int row, int c, const GridCellStyle& s) {
        return customDraw(p, r, row, c, s);
    };
    h.contentStyle = [this](int row, int c, bool focused, bool editing) {
        return contentStyle(row, c, focused, editing);
    };
    h.footerDraw = [this](QPainter& p, const QRect& r, const GridFooterCell& cell, const GridFooterRow& row) {
        return footerDraw(p, r, cell, row);
    };
    h.columnResized = [this](int c) { columnResized(c); };
    h.columnMoving = [this](int c, GridColumnPlace& target) { columnMoving(c, target); };
    h.layoutChanged = [this] { layoutChanged(); };
    h.hover = [this](const GridHit& hit, const QPoint& pos) { hover(hit, pos); };
    // The filter menu opens at the global cursor position read when the click is handled, not at a
    // position passed with the click.
    h.headerClick = [this](int c) { openFilterMenu(c, QCursor::pos()); };
    // Columns without a field name get no button. A column whose field has a condition in the
    // active filter shows InUse. Every other column shows Offered.
    h.headerButton = [this](int c) {
        using Button = BandedGridHooks::HeaderButton;
        const QString& field = m_columns.column(c).fieldName;
        if (field.isEmpty())
            return Button::None;
        // Conditions are only looked at while filters() is true, so conditions kept while
        // filtering is off still show Offered.
        if (m_filter.filters()) {
            for (const GridFilterCondition& condition : m_filter.conditions()) {
                if (condition.field == field)
                    return Button::InUse;
            }
        }
        return Button::Offered;
    };
    h.focusedRowChanged = [this](int row) { followFocus(row); };
    // The group row text and style hooks are set on the layout plan rather than on the view's
    // hooks.
    m_view->plan().setGroupTextHook([this](const GridGroupInfo& info) { return groupText(info); });
    m_view->plan().setGroupStyleHook([this](const GridGroupInfo& info) { return groupStyle(info); });
}

// Chooses the shown text by the column's rule. Money text passes through unchanged because
// customDraw paints money cells itself.
QString QuoteGrid::displayText(int row, int c, const QString& text) const
{
    switch (m_rules[c]) {
    case Rule::Plain:
    case Rule::Money:
        return text;
    case Rule::Date:
        return QuoteDisplayRules::dateText(text);
    case Rule::Time:
        return QuoteDisplayRules::timeText(text);
    case Rule::Percent: {
        QuoteDisplayRules::Costs costs;
        // The pointers keep the order fabCost, fabSell, looseCost, looseSell, so index i matches
        // m_costField[i]. A cost field below 0 leaves that value as Costs sets it.
        double* values[] = {&costs.fabCost, &costs.fabSell, &costs.looseCost, &costs.looseSell};
        for (int i = 0; i < 4; ++i) {
            if (m_costField[i] >= 0)
                *values[i] = m_source->number(row, m_costField[i]);
        }
        return QuoteDisplayRules::percentText(m_columns.column(c).fieldName, text, costs);
    }
    }
    // Reached only for a rule value the switch does not name.
    return text;
}

// Returns true only when it painted the cell. False lets the view paint the text from displayText
// with the given style.
bool QuoteGrid::customDraw(QPainter& p, const QRect& r, int row, int c, const GridCellStyle& style)
{
    const Rule rule = m_rules[c];
    if (rule != Rule::Money && rule != Rule::Percent)
        return false;
    const int field = m_columns.column(c).field;
    // A missing field or a null value falls back to the view's own painting.
    if (field < 0 || m_source->isNull(row, field))
        return false;
    const double v = m_source->number(row, field);
    if (rule == Rule::Money) {
        // Every non-null money value is noted, zero included, before zero is turned into blank
        // text.
        noteMoneyValue(v);
        const QString text = v == 0 ? QString() : GridText::number(v, 2, true);
        // The bold copy is used to measure the figure with the font it is painted in.
        // paintRightAligned makes its own bold copy from the view's font.
        QFont f = m_view->font();
        f.setBold(style.bold);
        noteMoneyFigure(c, text, f);
        paintRightAligned(p, r, text, style, m_view->font());
        return true;
    }
    if (v == 0)
        return false; // the display text decides between "0.0%" and nothing
    // Non-zero percentages are painted with one decimal and a trailing '%'.
    paintRightAligned(p, r, GridText::number(v, 1, true) + QLatin1Char('%'), style, m_view->font());
    return true;
}

// The focused flag from the view is ignored: focus is worked out from the view's focused row and
// column. posting is true only when m_posting is set and returns true. When decide gives no style,
// the default GridCellStyle is used.
GridCellStyle QuoteGrid::contentStyle(int row, int c, bool, bool editing) const
{
    QuoteCellStyle::Cell cell = m_cellStyle.cell(row, m_columns.column(c));
    cell.posting = m_posting && m_posting();
    cell.focusedRow = row == m_view->focusedRow();
    cell.focusedColumn = c == m_view->focusedColumn();
    cell.editing = editing;
    const std::optional<QuoteStyle> s = QuoteCellStyle::decide(cell);
    return s ? styleOf(*s) : GridCellStyle{};
}

// The group on m_weekColumn gets week text; every other group gets day text. Both use the primary
// date entry chosen by m_primary.
QString QuoteGrid::groupText(const GridGroupInfo& info) const
{
    const QuotePrimaryDate& primary = QuotePrimaryDate::at(m_primary);
    return info.column == m_weekColumn ? QuoteGroupText::week(info, primary)
                                       : QuoteGroupText::day(info, primary);
}

GridCellStyle QuoteGrid::groupStyle(const GridGroupInfo& info) const
{
    // A group counts as empty only when there is a source, a valid primary field, a first row, and
    // that row's primary date is null. Any missing piece gives the non-empty style.
    const bool empty = m_source && m_primaryField >= 0 && info.firstRow >= 0 &&
                       m_source->isNull(info.firstRow, m_primaryField);
    return styleOf(QuoteCellStyle::groupRow(info.level, empty));
}

// Finds the footer cell for column c in footer entry `entry` and asks m_footer for its result with
// the current money minimum width. Unlike footerDraw it ignores widenMoneyTo. A column with no
// footer cell gives a default Cell.
QuoteFooter::Cell QuoteGrid::footerCell(int entry, int c) const
{
    const GridFooterRow row = m_view->plan().footerRow(entry);
    for (const GridFooterCell& cell : row.cells) {
        if (cell.column == c)
            return m_footer.paint(row, cell, m_moneyMinWidth);
    }
    return {};
}

bool QuoteGrid::footerDraw(QPainter& p, const QRect& r, const GridFooterCell& cell, const GridFooterRow& row)
{
    const QuoteFooter::Cell out = m_footer.paint(row, cell, m_moneyMinWidth);
    // When the footer gives nothing to paint, false hands the cell back to the view.
    if (!out.painted)
        return false;
    // A wider money figure only records the new minimum here. The posted MoneyColumnWidth message
    // later calls applyMoneyWidth, so the columns are not resized in the middle of painting.
    if (out.widenMoneyTo > 0) {
        m_moneyMinWidth = out.widenMoneyTo;
        postMessage(msg::MoneyColumnWidth);
    }
    // Only the area the footer reports is filled, and it may be smaller than r.
    const QRect area = out.paintedArea(r);
    p.fillRect(area, gridColour(out.background));
    if (!out.text.isEmpty()) {
        QFont f = m_view->font();
        f.setBold(out.bold);
        // A footer cell may have a negative column, so the column is checked before m_rules is
        // indexed. Money footers are noted like money cells.
        if (cell.column >= 0 && m_rules[cell.column] == Rule::Money)
            noteMoneyFigure(cell.column, out.text, f);
        p.setFont(f);
        p.setPen(gridColour(m_view->styles().contentText));
        // Footer text is inset 2 px on each side and centred vertically, unlike content cells,
        // which sit on the bottom edge.
        const QRect text = area.adjusted(2, 0, -2, 0);
        p.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   fitted(QFontMetrics(f), out.text, text.width()));
    }
    return true;
}

} // namespace jov
