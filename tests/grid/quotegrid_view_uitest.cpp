/*
 * UI tests of the quote grid itself on a QuoteGridFixture. They cover the order of group rows,
 * records and footers; footer texts and painted colours; money column widths; paired date and time
 * columns; restoring hidden columns and saved layouts; the notes box shown on hover; and keeping
 * focus and selection across a reload. Painted colours and ink are read from an image of the
 * viewport, and widths are checked against the grid's own font metrics. Several changes arrive
 * through posted messages, so tests call target.run(), sometimes after each render, before
 * asserting.
 */
#include "quotegrid_fixture.h"

#include "bandgrid/GridLayoutStore.h"
#include "bandgrid/GridText.h"
#include "base/IniFile.h"
#include "data/QuoteReload.h"
#include "grid/QuoteGridColumns.h"
#include "grid/ui/NotesBox.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::QuoteGridFixture;

namespace {
// Group row texts of the two received weeks: the 3/17 week holds quotes 9 and 10, and the 3/10
// week holds quotes 1 to 8.
const QString kWeek23 = QStringLiteral("Week Quote Received : 3/17 through 3/23/2014");
const QString kWeek16 = QStringLiteral("Week Quote Received : 3/10 through 3/16/2014");
} // namespace

TEST(QuoteGridView, WeeksNewestFirstWithDaysOldestFirstAndRecentLastAscending)
{
    QuoteGridFixture f;
    f.start();
    // With recent-last-week off, as the fixture sets it, weeks come newest first while days inside
    // a week still run oldest first. F1 closes each day, F2 each week and F0 the grid.
    EXPECT_EQ(f.lines().join(" | "),
              QStringList({kWeek23,        "Monday 3/17", "10", "9", "F1", "F2", kWeek16,
                           "Monday 3/10",  "1",           "2",  "3", "4",  "5",  "F1",
                           "Tuesday 3/11", "6",           "7",  "8", "F1", "F2", "F0"})
                  .join(" | "));

    // Recent-last puts the weeks in ascending order as well.
    f.header->chkRecentLast->click();
    f.target.run();
    QStringList groups;
    for (const QString& line : f.lines())
        if (line.startsWith("Week") || line.contains("day "))
            groups << line;
    EXPECT_EQ(groups, QStringList({kWeek16, "Monday 3/10", "Tuesday 3/11", kWeek23, "Monday 3/17"}));

    // Day grouping alone, newest first: the days run backwards too.
    f.header->chkRecentLast->click();
    f.box(ViewOption::GroupbyWeek)->click();
    f.target.run();
    QStringList days;
    for (const QString& line : f.lines())
        if (line.contains("day "))
            days << line;
    EXPECT_EQ(days, QStringList({"Monday 3/17", "Tuesday 3/11", "Monday 3/10"}));
}

