#pragma once

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridLayoutPlan.h"
#include "bandgrid/GridSelection.h"
#include "bandgrid/GridStyle.h"
#include "bandgrid/ui/BandedGridGeometry.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QPainter;

namespace jov {

class BandedGridEditing;
class BandedGridHeaderControl;
class BandedGridKeyboard;
class GridEditorFactory;

// What lies under a point of the grid.
struct GridHit
{
    enum Area {
        Nothing,
        BandHeader,
        ColumnHeader,
        ColumnEdge,
        Indicator,
        Record,
        GroupRow,
        GroupButton,
        Footer
    };
    Area area = Nothing;
    int entry = -1;  // plan entry (records, group rows, footers)
    int column = -1; // column headers, records and footers
    int band = -1;   // headers
    int row = -1;    // source row of a record
};

// The owner's hooks; every one may stay empty.
struct BandedGridHooks
{
    // The text a record cell shows, from the grid's own text for the stored value.
    std::function<QString(int row, int column, const QString& text)> displayText;
    // Paints a record cell itself; returns true when it did.
    std::function<bool(QPainter&, const QRect&, int row, int column, const GridCellStyle&)> customDraw;
    // The style of a record cell; unset parts keep the grid's.
    std::function<GridCellStyle(int row, int column, bool focused, bool editing)> contentStyle;
    // Paints a footer cell that carries a summary; sees the whole footer row. Returns true when it did.
    std::function<bool(QPainter&, const QRect&, const GridFooterCell&, const GridFooterRow&)> footerDraw;
    std::function<void(int column)> headerClick;
    // The filter button at the right of a column header: None, Offered or InUse.
    enum class HeaderButton { None, Offered, InUse };
    std::function<HeaderButton(int column)> headerButton;
    std::function<void(const GridHit&, const QPoint& pos)> hover;
    std::function<void(const GridHit&, Qt::MouseButton, Qt::KeyboardModifiers)> cellClick;
    std::function<void(const GridHit&, const QPoint& globalPos)> contextMenu; // over rows, not headers
    // Layout changes made by the user.
    std::function<void(int column)> columnResized;
    std::function<void(int column, GridColumnPlace& target)> columnMoving; // may change the target
    std::function<void()> layoutChanged; // after any move, hide, show or resize by the user
    // Editing. commitEdit writes the value through; false keeps the editor open.
    std::function<bool(int row, int column)> canEdit;
    std::function<bool(int row, int column, const QVariant& value)> commitEdit;
    std::function<void(int row, int column)> editStarted;
    std::function<void(int row, int column, bool committed)> editEnded;
    std::function<void(int row)> focusedRowChanged;
    // Sees every key first; true consumes it.
    std::function<bool(QKeyEvent*)> keyPress;
};

// A banded grid over a row source: bands of one or two rows of columns, group rows, group
// and grid footers (the grid footer stays at the bottom), a 10-pixel row indicator, row
// selection, in-place editors, column resizing and moving, and a header menu to hide columns
// and bands. It paints only the plan entries in view and computes nothing per paint that
// the plan has already computed.
class BandedGridView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum EditTrigger {
        EditOnTyping = 1,
        EditOnF2 = 2,
        EditOnEnter = 4,
        EditOnClick = 8,
        EditOnDoubleClick = 16
    };

    explicit BandedGridView(QWidget* parent = nullptr);
    ~BandedGridView() override;

    // The columns and the source are borrowed; the plan belongs to the view.
    void setColumns(GridColumns* columns);
    void setSource(GridRowSource* source);
    GridColumns* columns() const { return m_columns; }
    GridRowSource* source() const { return m_plan.source(); }
    GridLayoutPlan& plan() { return m_plan; }
    const GridLayoutPlan& plan() const { return m_plan; }
    BandedGridHooks& hooks() { return m_hooks; }
    const BandedGridHooks& hooks() const { return m_hooks; }
    GridBaseStyles& styles() { return m_styles; }
    const GridBaseStyles& styles() const { return m_styles; }
    void setEditorFactory(std::unique_ptr<GridEditorFactory> factory);
    const GridEditorFactory& editorFactory() const { return *m_factory; }

    // After the source was reloaded or a row changed: groups and summaries again; keeps the
    // focused and selected rows by key and the top row.
    void reload();
    // After one row was posted: its cells and the summaries again, or a reload when it moved
    // to other groups or across the filter.
    void refreshRow(int row);
    // After collapsing or switching footers: the plan again.
    void replan();
    // After columns or bands changed (width, visibility, order): the geometry again.
    void relayout();

    void setGridFooterShown(bool on);
    void setGroupFootersShown(int level, bool on);

