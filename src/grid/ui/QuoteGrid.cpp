/*
 * The quote grid widget: a banded view over the quotes dataset, with a display rule for each
 * column, the money column widths, the paired date/time columns, hover notes and a column filter.
 * setDataset wraps the dataset in a QuoteViewSource that the view and the cell style both read,
 * and follows the dataset's signals by refreshing one row or reloading. reload looks up the field
 * indexes again, rebuilds the plan through the filter and makes the focused row the dataset's
 * current row. Width changes and position restores are posted as msg::MoneyColumnWidth,
 * msg::DateTimeWidths and msg::RestorePosition; applyMoneyWidth, copyDateTimeWidths and
 * restorePosition do the work when those messages are handled.
 */
#include "grid/ui/QuoteGrid.h"

#include "grid/ui/GridFilterBar.h"
#include "grid/ui/GridFilterMenu.h"

#include "base/Messages.h"
#include "db/Dataset.h"
#include "grid/QuoteDisplayRules.h"
#include "grid/QuoteGridColumns.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/NotesBox.h"

#include <QVBoxLayout>

#include <algorithm>

namespace jov {

namespace {

// Looked up with column(). The day and week columns carry the group footers that
// setGroupFootersShown switches, and afterLayoutRestore moves the "Q" column to the front of its
// row.
const QString kDayColumn = QStringLiteral("colSortedDateFull");
const QString kWeekColumn = QStringLiteral("colWeekSortedFull");
const QString kQColumn = QStringLiteral("colQWinStatus");

} // namespace

// m_columns is built in the initializer list, so classifyColumns and the column() lookups below
// can use it. The view gets the columns last, after afterLayoutRestore has placed the carriers and
// "Q".
QuoteGrid::QuoteGrid(QWidget* parent, const QuoteStyleTable& styles)
    : QWidget(parent), m_view(new BandedGridView(this)), m_columns(QuoteGridColumns::create(styles)),
      m_styles(styles), m_footer(styles), m_moneyMinWidth(QuoteDisplayRules::kMoneyMinWidth),
      m_appliedMoneyMinWidth(QuoteDisplayRules::kMoneyMinWidth)
{
    setObjectName(QStringLiteral("grdJob"));
    m_view->setObjectName(QStringLiteral("tvJob"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_filterBar = new GridFilterBar(this);
    layout->addWidget(m_filterBar);
    // The current filter is copied and only its active flag changes, so its conditions survive a
    // toggle. setFilter then reloads and posts a position restore.
    connect(m_filterBar, &GridFilterBar::activeToggled, this, [this](bool on) {
        GridFilter f = m_filter;
        f.setActive(on);
        setFilter(f);
    });
    // Clear replaces the filter with an empty one, which drops every condition.
    connect(m_filterBar, &GridFilterBar::clearClicked, this, [this] { setFilter(GridFilter()); });
    // The view starts from the base styles; a QuoteStyleTable only changes header styles through
    // setStyles.
    m_view->styles() = QuoteStyleTable::baseStyles();
    // The column widths are pixel widths laid out for a small, narrow grid font.
    QFont small = m_view->font();
    small.setPointSizeF(kFontPointSize);
    // Families are tried in this order, and the view font's own family comes last as the fallback.
    small.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                       QStringLiteral("Arial Narrow"), small.family()});
    m_view->setFont(small);
    // Both indexes are cached. showHoverNotes compares the hovered column with m_projectColumn.
    m_weekColumn = column(kWeekColumn);
    m_projectColumn = column(QStringLiteral("colProjectName"));
    classifyColumns();
    installHooks();
    afterLayoutRestore();
    m_view->setColumns(&m_columns);
}

// m_source is destroyed before the child view, so the view is detached here and never keeps a
// pointer to a freed source.
QuoteGrid::~QuoteGrid()
{
    // The view's plan reads the source while it goes.
    m_view->setSource(nullptr);
}

// Each column gets its rule by name, and the rules are indexed by column. A name that is in none
// of the lists stays Plain. The lists are checked in the order date, time, money, percent, so
// "colWinBidAmt" becomes Money and "colDateReqd" becomes Date.
void QuoteGrid::classifyColumns()
{
    static const QStringList dates = {"colQuoteBranchRecd", "colQuoteListingRecd", "colQuoteListingCompleted",
                                      "colQuoteCompleted",  "colDateReqd",         "colQuoteFollowup",
                                      "colFollowupSent"};
    static const QStringList times = {"colQuoteBranchRecdTime", "colQuoteListingRecdTime",
                                      "colQuoteListingCompletedTime", "colQuoteCompletedTime"};
    static const QStringList money = {"colQFabCost",     "colQFabSell",  "colQLooseCost",  "colQLooseSell",
                                      "colQOverallSell", "colWinBidAmt", "colWinDifDollar"};
    static const QStringList percent = {"colQFabPercent",     "colQLoosePercent",   "colQOverallPercent",
                                        "colWinDifPercent",   "colQGroovedPercent", "colQHeadsPercent",
                                        "colQSeismicPercent", "colQPipePercent"};
    m_rules.assign(m_columns.columnCount(), Rule::Plain);
    for (int c = 0; c < m_columns.columnCount(); ++c) {
        const QString& name = m_columns.column(c).name;
        if (dates.contains(name))
            m_rules[c] = Rule::Date;
        else if (times.contains(name))
            m_rules[c] = Rule::Time;
        else if (money.contains(name))
            m_rules[c] = Rule::Money;
        else if (percent.contains(name))
            m_rules[c] = Rule::Percent;
    }
}

// Passing null leaves the view and the cell style with no source and no connections.
void QuoteGrid::setDataset(Dataset* quotes)
{
    // Drops every connection from the old dataset to this grid, so a replaced dataset no longer
    // triggers reloads.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = quotes;
    // The view lets go of the old source before it is freed on the next line.
    m_view->setSource(nullptr);
    m_source.reset();
    if (quotes) {
        m_source = std::make_unique<QuoteViewSource>(quotes);
        const auto follow = [this] { reload(); };
        connect(quotes, &Dataset::reset, this, follow);
        // A change inside the source's row range repaints only that row. Any other row index falls
        // back to a full reload.
        connect(quotes, &Dataset::rowChanged, this, [this](int row) {
            if (m_source && row >= 0 && row < m_source->rowCount())
                m_view->refreshRow(row);
            else
                reload();
        });
        connect(quotes, &Dataset::rowInserted, this, follow);
        connect(quotes, &Dataset::rowRemoved, this, follow);
        // If the dataset is deleted without setDataset(nullptr), the view and the source are
        // cleared here, so nothing reads it afterwards.
        connect(quotes, &QObject::destroyed, this, [this] {
            m_view->setSource(nullptr);
            m_source.reset();
            m_dataset = nullptr;
        });
    }
    m_cellStyle.setSource(m_source.get());
    m_view->setSource(m_source.get());
}

// Only the header styles of "colVeltraneAccountName", "colFollowupSent" and "colQOverallSell" are
// taken from the new table. The viewport update repaints without a relayout.
void QuoteGrid::setStyles(const QuoteStyleTable& styles)
{
    m_styles = styles;
    m_footer = QuoteFooter(styles);
    for (int c = 0; c < m_columns.columnCount(); ++c) {
        GridColumn& col = m_columns.column(c);
        if (col.name == QLatin1String("colVeltraneAccountName") ||
            col.name == QLatin1String("colFollowupSent"))
            col.headerStyle = styles.style(QuoteStyle::cxNonEditable);
        else if (col.name == QLatin1String("colQOverallSell"))
            col.headerStyle = styles.style(QuoteStyle::cxOverallSell);
    }
    m_view->viewport()->update();
}

// Only the primary date's index is stored here; reload turns it into m_primaryField. The grid
// footer switch takes effect at once.
void QuoteGrid::applyViewState(const QuoteViewState& state)
{
    m_primary = state.primaryIndex();
    state.applyGrouping(m_columns);
    m_view->setGridFooterShown(state.option(ViewOption::ShowDisplayedtotals));
}

void QuoteGrid::reload()
{
    m_cellStyle.setSource(m_source.get());
    // A row filter is set only when there is a source and the filter has conditions; otherwise the
    // plan gets a default RowFilter.
    m_view->plan().setRowFilter(m_source && m_filter.filters() ? m_filter.matcher(*m_source)
                                                               : GridLayoutPlan::RowFilter());
    // The four cost fields, in the order of m_costFields. Without a source every index becomes -1,
    // as do the primary and notes fields.
    for (int i = 0; i < 4; ++i)
        m_costField[i] = m_source ? m_source->fieldIndex(m_costFields[i]) : -1;
    m_primaryField =
        m_source ? m_source->fieldIndex(QLatin1String(QuotePrimaryDate::at(m_primary).field)) : -1;
    m_notesField = m_source ? m_source->fieldIndex(QStringLiteral("QNotes")) : -1;
    m_view->reload();
    // After the plan is rebuilt, the focused row becomes the dataset's current row again.
    followFocus(m_view->focusedRow());
}

// The focused quote is the dataset's current quote, where the window's commands look for it.
void QuoteGrid::followFocus(int row)
{
    // The row is checked against the dataset's record count, and it is set only when it differs
    // from the current row.
    if (m_dataset && row >= 0 && row < m_dataset->recordCount() && m_dataset->currentRow() != row)
        m_dataset->setCurrentRow(row);
}

void QuoteGrid::setGroupFootersShown(bool day, bool on)
{
    // true picks "colSortedDateFull", false "colWeekSortedFull". replan is needed for the footers
    // to appear or disappear.
    m_columns.column(column(day ? kDayColumn : kWeekColumn)).groupFootersShown = on;
    m_view->replan();
}

// ---- columns -------------------------------------------------------------------------

void QuoteGrid::setTimesNotesShown(bool on)
{
    // All five columns take the same visibility. The header height is set to 30 px either way.
    for (const QString& name : QuoteGridColumns::timeNotesColumns())
        m_columns.column(column(name)).visible = on;
    m_view->setColumnHeaderHeight(kTimesNotesHeaderHeight);
}

bool QuoteGrid::timesNotesShown() const
{
    for (const QString& name : QuoteGridColumns::timeNotesColumns()) {
        if (m_columns.column(column(name)).visible)
            return true;
    }
    return false;
}

void QuoteGrid::restoreHiddenColumns()
{
    // Every band is shown. A column is shown only if its tag is not negative and it has a band.
    for (int b = 0; b < m_columns.bandCount(); ++b)
        m_columns.band(b).visible = true;
    for (int c = 0; c < m_columns.columnCount(); ++c) {
        GridColumn& col = m_columns.column(c);
        if (col.tag >= 0 && col.place.band >= 0)
            col.visible = true;
    }
    m_view->relayout();
}

void QuoteGrid::afterLayoutRestore()
{
    // The carrier columns stay visible but take no room, at width 0.
    for (const QString& name : QuoteGridColumns::carrierColumns()) {
        GridColumn& col = m_columns.column(column(name));
        col.visible = true;
        col.width = 0;
    }
    const int q = column(kQColumn);
    GridColumn& qc = m_columns.column(q);
    qc.caption.clear();
    // "Q" keeps its band and row and moves to position 0.
    m_columns.moveColumn(q, {qc.place.band, qc.place.row, 0});
    for (const QString& name : QuoteGridColumns::userPercentColumns())
        m_columns.column(column(name)).visible = false;
    m_view->relayout();
}

// ---- money width -------------------------------------------------------------------------

void QuoteGrid::noteMoneyValue(double value)
{
    // widenedMoneyWidth returns a width only when the value needs more than the current minimum.
    // The new width is applied later, by the posted message.
    if (const std::optional<int> w = QuoteDisplayRules::widenedMoneyWidth(value, m_moneyMinWidth)) {
        m_moneyMinWidth = *w;
        postMessage(msg::MoneyColumnWidth);
    }
}

void QuoteGrid::applyMoneyWidth()
{
    // The widened width is meant to show millions; where the grid's font needs more room for
    // them than the design width gives, the font's measure decides.
    int width = m_moneyMinWidth;
    // At the design minimum the width is used as is. Above it, the width becomes at least the
    // pixel advance of "99,999,999.99" in the view font plus 8.
    if (width > QuoteDisplayRules::kMoneyMinWidth)
        width = std::max(width, m_view->fontMetrics().horizontalAdvance(QStringLiteral("99,999,999.99")) + 8);
    // The minimum applied last is compared with the new one. For example, 90 applied earlier and
    // the design minimum now means narrowed.
    const bool narrowed = width < m_appliedMoneyMinWidth;
    m_appliedMoneyMinWidth = width;
    if (narrowed) {
        // The quote file was opened again: what the grid widened goes back, unless the user
        // has set that column's width since; the figures are measured anew as they paint.
        for (const auto& [c, w] : m_moneyWidened) {
            GridColumn& col = m_columns.column(c);
            // A widened column goes back only if its width still equals what the grid set. Widths
            // set by the user since then are kept.
            if (col.width == w.to)
                col.width = std::max(w.from, width);
        }
        m_moneyWidened.clear();
        m_moneyFigureWidth.clear();
    }
    // Never narrows a column. from is recorded only at the first widening (to is still 0). For
    // example, a 70 px column widened to 90 and then to 110 keeps from 70 and to 110.
    const auto widen = [this](int c, int to) {
        GridColumn& col = m_columns.column(c);
        if (to <= col.width)
            return;
        Widened& w = m_moneyWidened[c];
        if (w.to == 0)
            w.from = col.width;
        col.width = to;
        w.to = to;
    };
    for (const QString& name : QuoteGridColumns::moneyColumns()) {
        const int c = column(name);
        // Each money column is widened to the shared width and also gets it as its minimum.
        widen(c, width);
        m_columns.setMinWidth(c, width);
    }
    // Every money column, "Win Bid Differential" too, as wide as its widest figure.
    for (const auto& [c, figure] : m_moneyFigureWidth)
        widen(c, figure);
    m_view->relayout();
}

void QuoteGrid::noteMoneyFigure(int c, const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return;
    // The text's room: 2 px on the left, 4 on the right, and a pixel or two to spare.
    const int need = QFontMetrics(font).horizontalAdvance(text) + 8;
    // operator[] inserts 0 for a column seen for the first time, so its first non-empty figure is
    // always recorded.
    int& widest = m_moneyFigureWidth[c];
    if (need <= widest)
        return;
    widest = need;
    // A message is posted only when the figure is wider than the column is now.
    if (need > m_columns.column(c).width)
        postMessage(msg::MoneyColumnWidth);
}

QString QuoteGrid::fitted(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The leading digits stay, so the figure's size still shows, and the ellipsis says that
    // the rest is cut.
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

void QuoteGrid::resetMoneyWidth()
{
    // Posts only if the width was widened. applyMoneyWidth then sees a narrowing and undoes the
    // grid's widenings.
    if (m_moneyMinWidth > QuoteDisplayRules::kMoneyMinWidth) {
        m_moneyMinWidth = QuoteDisplayRules::kMoneyMinWidth;
        postMessage(msg::MoneyColumnWidth);
    }
}

// ---- date and time pairs --------------------------------------------------------------------

const std::vector<std::pair<QString, QString>>& QuoteGrid::dateTimePairs()
{
    // In each pair the date comes first; columnMoving keeps dates in row 0 and times in row 1.
    static const std::vector<std::pair<QString, QString>> pairs{
        {"colQuoteBranchRecd", "colQuoteBranchRecdTime"},
        {"colQuoteListingRecd", "colQuoteListingRecdTime"},
        {"colQuoteListingCompleted", "colQuoteListingCompletedTime"},
        {"colQuoteCompleted", "colQuoteCompletedTime"},
    };
    return pairs;
}

int QuoteGrid::partnerOf(int c) const
{
    const QString& name = m_columns.column(c).name;
    for (const auto& [date, time] : dateTimePairs()) {
        if (name == date)
            return column(time);
        if (name == time)
            return column(date);
    }
    // -1 for a column that is in no pair.
    return -1;
}

// True only for the first column of a pair, so "colDateReqd" is false even though its rule is
// Date.
bool QuoteGrid::isDateColumn(int c) const
{
    const QString& name = m_columns.column(c).name;
    for (const auto& pair : dateTimePairs()) {
        if (name == pair.first)
            return true;
    }
    return false;
}

void QuoteGrid::copyDateTimeWidths(bool timeToDate)
{
    for (const auto& [date, time] : dateTimePairs()) {
        const int d = column(date);
        const int t = column(time);
        if (timeToDate)
            m_columns.setWidth(d, m_columns.column(t).width);
        else
            m_columns.setWidth(t, m_columns.column(d).width);
    }
    m_view->relayout();
    // Only after copying time widths to the dates is the message posted, with 0. Its handler then
    // copies the date widths back to the time columns.
    if (timeToDate)
        postMessage(msg::DateTimeWidths, 0);
}

// The partner takes the width at once. Then wParam 1 is posted, and its handler copies every time
// width to its date.
void QuoteGrid::columnResized(int c)
{
    const int partner = partnerOf(c);
    if (partner < 0)
        return;
    m_columns.setWidth(partner, m_columns.column(c).width);
    postMessage(msg::DateTimeWidths, 1);
}

void QuoteGrid::columnMoving(int c, GridColumnPlace& target)
{
    m_pendingPartner = {};
    const int partner = partnerOf(c);
    if (partner >= 0) {
        // The target row is forced: a date to row 0, its time to row 1, "colQNotes" to row 1, and
        // every other column to row 0.
        target.row = isDateColumn(c) ? 0 : 1;
        // The partner is moved in layoutChanged, once the view has done the move.
        m_pendingPartner = {c, target};
    } else {
        target.row = m_columns.column(c).name == QLatin1String("colQNotes") ? 1 : 0;
    }
}

void QuoteGrid::layoutChanged()
{
    // The pending move is copied and cleared first, so it is gone even when the drop was refused.
    const PendingPartner pending = m_pendingPartner;
    m_pendingPartner = {};
    if (pending.column >= 0) {
        const GridColumnPlace& moved = m_columns.column(pending.column).place;
        // Only when the move really happened (a refused drop leaves the column where it was).
        if (moved.band == pending.target.band && moved.row == pending.target.row) {
            const int partner = partnerOf(pending.column);
            // The partner goes to the other row at the same band and position. For example, a date
            // dropped at band 2, row 0, position 3 brings its time to band 2, row 1, position 3.
            m_columns.moveColumn(partner, {moved.band, moved.row == 0 ? 1 : 0, moved.position});
            m_view->relayout();
        }
    }
    // Emitted after every layout change, paired or not.
    emit layoutChangedByUser();
}

// ---- positions ------------------------------------------------------------------------------

void QuoteGrid::restorePosition(qint64 id, int topEntry)
{
    // The focused entry is read before expandAll, which changes the plan's entries.
    const int focused = m_view->focusedEntry();
    const bool onGroup = focused >= 0 && focused < m_view->plan().entryCount() &&
                         m_view->plan().entry(focused).kind == GridEntryKind::GroupRow;
    m_view->expandAll();
    if (onGroup) {
        // Its rows show below it: the group's last line first, then the group row itself.
        const int group = m_view->plan().entry(m_view->focusedEntry()).index;
        const std::vector<int> rows = m_view->plan().groupRows(group);
        if (!rows.empty())
            m_view->makeEntryVisible(m_view->plan().entryOfRow(rows.back()));
        m_view->makeEntryVisible(m_view->focusedEntry());
    }
    // A negative top entry leaves the scroll position alone, and id 0 locates no quote.
    if (topEntry >= 0)
        m_view->setTopEntry(topEntry);
    if (id != 0)
        m_view->locateKey(id);
    m_view->makeFocusedVisible();
}

// ---- hover notes --------------------------------------------------------------------------

void QuoteGrid::hover(const GridHit& hit, const QPoint& pos)
{
    // Key -1 outside the record area or without a source. The global position is kept for when the
    // box is shown later, from the hover timer.
    m_hoverKey = hit.area == GridHit::Record && hit.row >= 0 && m_source ? m_source->rowKey(hit.row) : -1;
    m_hoverColumn = hit.area == GridHit::Record ? hit.column : -1;
    m_hoverGlobal = m_view->viewport()->mapToGlobal(pos);
    if (m_notes)
        m_notes->hideUnlessClickedInto();
    emit hovered();
}

void QuoteGrid::showHoverNotes(bool timesNotesShown)
{
    // Notes show only when the time and notes columns are hidden, the pointer is over "Project
    // Name", and the notes field exists.
    if (timesNotesShown || m_hoverColumn != m_projectColumn || m_hoverKey < 0 || !m_source ||
        m_notesField < 0)
        return;
    // The key is mapped to a row again, because the plan may have changed since the hover.
    const int row = m_source->rowOfKey(m_hoverKey);
    if (row < 0)
        return;
    const QString notes = m_source->text(row, m_notesField);
    if (notes.isEmpty())
        return;
    ensureNotesBox();
    const int name = m_columns.column(m_projectColumn).field;
    // The project name is the box's title, or empty when the column has no field.
    m_notes->showAt(name >= 0 ? m_source->text(row, name) : QString(), notes, m_hoverGlobal);
}

void QuoteGrid::hideNotes()
{
    if (m_notes)
        m_notes->hide();
}

NotesBox* QuoteGrid::ensureNotesBox()
{
    // Created on first use, with the window as parent. The QPointer becomes null if the box is
    // deleted, and the next call creates a new one.
    if (!m_notes)
        m_notes = new NotesBox(window());
    return m_notes.data();
}

void QuoteGrid::setFilter(const GridFilter& filter)
{
    m_filter = filter;
    m_filterBar->show(m_filter);
    // The top entry is taken before reload rebuilds the plan. The posted restore brings it back
    // together with the focused quote, or with 0 when no quote is focused.
    const int top = m_view->topEntry();
    reload();
    emit filterChanged();
    postMessage(msg::RestorePosition, m_view->focusedKey() > 0 ? m_view->focusedKey() : 0, top);
}

void QuoteGrid::openFilterMenu(int column, const QPoint& globalPos)
{
    // Nothing opens without a source, for a column index out of range, or for a column with no
    // field name.
    if (!m_source || column < 0 || column >= m_columns.columnCount() ||
        m_columns.column(column).fieldName.isEmpty())
        return;
    auto* menu = new GridFilterMenu(m_columns.column(column), *m_source, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &GridFilterMenu::chosen, this, [this](const std::optional<GridFilterCondition>& c) {
        if (!c)
            return; // "(All)": removed below, by the column's field
        GridFilter f = m_filter;
        f.set(*c);
        setFilter(f);
    });
    const QString field = m_columns.column(column).fieldName;
    // The menu's first action removes this column's condition by its field name.
    connect(menu->actions().front(), &QAction::triggered, this, [this, field] {
        GridFilter f = m_filter;
        f.remove(field);
        setFilter(f);
    });
    menu->popup(globalPos);
}

} // namespace jov