TEST(QuoteGridView, FootersShowRatiosOverTheShownColumns)
{
    QuoteGridFixture f;
    f.start();
    // Footers are located below known records: quote 8 is the last of the 3/10 week, and quote 9
    // lies in Monday 3/17.
    const int week16 = f.footerBelow(f.entryOfId(8), 2);
    const int day17 = f.footerBelow(f.entryOfId(9), 1);
    const int grid = f.lastEntry();
    ASSERT_EQ(f.plan().entry(grid).kind, GridEntryKind::GridFooter);
    // Footer cells are addressed by plan entry and column index.
    auto text = [&](int entry, const char* column) { return f.grid->footerCell(entry, f.col(column)).text; };

    EXPECT_EQ(text(week16, "colProjectName"), "Week totals");
    EXPECT_EQ(text(week16, "colQuoteBranchRecd"), "On Time: 88%");
    EXPECT_EQ(text(week16, "colQuoteCompleted"), "24-48: 12%");
    EXPECT_EQ(text(week16, "colQuoteListingCompleted"), ""); // the week footer has no hours
    EXPECT_EQ(text(grid, "colQuoteListingCompleted"), "AvgTime: 17.3");
    EXPECT_EQ(text(grid, "colCompanyName"), "Won: 40%");
    EXPECT_EQ(text(grid, "colQFabPercent"), "20.0%");
    EXPECT_EQ(text(grid, "colQOverallPercent"), "22.7%");
    EXPECT_EQ(text(grid, "colQFabSell"), "1,000.00");
    EXPECT_EQ(text(grid, "colProjectName"), "Displayed Totals");

    // A day without completed quotes: the ratio cells stay empty on the pale green.
    const QImage image = f.render();
    const QuoteStyleTable styles;
    for (const char* column : {"colQuoteBranchRecd", "colQuoteCompleted", "colCompanyName"}) {
        EXPECT_EQ(text(day17, column), "") << column;
        // The cell rectangle is shrunk by 2 pixels on each side so grid lines are not sampled.
        const QRect r = f.view().cellRect(day17, f.col(column)).adjusted(2, 2, -2, -2);
        EXPECT_EQ(f.colourAt(image, r.center()), gridRgb(192, 220, 192)) << column;
        EXPECT_FALSE(f.hasText(image, r)) << column;
    }
    const QRect onTime = f.view().cellRect(grid, f.col("colQuoteBranchRecd")).adjusted(2, 2, -2, -2);
    // The grid footer's on-time cell is painted with the cxComp24 background and carries text.
    EXPECT_EQ(f.colourAt(image, onTime.topLeft()), styles.background(QuoteStyle::cxComp24));
    EXPECT_TRUE(f.hasText(image, onTime));

    // Hidden columns: no "Won:" without "Company", no fab margin without "Fab Cost".
    f.grid->columns().column(f.col("colCompanyName")).visible = false;
    f.grid->columns().column(f.col("colQFabCost")).visible = false;
    // relayout rebuilds the plan after the visibility changes; every footer read below comes from
    // the new layout.
    f.view().relayout();
    for (int e = 0; e < f.plan().entryCount(); ++e) {
        if (f.plan().entry(e).kind != GridEntryKind::GroupFooter &&
            f.plan().entry(e).kind != GridEntryKind::GridFooter)
            continue;
        // With Company hidden, no footer at any level may show a "Won:" text in any column.
        for (int c = 0; c < f.grid->columns().columnCount(); ++c)
            EXPECT_FALSE(f.grid->footerCell(e, c).text.startsWith("Won:")) << e << " " << c;
    }
    EXPECT_EQ(text(grid, "colQFabPercent"), "");
    EXPECT_EQ(text(grid, "colQOverallPercent"), "");
    // The loose margin does not use Fab Cost and stays at 50.0%.
    EXPECT_EQ(text(grid, "colQLoosePercent"), "50.0%");
    const QImage hidden = f.render();
    const QRect fabMargin = f.view().cellRect(grid, f.col("colQFabPercent")).adjusted(2, 2, -2, -2);
    // The emptied fab margin cell keeps the margin background but shows no ink.
    EXPECT_EQ(f.colourAt(hidden, fabMargin.center()), styles.background(QuoteStyle::cxMargin));
    EXPECT_FALSE(f.hasText(hidden, fabMargin));
}