    // Settings.
    void setEmptyText(const QString& text);
    const QString& emptyText() const { return m_emptyText; }
    void setColumnHeaderHeight(int pixels); // one header line; 0 follows the caption font
    int columnHeaderLineHeight() const;
    int bandHeaderHeight() const;
    int headerHeight() const;
    int lineHeight() const;
    int recordHeight() const { return lineHeight() * m_geometry.lines(); }
    int groupRowHeight() const { return lineHeight() + 4; }
    int footerHeight() const { return (lineHeight() + 2) * m_geometry.footerLines(); }
    int entryHeight(int entry) const;
    static constexpr int kIndicatorWidth = 10;
    static constexpr int kLevelIndent = 16;
    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }
    void setEditTriggers(int triggers) { m_triggers = triggers; }
    int editTriggers() const { return m_triggers; }
    // Typing searches the focused column instead of starting an editor.
    void setIncrementalSearch(bool on) { m_incrementalSearch = on; }
    bool incrementalSearch() const { return m_incrementalSearch; }

    // Positions.
    int topEntry() const;
    void setTopEntry(int entry);
    int focusedEntry() const { return m_focusEntry; }
    void setFocusedEntry(int entry, bool select = true);
    int focusedColumn() const { return m_focusColumn; }
    void setFocusedColumn(int column);
    int focusedRow() const;     // source row; -1 on a group row or footer
    qint64 focusedKey() const;  // -1 without a focused record
    bool locateKey(qint64 key); // expands its groups, focuses and shows it
    void expandAll();
    void setGroupExpanded(int group, bool on, bool recursive = false);
    void makeFocusedVisible();
    void makeEntryVisible(int entry);

    // Selection: source rows in plan order; the focused row alone after a plain click.
    std::vector<int> selectedRows() const;
    std::vector<qint64> selectedKeys() const;
    bool isRowSelected(int row) const { return m_selection.isSelected(row); }
    int selectionCount() const { return m_selection.count(); }
    void clearSelection();
    void selectRow(int row, bool on = true);

    // Editing.
    bool startEditing(const QString& typed = QString());
    bool commitEditing();
    void cancelEditing();
    bool isEditing() const;
    QWidget* editor() const;

    // Geometry in viewport coordinates.
    GridHit hitTest(const QPoint& pos) const;
    int entryTop(int entry) const;               // viewport y, above the content area when scrolled past
    QRect cellRect(int entry, int column) const; // a record or footer cell; empty when not in view
    QRect contentArea() const;                   // between the header and the grid footer
    const BandedGridGeometry& geometry() const { return m_geometry; }
    int horizontalOffset() const;
    bool gridFooterPinned() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class BandedGridEditing;
    friend class BandedGridKeyboard;

    void computeTops();
    int wholeEntryAtOrBelow(int contentY) const; // content y of the first entry starting there or lower
    void updateScrollBars();
    struct FocusMemo
    {
        qint64 key = -1;     // the focused record, or the first record of the focused group
        int groupLevel = -1; // the focused group's level; -1 for a record
    };
    FocusMemo rememberFocus() const;
    void restoreFocus(const FocusMemo& memo);
    void moveFocus(int entry, Qt::KeyboardModifiers modifiers);
    bool isFocusable(int entry) const;
    int shownEntryOfRow(int row) const;     // the record, or the group row that hides it
    int shownEntryOfGroup(int group) const; // the group row, or the collapsed group row above it
    int nextFocusable(int entry, int step) const;
    std::vector<int> navigableColumns() const;
    bool moveColumnFocus(int step, bool wrapRows);
    bool canEditCell(int row, int column) const;
    bool toggleCheckBox(int row, int column);
    int entryAtY(int contentY) const;

    GridColumns* m_columns = nullptr;
    GridLayoutPlan m_plan;
    BandedGridGeometry m_geometry;
    BandedGridHooks m_hooks;
    GridBaseStyles m_styles;
    std::unique_ptr<GridEditorFactory> m_factory;
    std::unique_ptr<BandedGridEditing> m_editing;
    std::unique_ptr<BandedGridHeaderControl> m_header;
    std::unique_ptr<BandedGridKeyboard> m_keyboard;

    std::vector<int> m_tops; // content y of every scrolling entry, and the total height at the end
    int m_scrollCount = 0;   // entries that scroll (all but a pinned grid footer)

    QString m_emptyText;
    int m_headerLine = 0;
    bool m_editable = true;
    int m_triggers = EditOnTyping | EditOnF2 | EditOnDoubleClick;
    bool m_incrementalSearch = false;

    int m_focusEntry = -1;
    int m_focusColumn = -1;
    int m_anchorEntry = -1;
    GridSelection m_selection;
};

} // namespace jov
