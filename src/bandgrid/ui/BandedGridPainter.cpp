/*
 * Paints one update of the grid view. The dirty area is cleared first; then come the plan entries
 * in the content area (records, group rows and footers, each with its indicator), a pinned grid
 * footer, the band and column headers, and a message when there are no rows. A painter is made per
 * paint and captures the view's scroll offset and content area; x() maps layout x to viewport x
 * with them. Record cells take their style from the view's base styles, then the owner's
 * contentStyle hook, then the selection blend. The owner's customDraw and footerDraw hooks can
 * take over single cells.
 */
#include "bandgrid/ui/BandedGridPainter.h"

#include "bandgrid/GridText.h"
#include "bandgrid/ui/BandedGridView.h"
#include "bandgrid/ui/GridColour.h"

#include <QPainter>
#include <QPolygon>

namespace jov {

namespace {
constexpr int kPad = 2;

int pick(int styleColour, int fallback)
{
    // kNoColour in a style means no choice was made, so the fallback applies.
    return styleColour == kNoColour ? fallback : styleColour;
}

// Selected rows keep a trace of their own colours under the selection colour.
int blend(int colour, int selection)
{
    // Each channel is two fifths the row's colour and three fifths the selection: red 255 under a
    // selection red of 0 gives 102.
    auto mix = [](int a, int b) { return (a * 2 + b * 3) / 5; };
    return gridRgb(mix(gridRed(colour), gridRed(selection)), mix(gridGreen(colour), gridGreen(selection)),
                   mix(gridBlue(colour), gridBlue(selection)));
}

int alignFlags(GridAlign a, int fallback)
{
    switch (a) {
    case GridAlign::Left:
        return Qt::AlignLeft;
    case GridAlign::Centre:
        return Qt::AlignHCenter;
    case GridAlign::Right:
        return Qt::AlignRight;
    case GridAlign::Default:
        break;
    }
    // Default takes the caller's fallback, such as right alignment for number fields in records.
    return fallback;
}
} // namespace

BandedGridPainter::BandedGridPainter(const BandedGridView& view, QPainter& painter)
    : m_view(view), m_p(painter), m_hOffset(view.horizontalOffset()), m_content(view.contentArea())
{
}

int BandedGridPainter::x(int contentX) const
{
    // Layout x to viewport x: placed after the indicator column, less the horizontal scroll.
    return BandedGridView::kIndicatorWidth + contentX - m_hOffset;
}

void BandedGridPainter::fillCell(const QRect& r, int colour)
{
    m_p.fillRect(r, gridColour(colour));
}

void BandedGridPainter::drawText(const QRect& r, const QString& text, int flags, int colour, bool bold)
{
    // Text is skipped when the cell is no wider than the padding on both sides; longer text is cut
    // with an ellipsis at the right to fit.
    if (text.isEmpty() || r.width() <= 2 * kPad)
        return;
    QFont f = m_view.font();
    f.setBold(bold);
    m_p.setFont(f);
    m_p.setPen(gridColour(colour));
    const QRect area = r.adjusted(kPad, 0, -kPad, 0);
    const QString shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, area.width());
    m_p.drawText(area, flags | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void BandedGridPainter::drawCheck(const QRect& r, bool on, int colour)
{
    // The box is at most 13 pixels and two less than the cell's smaller side; below 5 pixels it is
    // not drawn at all.
    const int side = std::min({13, r.width() - 2, r.height() - 2});
    if (side < 5)
        return;
    const QRect box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    m_p.setPen(gridColour(colour));
    m_p.setBrush(Qt::white);
    m_p.drawRect(box.adjusted(0, 0, -1, -1));
    m_p.setBrush(Qt::NoBrush);
    if (on) {
        QPen pen(gridColour(colour), 2);
        m_p.setPen(pen);
        const QPolygon tick({QPoint(box.left() + 3, box.center().y()),
                             QPoint(box.center().x() - 1, box.bottom() - 3),
                             QPoint(box.right() - 2, box.top() + 3)});
        m_p.drawPolyline(tick);
    }
}

void BandedGridPainter::paint(const QRegion& dirty)
{
    const GridBaseStyles& st = m_view.styles();
    const QRect bounds = dirty.boundingRect();
    // Each dirty rectangle is cleared to the empty colour first, so places with no entry, such as
    // right of the columns or below the last row, show it.
    for (const QRect& r : dirty)
        m_p.fillRect(r, gridColour(st.empty));
    const GridLayoutPlan& plan = m_view.plan();
    const int width = m_view.viewport()->width();
    if (m_view.columns() && m_view.source()) {
        if (dirty.intersects(m_content)) {
            m_p.save();
            m_p.setClipRect(m_content.intersected(bounds));
            // Entries are painted from the view's top entry down, stopping at the first one that
            // begins above the viewport, past the content's bottom or below the dirty area.
            for (int e = std::max(0, m_view.topEntry()); e >= 0 && e < plan.entryCount(); ++e) {
                const int top = m_view.entryTop(e);
                if (top < 0 || top >= m_content.bottom() + 1 || top > bounds.bottom())
                    break;
                const int h = m_view.entryHeight(e);
                if (!dirty.intersects(QRect(0, top, width, h))) // a line the update leaves alone
                    continue;
                switch (plan.entry(e).kind) {
                case GridEntryKind::Record:
                    paintRecord(e, top);
                    break;
                case GridEntryKind::GroupRow:
                    paintGroupRow(e, top);
                    break;
                case GridEntryKind::GroupFooter:
                case GridEntryKind::GridFooter:
                    paintFooter(e, top);
                    break;
                }
                paintIndicator(e, top, h);
            }
            m_p.restore();
        }
        // The pinned footer lies just under the content area and paints the plan's last entry with
        // its indicator, clipped to its own strip.
        const QRect footer(0, m_content.bottom() + 1, width, m_view.footerHeight());
        if (m_view.gridFooterPinned() && dirty.intersects(footer)) {
            const int e = plan.entryCount() - 1;
            m_p.save();
            m_p.setClipRect(footer);
            paintFooter(e, footer.top());
            paintIndicator(e, footer.top(), footer.height());
            m_p.restore();
        }
        if (dirty.intersects(QRect(0, 0, width, m_view.headerHeight())))
            paintHeader();
    }
    // The empty text shows when there is no source or it has no rows, even without columns.
    if (!m_view.source() || m_view.source()->rowCount() == 0)
        paintEmptyText();
}

void BandedGridPainter::paintRecord(int entry, int top)
{
    const GridBaseStyles& st = m_view.styles();
    const BandedGridHooks& hooks = m_view.hooks();
    const GridColumns& cols = *m_view.columns();
    const GridRowSource& src = *m_view.source();
    const BandedGridGeometry& geo = m_view.geometry();
    const int row = m_view.plan().entry(entry).index;
    const bool focusedRow = entry == m_view.focusedEntry();
    // A lone selected row is the focused one; it shows as selected only among others.
    const bool selected = m_view.isRowSelected(row) && (m_view.selectionCount() > 1 || !focusedRow);
    const int height = m_view.recordHeight();
    const int left = m_content.left();
    const int right = m_content.right();

    for (int i = 0; i < static_cast<int>(geo.cells().size()); ++i) {
        const BandedGridGeometry::Cell& cell = geo.cells()[i];
        // Cells with no width, or lying wholly outside the content's left and right edges, are
        // skipped.
        if (cell.width <= 0 || x(cell.x + cell.width) < left || x(cell.x) > right)
            continue;
        // Every record lays out all geometry lines, so a shorter band's rows stretch to the full
        // record height.
        QRect r = geo.cellRect(i, top, height, geo.lines());
        r.translate(x(0), 0);
        const int c = cell.column;
        const GridColumn& col = cols.column(c);
        const bool focused = focusedRow && c == m_view.focusedColumn();
        const bool editing = m_view.isEditing() && focused;

        GridCellStyle style{st.content, st.contentText, false};
        // The editor covers the focused cell while editing, so that cell keeps the plain content
        // style.
        if (focused && !editing)
            style = {st.focusedCell, st.focusedCellText, false};
        // Hook colours override only where set, but bold always comes from the hook when there is
        // one.
        if (hooks.contentStyle) {
            const GridCellStyle own = hooks.contentStyle(row, c, focused, editing);
            style.background = pick(own.background, style.background);
            style.textColour = pick(own.textColour, style.textColour);
            style.bold = own.bold;
        }
        // The focused cell is left unblended so it stands out within a selected row.
        if (selected && !focused)
            style.background = blend(style.background, st.selection);
        const QRect inner = r.adjusted(0, 0, -1, -1);
        // customDraw returning true replaces the fill and content, but the grid lines below are
        // still drawn.
        if (!hooks.customDraw || !hooks.customDraw(m_p, inner, row, c, style)) {
            fillCell(inner, style.background);
            if (col.editor == GridEditorKind::CheckBox) {
                // A check box is on when its field's number is non-zero; a column without a field
                // always shows it off.
                drawCheck(inner, col.field >= 0 && src.number(row, col.field) != 0, style.textColour);
            } else {
                QString text = GridText::cell(src, row, col);
                if (hooks.displayText)
                    text = hooks.displayText(row, c, text);
                // Number fields default to right alignment and others to left; the column's own
                // alignment wins when set.
                const bool number = col.field >= 0 && src.fieldKind(col.field) == GridFieldKind::Number;
                drawText(inner, text, alignFlags(col.align, number ? Qt::AlignRight : Qt::AlignLeft),
                         style.textColour, style.bold);
            }
        }
        // Each cell draws only its right and bottom lines, so the line shared with a neighbour is
        // drawn once.
        m_p.setPen(gridColour(st.gridLine));
        m_p.drawLine(r.topRight(), r.bottomRight());
        m_p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void BandedGridPainter::paintGroupRow(int entry, int top)
{
    const GridBaseStyles& st = m_view.styles();
    const GridLayoutPlan& plan = m_view.plan();
    const GridPlanEntry& e = plan.entry(entry);
    // Each group level indents by kLevelIndent. The row spans at least the content width even when
    // the columns are narrower.
    const int indent = e.level * BandedGridView::kLevelIndent;
    const int width = m_view.geometry().totalWidth();
    const QRect row(x(0), top, std::max(width, m_content.width()), m_view.groupRowHeight());

    const GridCellStyle own = plan.groupStyle(e.index);
    const int background = pick(own.background, st.groupRow);
    const int text = pick(own.textColour, st.contentText);
    // The indent shows the outer group's colour, as a stair down to this level.
    fillCell(QRect(row.left(), top, indent, row.height()), st.groupRow);
    // The body stops one pixel short of the row's bottom, where the grid line is drawn last.
    const QRect body(row.left() + indent, top, row.width() - indent, row.height() - 1);
    fillCell(body, background);
    const bool focused = entry == m_view.focusedEntry();

    // The expand button.
    const QRect button(body.left() + 3, top + (row.height() - 9) / 2, 9, 9);
    m_p.setPen(gridColour(text));
    m_p.setBrush(Qt::white);
    m_p.drawRect(button);
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(Qt::black);
    m_p.drawLine(button.left() + 2, button.center().y(), button.right() - 2, button.center().y());
    if (!plan.isExpanded(e.index))
        m_p.drawLine(button.center().x(), button.top() + 2, button.center().x(), button.bottom() - 2);

    // The caption runs from the button to the content's right edge, not to the columns' width.
    const QRect textRect(button.right() + 4, top, std::max(0, m_content.right() - button.right() - 4),
                         row.height());
    drawText(textRect, plan.groupText(e.index), Qt::AlignLeft, text, own.bold);
    if (focused) {
        // The focused group row gets a dotted frame in the focus colour instead of a filled cell.
        m_p.setPen(QPen(gridColour(st.focusedCell), 1, Qt::DotLine));
        m_p.drawRect(body.adjusted(0, 0, -1, -1));
    }
    m_p.setPen(gridColour(st.gridLine));
    m_p.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
}

void BandedGridPainter::paintFooter(int entry, int top)
{
    const GridBaseStyles& st = m_view.styles();
    const BandedGridGeometry& geo = m_view.geometry();
    const int height = m_view.footerHeight();
    // The footer strip spans the columns or the content width, whichever is wider.
    const int width = std::max(geo.totalWidth(), m_content.width());
    fillCell(QRect(x(0), top, width, height), st.footer);

    // The row's texts and captions are gathered once, for every cell painted below.
    const GridFooterRow row = m_view.plan().footerRow(entry);
    for (const GridFooterCell& cell : row.cells) {
        const int i = geo.cellOfColumn(cell.column);
        if (i < 0 || geo.cells()[i].width <= 0)
            continue;
        // Footer cells are laid out over footerLines, so cells in rows below the lowest summary
        // get an empty rectangle and are skipped.
        QRect r = geo.cellRect(i, top, height, geo.footerLines());
        if (r.isEmpty() || cell.kind == GridSummaryKind::None)
            continue;
        r.translate(x(0), 0);
        const QRect inner = r.adjusted(1, 1, -1, -1);
        // footerDraw returning true replaces both the frame and the text of that cell.
        if (m_view.hooks().footerDraw && m_view.hooks().footerDraw(m_p, inner, cell, row))
            continue;
        m_p.setPen(gridColour(st.gridLine));
        m_p.drawRect(inner.adjusted(0, 0, -1, -1));
        drawText(inner, cell.text, Qt::AlignRight, st.contentText, false);
    }
    m_p.setPen(gridColour(st.gridLine));
    m_p.drawLine(x(0), top + height - 1, x(0) + width, top + height - 1);
}

void BandedGridPainter::paintIndicator(int entry, int top, int height)
{
    const GridBaseStyles& st = m_view.styles();
    const QRect r(0, top, BandedGridView::kIndicatorWidth, height);
    fillCell(r, st.indicator);
    m_p.setPen(gridColour(st.gridLine));
    m_p.drawLine(r.topRight(), r.bottomRight());
    m_p.drawLine(r.bottomLeft(), r.bottomRight());
    if (entry == m_view.focusedEntry()) {
        // The arrow is centred on the entry's first line, or on the whole entry when it is shorter
        // than a line.
        const int cy = top + std::min(height, m_view.lineHeight()) / 2;
        m_p.setBrush(Qt::black);
        m_p.setPen(Qt::NoPen);
        m_p.drawPolygon(QPolygon({QPoint(2, cy - 4), QPoint(7, cy), QPoint(2, cy + 4)}));
        m_p.setBrush(Qt::NoBrush);
    }
}

void BandedGridPainter::paintHeader()
{
    const GridBaseStyles& st = m_view.styles();
    const GridColumns& cols = *m_view.columns();
    const BandedGridGeometry& geo = m_view.geometry();
    const int bandH = m_view.bandHeaderHeight();
    // Column captions fill the header below the band captions and are split among the geometry
    // lines like a record.
    const int colH = m_view.headerHeight() - bandH;
    m_p.save();
    m_p.setClipRect(QRect(0, 0, m_view.viewport()->width(), m_view.headerHeight()));
    m_p.fillRect(QRect(0, 0, m_view.viewport()->width(), m_view.headerHeight()), gridColour(st.empty));
    for (const BandedGridGeometry::Band& band : geo.bands()) {
        const QRect r(x(band.x), 0, band.width, bandH);
        fillCell(r, st.bandHeader);
        drawText(r, cols.band(band.band).caption, Qt::AlignHCenter, st.headerText, false);
        m_p.setPen(gridColour(st.gridLine));
        m_p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    for (int i = 0; i < static_cast<int>(geo.cells().size()); ++i) {
        const BandedGridGeometry::Cell& cell = geo.cells()[i];
        if (cell.width <= 0)
            continue;
        QRect r = geo.cellRect(i, bandH, colH, geo.lines());
        r.translate(x(0), 0);
        const GridColumn& col = cols.column(cell.column);
        fillCell(r, pick(col.headerStyle.background, st.columnHeader));
        QRect text = r;
        const BandedGridHooks::HeaderButton button = m_view.hooks().headerButton
                                                         ? m_view.hooks().headerButton(cell.column)
                                                         : BandedGridHooks::HeaderButton::None;
        // The filter button shows only when the cell is at least twice its width; the caption then
        // stops left of it.
        if (button != BandedGridHooks::HeaderButton::None && r.width() >= 2 * kFilterButtonWidth) {
            const QRect b(r.right() - kFilterButtonWidth, r.top(), kFilterButtonWidth, r.height());
            drawFilterButton(b, button == BandedGridHooks::HeaderButton::InUse,
                             pick(col.headerStyle.textColour, st.headerText));
            text.setRight(b.left() - 1);
        }
        drawText(text, col.caption, alignFlags(col.headerAlign, Qt::AlignLeft),
                 pick(col.headerStyle.textColour, st.headerText), col.headerStyle.bold);
        m_p.setPen(gridColour(st.gridLine));
        m_p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // The corner above the indicator column is painted after the bands and captions, so it covers
    // any that scroll under it.
    const QRect corner(0, 0, BandedGridView::kIndicatorWidth, m_view.headerHeight());
    fillCell(corner, st.columnHeader);
    m_p.setPen(gridColour(st.gridLine));
    m_p.drawRect(corner.adjusted(0, 0, -1, -1));
    m_p.restore();
}

void BandedGridPainter::drawFilterButton(const QRect& b, bool inUse, int textColour)
{
    // Offered: a small arrow in the header's text colour. In use: a filled funnel in blue.
    const QPointF c(b.center().x() + 0.5, b.center().y() + 0.5);
    m_p.save();
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setPen(Qt::NoPen);
    if (inUse) {
        m_p.setBrush(QColor::fromRgb(kFilterInUseRgb));
        const QPointF funnel[] = {{c.x() - 4.5, c.y() - 4}, {c.x() + 4.5, c.y() - 4}, {c.x() + 1, c.y()},
                                  {c.x() + 1, c.y() + 4},   {c.x() - 1, c.y() + 3},   {c.x() - 1, c.y()}};
        m_p.drawPolygon(funnel, 6);
    } else {
        m_p.setBrush(gridColour(textColour));
        const QPointF arrow[] = {{c.x() - 3, c.y() - 1.5}, {c.x() + 3, c.y() - 1.5}, {c.x(), c.y() + 1.5}};
        m_p.drawPolygon(arrow, 3);
    }
    m_p.restore();
}

void BandedGridPainter::paintEmptyText()
{
    // An empty message draws nothing, not even a blank area.
    if (m_view.emptyText().isEmpty())
        return;
    m_p.setFont(m_view.font());
    m_p.setPen(Qt::darkGray);
    m_p.drawText(m_content, Qt::AlignCenter | Qt::TextWordWrap, m_view.emptyText());
}

} // namespace jov