TEST(QuoteGridView, CellsTakeTheirDisplayTextsAndStyles)
{
    std::vector<quotetest::Quote> rows = quotetest::sampleQuotes();
    rows[0].notes = "Call the engineer";
    rows[1].fabCost = 500;
    rows[1].fabSell = 500; // a margin of 0 with both sides filled
    QuoteGridFixture f(rows);
    // Quote 2 gets a stored margin of 0 and the missing-date placeholder as its completion date.
    f.db->execute("UPDATE \"JobHeader\" SET \"QFabPercent\"=0, \"QuoteCompleted\"='1899-12-30 00:00:00' "
                  "WHERE \"ID\"=2");
    // Quote 3 has a margin of 0 with a cost of 0. Its margin is expected empty, unlike quote 2
    // where both sides are filled.
    f.db->execute("UPDATE \"JobHeader\" SET \"QFabPercent\"=0, \"QFabCost\"=0 WHERE \"ID\"=3");
    f.start();
    f.view().setFocusedEntry(f.entryOfId(10));
    const QImage image = f.render();
    auto shown = [&](qint64 id, const char* column) {
        // Rows are found by quote ID on the plan's source, so the lookups do not depend on grid
        // order.
        const int row = f.plan().source()->rowOfKey(id);
        const int c = f.col(column);
        return f.view().hooks().displayText(
            row, c, GridText::cell(*f.plan().source(), row, f.grid->columns().column(c)));
    };
    EXPECT_EQ(shown(1, "colQuoteBranchRecd"), "3/10");
    // Example: quote 1's received date shows as "3/10" and its time as "9:00am".
    EXPECT_EQ(shown(1, "colQuoteBranchRecdTime"), "9:00am");
    EXPECT_EQ(shown(2, "colQuoteCompleted"), ""); // the placeholder of a missing date
    EXPECT_EQ(shown(2, "colQFabPercent"), "0.0%");
    EXPECT_EQ(shown(3, "colQFabPercent"), "");

    const QuoteStyleTable styles;
    auto background = [&](qint64 id, const char* column) {
        // Sampled 2 pixels inside the cell's top-left corner, past the grid line.
        return f.colourAt(image, f.view().cellRect(f.entryOfId(id), f.col(column)).topLeft() + QPoint(2, 2));
    };
    EXPECT_EQ(background(1, "colProjectName"), 0x800080);                                      // notes
    EXPECT_EQ(background(2, "colProjectName"), styles.background(QuoteStyle::cxStyleWonBid));  // no notes
    EXPECT_EQ(background(6, "colQOverallSell"), styles.background(QuoteStyle::cxOverallSell)); // undetermined
    EXPECT_EQ(background(6, "colQFabPercent"), styles.background(QuoteStyle::cxMargin));
    EXPECT_EQ(background(1, "colQuoteBranchRecd"), styles.background(QuoteStyle::cxComp24));
    EXPECT_EQ(background(8, "colQuoteBranchRecd"), styles.background(QuoteStyle::cxComp48));
    EXPECT_EQ(background(10, "colQuoteBranchRecdTime"), styles.background(QuoteStyle::cxSFabTime));

    // Group rows: the weeks navy, the days in the group colour.
    const int right = f.view().viewport()->width() - 30;
    // Entry 0 is the week group row and entry 1 the day group row under it. They are sampled 30
    // pixels from the right edge, away from their captions.
    EXPECT_EQ(f.colourAt(image, QPoint(right, f.view().entryTop(0) + 3)), gridRgb(0, 0, 128));
    EXPECT_EQ(f.colourAt(image, QPoint(right, f.view().entryTop(1) + 3)), 9821672);

    // Money right-aligned with its separators, percentages with one decimal.
    const QRect sell = f.view().cellRect(f.entryOfId(1), f.col("colQFabSell"));
    // Right alignment: ink near the right edge of quote 1's Fab Sell cell, and none in the first
    // pixels at its left.
    EXPECT_TRUE(f.hasText(image, QRect(sell.right() - 20, sell.top(), 16, sell.height() - 3)));
    EXPECT_FALSE(f.hasText(image, QRect(sell.left() + 1, sell.top(), 12, sell.height())));
}

TEST(QuoteGridView, MoneyAboveAMillionWidensTheMoneyColumnsByMessage)
{
    std::vector<quotetest::Quote> rows = quotetest::sampleQuotes();
    // 1,234,567.00 is a figure above a million.
    rows[2].fabSell = 1234567;
    QuoteGridFixture f(rows);
    f.start();
    // Painting measures the figures and raises moneyMinWidth to 71, but the columns change only
    // when the posted MoneyColumnWidth message runs.
    f.render();
    EXPECT_EQ(f.grid->moneyMinWidth(), 71);
    EXPECT_EQ(f.target.count(msg::MoneyColumnWidth), 0) << "applied by the message, not while painting";
    f.target.run();
    EXPECT_GE(f.target.count(msg::MoneyColumnWidth), 1);
    // At least 71, and wide enough for millions in the grid's own font.
    const int millions = f.view().fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99"));
    for (const QString& name : QuoteGridColumns::moneyColumns()) {
        const int minWidth = f.grid->columns().column(f.grid->column(name)).minWidth;
        EXPECT_GE(minWidth, 71) << name.toStdString();
        EXPECT_GT(minWidth, millions) << name.toStdString();
    }

    f.grid->resetMoneyWidth(); // the quote file opened again
    f.target.run();
    for (const QString& name : QuoteGridColumns::moneyColumns()) {
        const GridColumn& col = f.grid->columns().column(f.grid->column(name));
        // The reset takes both the minimum and the width back to 66.
        EXPECT_EQ(col.minWidth, 66) << name.toStdString();
        EXPECT_EQ(col.width, 66) << name.toStdString() << ": narrowed back, not only its minimum";
    }

    // A width the user set by hand meanwhile stays.
    f.render();
    f.target.run();
    // A width set by hand survives the reset, while the untouched Fab Sell returns to 66.
    f.grid->columns().setWidth(f.col("colQFabCost"), 90);
    f.grid->resetMoneyWidth();
    f.target.run();
    EXPECT_EQ(f.grid->columns().column(f.col("colQFabCost")).width, 90);
    EXPECT_EQ(f.grid->columns().column(f.col("colQFabSell")).width, 66);
}

