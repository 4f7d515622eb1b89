#pragma once

#include "bandgrid/GridColumns.h"
#include "bandgrid/ui/BandedGridView.h"
#include "grid/GridFilter.h"
#include "grid/QuoteCellStyle.h"
#include "grid/QuoteFooter.h"
#include "grid/QuoteStyleTable.h"
#include "grid/QuoteViewSource.h"
#include "grid/ui/NotesBox.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace jov {
class Dataset;

class QuoteViewState;

// The main window's quote grid `grdJob` with its banded view `tvJob`: the quote columns,
// the display, paint and style rules of every cell, group rows and footers, the date/time
// column pairs, the shared money column width and the notes shown under the pointer. It
// reads the quotes dataset in place and rebuilds its plan whenever the dataset changes.
class QuoteGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kFontPointSize = 8;

    explicit QuoteGrid(QWidget* parent = nullptr, const QuoteStyleTable& styles = QuoteStyleTable());
    ~QuoteGrid() override;

    BandedGridView& view() { return *m_view; }
    const BandedGridView& view() const { return *m_view; }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    int column(const QString& name) const { return m_columns.columnIndex(name); }

    // The quotes dataset (borrowed); the grid follows its opens, closes and posts.
    void setDataset(Dataset* quotes);
    Dataset* dataset() const { return m_dataset; }
    GridRowSource* source() const { return m_source.get(); }

    void setStyles(const QuoteStyleTable& styles);
    const QuoteStyleTable& styles() const { return m_styles; }

    // The view state's primary date, grouping and footer switches; takes effect at the next
    // reload (a requery does one anyway).
    void applyViewState(const QuoteViewState& state);
    // Groups, summaries and plan again from the dataset.
    void reload();
    void setGridFooterShown(bool on) { m_view->setGridFooterShown(on); }
    // What the footer of a plan entry paints in a column (nothing for a column it does not show).
    QuoteFooter::Cell footerCell(int entry, int column) const;
    void setGroupFootersShown(bool day, bool on);

    // "Show Times && Notes": the four time columns and "Notes"; the column header lines 30 px.
    static constexpr int kTimesNotesHeaderHeight = 30;
    void setTimesNotesShown(bool on);
    bool timesNotesShown() const; // any of the five visible
    // Every band visible and every column whose tag is not negative.
    void restoreHiddenColumns();
    // After a layout was restored: the carriers visible again, "Q" first in its row, width 0,
    // no caption; the user-captioned percent columns hidden.
    void afterLayoutRestore();

    // The money columns' shared minimum width.
    int moneyMinWidth() const { return m_moneyMinWidth; }
    // The number alone; msg::MoneyColumnWidth applies it.
    void setMoneyMinWidth(int width) { m_moneyMinWidth = width; }
    // Raises the width when a value needs it, posting msg::MoneyColumnWidth.
    void noteMoneyValue(double value);
    void applyMoneyWidth(); // the handler of msg::MoneyColumnWidth
    // The quote file opened again: a widened width goes back to 66.
    void resetMoneyWidth();
    // A money figure painted in column c, cell or footer: a column narrower than the widest
    // figure it showed is widened to it (by msg::MoneyColumnWidth). A column the user then
    // narrows by hand shows its figures elided.
    void noteMoneyFigure(int column, const QString& text, const QFont& font);
    // text as it fits into width pixels: whole, or cut visibly with an ellipsis, never a
    // shorter number.
    static QString fitted(const QFontMetrics& metrics, const QString& text, int width);

    // The date/time pairs: wParam 1 copies the time columns' widths to the date columns,
    // 0 the date columns' widths to the time columns (the handler of msg::DateTimeWidths).
    void copyDateTimeWidths(bool timeToDate);
    static const std::vector<std::pair<QString, QString>>& dateTimePairs();

    // Restore grid position: every group expanded, the top row back, the quote located.
    void restorePosition(qint64 id, int topEntry);
    void setEmptyText(const QString& text) { m_view->setEmptyText(text); }

    // The record rules are running: cells get the grid's default styles.
    void setPostingCheck(std::function<bool()> posting) { m_posting = std::move(posting); }

    // Hover notes: the cell under the pointer is remembered on every move; showHoverNotes()
    // (when the hover timer fires) shows the notes of a "Project Name" cell.
    void showHoverNotes(bool timesNotesShown);
    // The column filter: rows it refuses leave the plan, the groups and the footers. Setting it
    // (also from the header's drop-down and the filter bar) posts restore grid position.
    const GridFilter& filter() const { return m_filter; }
    void setFilter(const GridFilter& filter);
    class GridFilterBar* filterBar() const { return m_filterBar; }
    // The drop-down of a column header's filter (a header click opens it).
    void openFilterMenu(int column, const QPoint& globalPos);

    NotesBox* notesBox() const { return m_notes.data(); }
    NotesBox* ensureNotesBox();
    void hideNotes();

signals:
    // The pointer moved over the grid (the window restarts its hover timer).
    void hovered();
    // The user moved, hid, showed or resized columns or bands.
    void layoutChangedByUser();
    // The column filter changed.
    void filterChanged();

private:
    enum class Rule : quint8 { Plain, Date, Time, Money, Percent };

    void installHooks();
    void classifyColumns();
    QString displayText(int row, int column, const QString& text) const;
    bool customDraw(QPainter& p, const QRect& r, int row, int column, const GridCellStyle& style);
    GridCellStyle contentStyle(int row, int column, bool focused, bool editing) const;
    GridCellStyle groupStyle(const GridGroupInfo& info) const;
    QString groupText(const GridGroupInfo& info) const;
    bool footerDraw(QPainter& p, const QRect& r, const GridFooterCell& cell, const GridFooterRow& row);
    void columnResized(int column);
    void columnMoving(int column, GridColumnPlace& target);
    void layoutChanged();
    void hover(const GridHit& hit, const QPoint& pos);
    void followFocus(int row);
    GridCellStyle styleOf(QuoteStyle s) const { return m_styles.style(s); }
    int partnerOf(int column) const;
    bool isDateColumn(int column) const;

    BandedGridView* m_view;
    GridColumns m_columns;
    QuoteStyleTable m_styles;
    QuoteFooter m_footer;
    QuoteCellStyle m_cellStyle;
    Dataset* m_dataset = nullptr;
    std::unique_ptr<QuoteViewSource> m_source;
    std::vector<Rule> m_rules; // per column
    std::function<bool()> m_posting;
    int m_primary = 0;
    int m_weekColumn = -1;
    int m_projectColumn = -1;
    int m_moneyMinWidth;
    int m_appliedMoneyMinWidth; // the minimum width msg::MoneyColumnWidth applied last
    // Per money column: the widest figure painted since the quote file was opened (pixels),
    // and the widths before and after the grid widened the column for its figures.
    std::map<int, int> m_moneyFigureWidth;
    struct Widened
    {
        int from = 0;
        int to = 0;
    };
    std::map<int, Widened> m_moneyWidened;
    QStringList m_costFields{"QFabCost", "QFabSell", "QLooseCost", "QLooseSell"};
    int m_costField[4] = {-1, -1, -1, -1};
    int m_primaryField = -1;
    int m_notesField = -1;

    // A move of a date or time column: its partner follows once the move is done.
    struct PendingPartner
    {
        int column = -1;
        GridColumnPlace target;
    } m_pendingPartner;

    // Hover.
    qint64 m_hoverKey = -1;
    int m_hoverColumn = -1;
    QPoint m_hoverGlobal;
    QPointer<NotesBox> m_notes;
    GridFilter m_filter;
    class GridFilterBar* m_filterBar = nullptr;
};

} // namespace jov