// A figure never reads as another: each money column widens to the widest figure it shows,
// in its cells and its footers, above the shared minimum; narrowed by hand below a figure, the
// column shows it cut with an ellipsis, never as a shorter number.
TEST(QuoteGridView, MoneyColumnsWidenToTheirWidestFigureAndElideWhenNarrowedByHand)
{
    std::vector<quotetest::Quote> rows = quotetest::sampleQuotes();
    rows[2].fabSell = 117783310;                      // a cell above 99,999,999.99
    rows[3].looseSell = rows[4].looseSell = 60000000; // cells that fit, footers that do not
    QuoteGridFixture f(rows);
    f.start();
    // Paints and delivers messages three times, so widths requested during one paint have been
    // applied and painted again before measuring.
    for (int i = 0; i < 3; ++i) {
        f.render();
        f.target.run();
    }
    const QFontMetrics metrics(f.view().font());
    const int footer = f.lastEntry(); // the grid footer: the largest sums
    for (const char* name : {"colQFabSell", "colQLooseSell", "colQOverallSell"}) {
        const int c = f.col(name);
        const QString sum = f.grid->footerCell(footer, c).text;
        // More than 13 characters, so wider than "99,999,999.99".
        ASSERT_GT(sum.size(), 13) << name << ": " << sum.toStdString();
        // At least 6 pixels of room beyond the text width of the sum.
        EXPECT_GE(f.grid->columns().column(c).width, metrics.horizontalAdvance(sum) + 6)
            << name << " shows " << sum.toStdString();
    }
    EXPECT_GE(f.grid->columns().column(f.col("colQFabSell")).width,
              metrics.horizontalAdvance(QStringLiteral("117,783,310.00")) + 6);

    // Narrowed by hand: it stays narrow, and its figures are cut visibly.
    const int c = f.col("colQFabSell");
    // Narrowed to the column's current minimum width.
    const int narrow = f.grid->columns().column(c).minWidth;
    f.grid->columns().setWidth(c, narrow);
    f.render();
    f.target.run();
    EXPECT_EQ(f.grid->columns().column(c).width, narrow);
    const QString figure = QStringLiteral("117,783,310.00");
    // fitted cuts the figure to fit in narrow - 6 pixels and ends it with an ellipsis (U+2026). A
    // figure that already fits is returned unchanged.
    const QString cut = QuoteGrid::fitted(metrics, figure, narrow - 6);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), narrow - 6);
    EXPECT_EQ(QuoteGrid::fitted(metrics, figure, metrics.horizontalAdvance(figure)), figure);
}

TEST(QuoteGridView, DateAndTimeColumnsResizeAndMoveAsPairs)
{
    QuoteGridFixture f;
    f.start();
    GridColumns& cols = f.grid->columns();
    const int recd = f.col("colQuoteBranchRecd");
    const int recdTime = f.col("colQuoteBranchRecdTime");
    const int cell = f.view().geometry().cellOfColumn(recd);
    const BandedGridGeometry::Cell& g = f.view().geometry().cells()[cell];
    // The right edge of the date column's header cell in viewport coordinates, including the row
    // indicator offset.
    const int edgeX = BandedGridView::kIndicatorWidth + g.x + g.width;
    const int y = f.headerPoint(recd).y();
    // Dragging that edge 30 pixels to the right widens the date column to 108.
    f.drag(QPoint(edgeX, y), QPoint(edgeX + 30, y));
    EXPECT_EQ(cols.column(recd).width, 108);
    EXPECT_EQ(cols.column(recdTime).width, 108);
    // No DateTimeWidths message has been delivered yet; the pairing messages arrive with run().
    EXPECT_EQ(f.target.seen.count(msg::DateTimeWidths), 0);
    f.target.run();
    EXPECT_EQ(f.target.count(msg::DateTimeWidths), 2); // time to date, then date to time
    EXPECT_EQ(cols.column(recdTime).width, 108);

    // Moving a time column takes its date along; the time stays in the lower row.
    const int lcTime = f.col("colQuoteListingCompletedTime");
    const int lc = f.col("colQuoteListingCompleted");
    // Dropped 20 pixels left of the listing-received time caption.
    f.drag(f.headerPoint(lcTime), f.headerPoint(f.col("colQuoteListingRecdTime")) - QPoint(20, 0));
    // The time lands in row 1 at position 1, with its date above it in row 0 at position 1.
    // Listing received shifts to position 2.
    EXPECT_EQ(cols.column(lcTime).place, (GridColumnPlace{0, 1, 1}));
    EXPECT_EQ(cols.column(lc).place, (GridColumnPlace{0, 0, 1}));
    EXPECT_EQ(cols.column(f.col("colQuoteListingRecd")).place.position, 2);

    // "Notes" stays below, other columns stay above.
    const int notes = f.col("colQNotes");
    // Dropped on Company, a column in the upper row, Notes still ends in row 1.
    f.drag(f.headerPoint(notes), f.headerPoint(f.col("colCompanyName")));
    EXPECT_EQ(cols.column(notes).place.row, 1);
}

TEST(QuoteGridView, RestoringHiddenColumnsLeavesCarriersAndPercentCaptionsAlone)
{
    QuoteGridFixture f;
    f.start();
    GridColumns& cols = f.grid->columns();
    // The band tagged 3 is hidden along with two columns. colWonCount is one the restore leaves
    // hidden.
    cols.band(cols.bandIndexOfTag(3)).visible = false;
    cols.column(f.col("colJobNumber")).visible = false;
    cols.column(f.col("colWonCount")).visible = false;
    // Times and notes are turned off through their option box.
    f.box(ViewOption::ShowTimesNotes)->click();
    EXPECT_FALSE(f.grid->timesNotesShown());

    // Restore brings back the band, Job Number and the times and notes, and rechecks that box. Won
    // Count and the user percent columns stay hidden, and the carrier columns stay at width 0.
    f.controller->panel().btnRestoreHidden->click();
    EXPECT_TRUE(cols.band(cols.bandIndexOfTag(3)).visible);
    EXPECT_TRUE(cols.column(f.col("colJobNumber")).visible);
    EXPECT_TRUE(f.grid->timesNotesShown());
    EXPECT_TRUE(f.box(ViewOption::ShowTimesNotes)->isChecked());
    EXPECT_FALSE(cols.column(f.col("colWonCount")).visible);
    for (const QString& name : QuoteGridColumns::userPercentColumns())
        EXPECT_FALSE(cols.column(f.grid->column(name)).visible) << name.toStdString();
    for (const QString& name : QuoteGridColumns::carrierColumns())
        EXPECT_EQ(cols.column(f.grid->column(name)).width, 0) << name.toStdString();
}

TEST(QuoteGridView, LayoutRoundTripPutsTheCarriersBack)
{
    QuoteGridFixture f;
    f.start();
    GridColumns& cols = f.grid->columns();
    // Width, place and visibility changes that must survive a save and restore.
    cols.setWidth(f.col("colCompanyName"), 150);
    cols.moveColumn(f.col("colJobNumber"), {1, 0, 2});
    cols.column(f.col("colMainAcct")).visible = false;
    // A layout written elsewhere may show what the window hides and hide the carriers.
    cols.column(f.col("colQHeadsPercent")).visible = true;
    cols.column(f.col("colCompIn24Avg")).visible = false;
    IniFile ini;
    GridLayoutStore::save(cols, ini, "Layouts");
    // A second grid restores the saved layout, then afterLayoutRestore runs on it.
    QuoteGrid other;
    GridColumns& restored = other.columns();
    ASSERT_TRUE(GridLayoutStore::restore(restored, ini, "Layouts"));
    other.afterLayoutRestore();

    EXPECT_EQ(restored.column(f.col("colCompanyName")).width, 150);
    EXPECT_EQ(restored.column(f.col("colJobNumber")).place, cols.column(f.col("colJobNumber")).place);
    EXPECT_FALSE(restored.column(f.col("colMainAcct")).visible);
    // The percent column saved visible comes back hidden, and the carrier saved hidden comes back
    // visible.
    EXPECT_FALSE(restored.column(f.col("colQHeadsPercent")).visible);
    EXPECT_TRUE(restored.column(f.col("colCompIn24Avg")).visible);
    // colQWinStatus comes back at position 0 with width 0 and no caption.
    const GridColumn& q = restored.column(f.col("colQWinStatus"));
    EXPECT_EQ(q.place.position, 0);
    EXPECT_EQ(q.width, 0);
    EXPECT_TRUE(q.caption.isEmpty());
}

TEST(QuoteGridView, HoverShowsNotesUnderThePointerUntilTheMouseMovesOn)
{
    std::vector<quotetest::Quote> rows = quotetest::sampleQuotes();
    rows[0].notes = "Call the engineer";
    QuoteGridFixture f(rows);
    f.db->execute("UPDATE \"JobHeader\" SET \"Project Name\"='Smith & Sons' WHERE \"ID\"=1");
    f.settings->set(Key::ShowTimesNotes, false);
    f.start();
    // A single-shot timer owned by the test is handed to the controller, so the hover can be fired
    // by hand with hoverTimerFired instead of waiting a second.
    QTimer hover;
    hover.setSingleShot(true);
    hover.setInterval(1000);
    f.controller->setHoverTimer(&hover);

    const QPoint over = f.view().cellRect(f.entryOfId(1), f.col("colProjectName")).center();
    // Moving over a cell starts the timer.
    f.mouse(QEvent::MouseMove, over);
    EXPECT_TRUE(hover.isActive());
    f.controller->hoverTimerFired();
    NotesBox* box = f.grid->notesBox();
    ASSERT_TRUE(box && box->isVisible());
    // The ampersand is doubled in the title, as in the option captions.
    EXPECT_EQ(box->title(), "Notes for: Smith && Sons");
    EXPECT_EQ(box->memo()->toPlainText(), "Call the engineer");
    const QPoint pointer = f.window.mapFromGlobal(f.view().viewport()->mapToGlobal(over));
    // The box is placed 8 pixels below the pointer, in window coordinates.
    EXPECT_EQ(box->pos(), pointer + QPoint(0, 8));

    // Any further move, even by one pixel, hides the box.
    f.mouse(QEvent::MouseMove, over + QPoint(1, 0));
    EXPECT_FALSE(box->isVisible());

    // A quote without notes shows nothing; with the times and notes shown neither.
    f.mouse(QEvent::MouseMove, f.view().cellRect(f.entryOfId(2), f.col("colProjectName")).center());
    f.controller->hoverTimerFired();
    EXPECT_FALSE(box->isVisible());
    // With times and notes shown, hovering over a quote with notes shows no box.
    f.box(ViewOption::ShowTimesNotes)->click();
    f.mouse(QEvent::MouseMove, over);
    f.controller->hoverTimerFired();
    EXPECT_FALSE(box->isVisible());

    // Clicked into, the box stays when the mouse moves on.
    f.box(ViewOption::ShowTimesNotes)->click();
    f.mouse(QEvent::MouseMove, over);
    f.controller->hoverTimerFired();
    ASSERT_TRUE(box->isVisible());
    // A press inside the memo's viewport marks the box as clicked into.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                      box->memo()->viewport()->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box->memo()->viewport(), &press);
    f.mouse(QEvent::MouseMove, over + QPoint(3, 0));
    EXPECT_TRUE(box->isVisible());
    // A click elsewhere in the window closes it.
    f.mouse(QEvent::MouseButtonPress, over, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
}

TEST(QuoteGridView, ReopenedQuotesKeepTheFocusedAndSelectedQuotesByID)
{
    // The dataset is refilled before the grid hears of it; the grid must find the quotes it
    // had focused and selected among the new rows by their IDs, not by the old row numbers.
    QuoteGridFixture f;
    f.start();
    f.view().setFocusedEntry(f.entryOfId(10));
    f.view().selectRow(f.plan().source()->rowOfKey(9));
    // With 10 focused and 9 selected, the count is 2, so the focused row counts as selected.
    ASSERT_EQ(f.view().selectionCount(), 2);

    QuoteViewState fewer = f.controller->state();
    fewer.setAllIncludes(false);
    fewer.setOption(ViewOption::IncludeNonCompleted, true);
    // Reloaded directly through QuoteReload, bypassing the controller, with only the non-completed
    // quotes 9 and 10.
    ASSERT_TRUE(QuoteReload::run(f.quotes, fewer.statement(f.db->dialect(), QString())).ok);
    ASSERT_EQ(f.quotes.recordCount(), 2);
    EXPECT_EQ(f.view().focusedKey(), 10);
    // The selected keys are listed with the focused quote first.
    EXPECT_EQ(f.view().selectedKeys(), (std::vector<qint64>{10, 9}));
    EXPECT_EQ(f.quotes.value("ID").toLongLong(), 10) << "the focused quote is the current one";

    f.quotes.close();
    // With the dataset closed, only the grid footer remains and the focused key becomes -1.
    EXPECT_EQ(f.lines(), QStringList({"F0"})); // the grid footer over nothing
    EXPECT_EQ(f.view().focusedKey(), -1);
}
