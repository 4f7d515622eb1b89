/*
 * Drives BandedGridView through GridViewFixture and checks it by hit testing, rendered pixels and
 * the layout plan. The tests cover where group rows, records and footers are placed, and custom
 * footer painting. They also cover painting only what is in view, keyboard and mouse selection,
 * and finding keys inside collapsed groups. Further tests check scrolling, the empty state,
 * resizing and moving columns and bands by their headers, and the header menu; a disabled snapshot
 * test rounds them off. Most expectations rest on the six-quote plan of 23 entries: per week one
 * G0, three days of G1, record and F1, then F2, with a grid footer F0 at the end.
 */
#include "grid_test_print.h"
#include "grid_view_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::GridViewFixture;

TEST(BandedGridView, PaintsGroupRowsRecordsAndFootersWhereHitTestingFindsThem)
{
    GridViewFixture f;
    // Level 0 (week) group rows get their own colour, so the walk below can tell them from level 1
    // rows, which keep the default style.
    f.view.plan().setGroupStyleHook([](const GridGroupInfo& g) {
        return g.level == 0 ? GridCellStyle{gridRgb(0, 0, 128), gridRgb(255, 255, 255), true}
                            : GridCellStyle{};
    });
    const QImage image = f.render();
    const GridBaseStyles& st = f.view.styles();
    const GridLayoutPlan& plan = f.view.plan();
    // Each week is one G0, three days of G1, R and F1, and an F2, which makes 11 entries; two
    // weeks plus the grid footer make 23.
    ASSERT_EQ(plan.entryCount(), 23);

    // Walk down the left edge of the "Quote" band: every entry is where hit testing says.
    QStringList kinds;
    // Entry 2 is the first record, and its Name cell gives the Quote band's left edge for every
    // probe.
    const int nameLeft = f.view.cellRect(2, f.cName).left();
    for (int e = 0; e < plan.entryCount(); ++e) {
        const GridEntryKind kind = plan.entry(e).kind;
        const bool footer = kind == GridEntryKind::GroupFooter || kind == GridEntryKind::GridFooter;
        const QPoint probe(nameLeft + (footer ? 3 : 1), f.view.entryTop(e) + 3); // clear of borders and text
        const GridHit hit = f.view.hitTest(probe);
        // ASSERT stops the walk before the area and colour checks read a different entry than the
        // one probed.
        ASSERT_EQ(hit.entry, e);
        const int colour = f.colourAt(image, probe);
        if (kind == GridEntryKind::GroupRow) {
            kinds << QString("G%1").arg(plan.entry(e).level);
            EXPECT_EQ(hit.area, GridHit::GroupRow);
            EXPECT_EQ(colour, plan.entry(e).level == 0 ? gridRgb(0, 0, 128) : st.groupRow) << e;
        } else if (kind == GridEntryKind::Record) {
            kinds << "R";
            EXPECT_EQ(hit.area, GridHit::Record);
            EXPECT_EQ(hit.column, f.cName);
            EXPECT_EQ(colour, st.content) << e;
        } else {
            kinds << QString("F%1").arg(plan.entry(e).footerLevel);
            EXPECT_EQ(hit.area, GridHit::Footer);
            EXPECT_EQ(colour, st.footer) << e;
        }
    }
    // Weeks come newest first, and the days inside each week oldest first, each day with one
    // record and its footer.
    EXPECT_EQ(kinds.join(' '), "G0 G1 R F1 G1 R F1 G1 R F1 F2 G0 G1 R F1 G1 R F1 G1 R F1 F2 F0");

    // The grid footer stays at the bottom of the view.
    EXPECT_EQ(f.view.entryTop(22) + f.view.footerHeight(), f.view.viewport()->height());

    // Two lines per record: the time sits under its date, the one-row band spans both lines.
    const QRect recd = f.view.cellRect(2, f.cRecd);
    const QRect time = f.view.cellRect(2, f.cRecdTime);
    const QRect cost = f.view.cellRect(2, f.cCost);
    // The time cell starts on the pixel row just below the date cell, at the same x.
    EXPECT_EQ(time.top(), recd.bottom() + 1);
    EXPECT_EQ(time.left(), recd.left());
    EXPECT_EQ(cost.height(), f.view.recordHeight());
    EXPECT_EQ(f.view.hitTest(time.center()).column, f.cRecdTime);
    // A point at the height of the second line but in the Cost column still hits Cost, because the
    // one-row band fills both lines.
    EXPECT_EQ(f.view.hitTest(QPoint(cost.center().x(), time.center().y())).column, f.cCost);

    // Headers: band captions above column captions, in their colours.
    EXPECT_EQ(f.view.hitTest(QPoint(recd.center().x(), 3)).area, GridHit::BandHeader);
    // y = 3 lies in the band caption strip at the top of the header.
    EXPECT_EQ(f.colourAt(image, QPoint(recd.left() + 2, 3)), st.bandHeader);
    // Three pixels above the bottom of the header is the second column-caption line, where QR Time
    // sits under Recd.
    const QPoint timeHeader(time.left() + 1, f.view.headerHeight() - 3);
    EXPECT_EQ(f.view.hitTest(timeHeader).column, f.cRecdTime);
    EXPECT_EQ(f.colourAt(image, timeHeader), st.columnHeader);
    // x = 3 is left of every band, in the record indicator column.
    EXPECT_EQ(f.view.hitTest(QPoint(3, f.view.entryTop(2) + 5)).area, GridHit::Indicator);
}

TEST(BandedGridView, FooterPainterSeesTheWholeRowAndItsLevel)
{
    GridViewFixture f;
    QStringList seen;
    // Returning true claims the cell; returning false leaves it to the default footer painting.
    f.view.hooks().footerDraw = [&](QPainter& p, const QRect& r, const GridFooterCell& cell,
                                    const GridFooterRow& row) {
        if (cell.caption == "Cost") {
            // Records the level, this cell's text and the Name text of the same footer row, e.g.
            // 1:400/1 for the newer week's first day footer.
            seen << QString("%1:%2/%3").arg(row.level).arg(cell.text, row.find("Name")->text);
            p.fillRect(r, Qt::magenta);
            return true;
        }
        return false;
    };
    const QImage image = f.render();
    // Three day footers and a week footer for each week, newest week first, then the grid footer
    // with total 2,100 and Name's caption text.
    EXPECT_EQ(seen.join(' '),
              "1:400/1 1:500/1 1:600/1 2:1,500/3 1:100/1 1:200/1 1:300/1 2:600/3 0:2,100/Displayed Totals");
    // Entry 10 is the newer week's F2, whose Cost cell the hook filled magenta.
    EXPECT_EQ(f.colourAt(image, f.at(10, f.cCost)), gridRgb(255, 0, 255));
    // Cells without a summary are not handed to the painter.
    EXPECT_EQ(f.colourAt(image, f.at(10, f.cRecd)), f.view.styles().footer);
}

TEST(BandedGridView, PaintsOnlyTheRowsInView)
{
    // 20000 rows make thousands of entries, far more than one screen can show.
    GridViewFixture f(20000);
    int calls = 0;
    // Counts the calls to the display-text hook made during one render.
    f.view.hooks().displayText = [&](int, int, const QString& t) {
        ++calls;
        return t;
    };
    // Starts halfway down, so a scrolled view is what gets painted.
    f.view.setTopEntry(f.view.plan().entryCount() / 2);
    f.render();
    EXPECT_GT(calls, 0);
    EXPECT_LT(calls, 200); // a screenful of cells, never the whole grid
}

TEST(BandedGridView, KeyboardNavigationAndMultiSelection)
{
    GridViewFixture f;
    // Focus starts on entry 0, the newer week's group row.
    EXPECT_EQ(f.view.focusedEntry(), 0); // the first group row
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.view.focusedKey(), 103);
    f.key(Qt::Key_Down); // over the day footer to the next day's group row
    EXPECT_EQ(f.view.focusedEntry(), 4);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.view.focusedKey(), 104);

    // Columns run band by band, row by row; Tab wraps to the next row's first column.
    EXPECT_EQ(f.view.focusedColumn(), f.cRecd);
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.view.focusedColumn(), f.cRecdTime);
    // End goes to the last column of the record, Flag in Dollars.
    f.key(Qt::Key_End);
    EXPECT_EQ(f.view.focusedColumn(), f.cFlag);
    // From Flag on entry 5, Tab wraps past the footer at entry 6 to the group row at entry 7 and
    // back to the first column.
    f.key(Qt::Key_Tab);
    EXPECT_EQ(f.view.focusedEntry(), 7);
    EXPECT_EQ(f.view.focusedColumn(), f.cRecd);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.view.focusedKey(), 105);

    // Shift extends the selection over group rows and footers; Ctrl+click adds one more.
    f.key(Qt::Key_Up, Qt::ShiftModifier);
    f.key(Qt::Key_Up, Qt::ShiftModifier);
    f.key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(f.view.selectedKeys(), (std::vector<qint64>{104, 105}));
    // Ctrl+click adds 101 and moves focus to it; a second Ctrl+click on 104 takes that key out
    // again.
    f.click(f.at(f.entryOfKey(101), f.cName), Qt::ControlModifier);
    EXPECT_EQ(f.view.selectedKeys(), (std::vector<qint64>{104, 105, 101}));
    EXPECT_EQ(f.view.focusedKey(), 101);
    f.click(f.at(f.entryOfKey(104), f.cName), Qt::ControlModifier);
    EXPECT_EQ(f.view.selectedKeys(), (std::vector<qint64>{105, 101}));
    // A plain click replaces the selection and focuses the clicked column.
    f.click(f.at(f.entryOfKey(100), f.cCost));
    EXPECT_EQ(f.view.selectedKeys(), (std::vector<qint64>{100}));
    EXPECT_EQ(f.view.focusedColumn(), f.cCost);

    // Left on a group row collapses it, Right opens it again; Ctrl+End goes to the last row.
    f.view.setFocusedEntry(0);
    // Collapsing entry 0 hides the newer week's ten entries (three days of G1, R and F1, plus its
    // F2), taking the count from 23 to 13.
    f.key(Qt::Key_Left);
    EXPECT_FALSE(f.view.plan().isExpanded(0));
    EXPECT_EQ(f.view.plan().entryCount(), 13);
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.view.plan().entryCount(), 23);
    // Ctrl+End reaches 102, the last record of the older week.
    f.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.view.focusedKey(), 102);

    // A reload keeps the focused and selected quotes by key, wherever they land.
    f.view.selectRow(f.src.rowOfKey(103));
    // Moving 102 into a later week makes that week the newest group, so after reload 102 sits at
    // entry 2 under its own G0 and G1.
    f.src.setNumber(f.src.rowOfKey(102), f.fWeek, jov::days::fromDate(QDate(2014, 3, 30)));
    f.view.reload();
    EXPECT_EQ(f.view.focusedKey(), 102);
    EXPECT_EQ(f.view.focusedEntry(), 2);
    EXPECT_EQ(f.view.selectedKeys(), (std::vector<qint64>{102, 103}));
}

TEST(BandedGridView, LocatingAKeyOpensItsGroups)
{
    GridViewFixture f;
    f.view.setGroupExpanded(4, false); // the older week
    // With the newer week collapsed as well, only the two week rows and the grid footer remain, 3
    // entries.
    f.view.setGroupExpanded(0, false, true);
    EXPECT_EQ(f.view.plan().entryCount(), 3);
    // locateKey opens the groups around 101 so it can take focus; a key that is not in the source
    // returns false.
    ASSERT_TRUE(f.view.locateKey(101));
    EXPECT_EQ(f.view.focusedKey(), 101);
    EXPECT_FALSE(f.view.locateKey(999));
    f.view.expandAll();
    EXPECT_EQ(f.view.plan().entryCount(), 23);
    EXPECT_EQ(f.view.focusedKey(), 101);
}

TEST(BandedGridView, ScrollingToARowBelowStartsTheViewOnAWholeEntry)
{
    // 400 rows give keys 100 to 499, and the shorter view makes each of them need scrolling.
    GridViewFixture f(400);
    f.view.resize(800, 333);
    const int areaTop = f.view.entryTop(0);
    // The keys jump forward, back and to the very end, so both scroll directions are checked.
    for (const qint64 key : {qint64(250), qint64(180), qint64(499)}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(f.view.locateKey(key));
        f.view.makeFocusedVisible();
        // The top entry begins exactly at the top of the entry area, not partly scrolled off.
        EXPECT_EQ(f.view.entryTop(f.view.topEntry()), areaTop);
        const QRect cell = f.view.cellRect(f.view.focusedEntry(), f.cName);
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_GE(cell.top(), areaTop);
    }
}

TEST(BandedGridView, EmptyGridShowsItsText)
{
    GridViewFixture f(0);
    f.view.setEmptyText("No database loaded.");
    const QImage image = f.render();
    const QRect content = f.view.contentArea();
    int ink = 0;
    // Counts pixels that differ from the empty background in a 120 by 20 box at the content
    // centre; more than 20 means text was painted there.
    for (int y = content.center().y() - 10; y < content.center().y() + 10; ++y) {
        for (int x = content.center().x() - 60; x < content.center().x() + 60; ++x)
            ink += f.colourAt(image, QPoint(x, y)) != f.view.styles().empty ? 1 : 0;
    }
    EXPECT_GT(ink, 20);
    // With no rows there is nothing to focus, so the focused entry and row stay -1.
    EXPECT_EQ(f.view.focusedEntry(), -1);
    f.key(Qt::Key_Down); // nothing to move to, nothing breaks
    EXPECT_EQ(f.view.focusedRow(), -1);
}

TEST(BandedGridView, ResizingAndMovingColumnsByTheirHeaders)
{
    GridViewFixture f;
    int resized = -1;
    int changes = 0;
    f.view.hooks().columnResized = [&](int c) { resized = c; };
    f.view.hooks().layoutChanged = [&] { ++changes; };
    // Three pixels below the band captions is the first column-caption line.
    const int headerY = f.view.bandHeaderHeight() + 3;
    const QRect name = f.view.cellRect(2, f.cName);
    // Drags Name's right border 30 pixels out, from 120 to 150.
    f.drag(QPoint(name.right() + 1, headerY), QPoint(name.right() + 31, headerY));
    EXPECT_EQ(resized, f.cName);
    EXPECT_EQ(f.cols.column(f.cName).width, 150);
    // Drags far to the left, and the width stops at minWidth 20.
    f.drag(QPoint(name.right() + 31, headerY), QPoint(name.left() - 200, headerY));
    EXPECT_EQ(f.cols.column(f.cName).width, 20); // never below its minimum

    // "Cost" dropped on the second header line right of "Flag"; the owner's hook keeps it in the
    // first row, still right of "Flag".
    f.view.hooks().columnMoving = [](int, GridColumnPlace& to) { to.row = 0; };
    const QRect cost = f.view.cellRect(2, f.cCost);
    const QRect flag = f.view.cellRect(2, f.cFlag);
    // Drops Cost just inside Flag's right edge on the lower caption line, so Flag ends at position
    // 0 and Cost at 1 in row 0 of band 2.
    f.drag(QPoint(cost.center().x(), headerY), QPoint(flag.right() - 2, f.view.headerHeight() - 2));
    EXPECT_EQ(f.cols.column(f.cFlag).place.position, 0);
    EXPECT_EQ(f.cols.column(f.cCost).place, (GridColumnPlace{2, 0, 1}));
    // A band that keeps its columns does not take another band's.
    f.drag(QPoint(f.view.cellRect(2, f.cCost).center().x(), headerY), QPoint(name.center().x(), headerY));
    EXPECT_EQ(f.cols.column(f.cCost).place.band, 2);
    // Bands move by their captions.
    f.drag(QPoint(cost.center().x(), 3), QPoint(12, 3));
    EXPECT_EQ(f.cols.shownBands(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(changes, 4);
}

TEST(BandedGridView, HeaderMenuHidesColumnsAndBands)
{
    GridViewFixture f;
    // Columns that are not customisable are left out of the menu, so Notes is not offered.
    f.cols.column(f.cNotes).customisable = false;
    QStringList offered;
    // The zero timer runs while the menu is open, reads and triggers its actions, then closes it
    // so that sendEvent can return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator())
                offered << a->text();
        }
        for (QAction* a : menu->actions()) {
            if (a->text() == "Cost" || a->text() == "Dates")
                a->trigger();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 5),
                            f.view.viewport()->mapToGlobal(QPoint(50, 5)));
    QApplication::sendEvent(f.view.viewport(), &event);
    // Bands come first, then columns; Week and Day have no band and Notes is not customisable.
    EXPECT_EQ(offered.join(','), "Dates,Quote,Dollars,Recd,QR Time,Name,Cost,Flag");
    EXPECT_FALSE(f.cols.column(f.cCost).visible);
    EXPECT_FALSE(f.cols.band(0).visible);
    // With Dates and Cost hidden, the footer row at entry 3 holds only Name, Notes and Flag.
    EXPECT_EQ(f.view.plan().footerRow(3).captions(), QStringList({"Name", "Notes", "Flag"}));
}

// Not run by default: fills the grid with 100,000 quotes over two years and writes /tmp/grid.png
// to look at.
TEST(BandedGridView, DISABLED_Snapshot)
{
    // The loop below overwrites every row, so the constructor's values only give the source its
    // size.
    GridViewFixture f(100000);
    const double first = jov::days::fromDate(QDate(2013, 1, 7)); // a Monday
    for (int r = 0; r < f.src.rowCount(); ++r) {
        // r / 137 is integer division, so each run of 137 rows shares one day.
        const double day = first + r / 137; // about 137 quotes a day
        const QDate d = jov::days::toDate(day);
        f.src.setNumber(r, f.fDay, day);
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this moves each day forward to the
        // Sunday of its week.
        f.src.setNumber(r, f.fWeek, day + (7 - d.dayOfWeek()));
        // Gives hours from 08:00 to 16:00 by r % 9, plus r % 60 minutes.
        f.src.setNumber(r, f.fRecd, day + (8 + r % 9) / 24.0 + (r % 60) / 1440.0);
        f.src.setNumber(r, f.fCost, 1000 + (r * 7919) % 90000 / 100.0 * 100);
        if (r % 5 == 0)
            f.src.setText(r, f.fNotes, "Call back on Monday");
    }
    f.view.plan().setGroupStyleHook([](const GridGroupInfo& g) {
        return g.level == 0 ? GridCellStyle{gridRgb(0, 0, 128), gridRgb(255, 255, 255), false}
                            : GridCellStyle{};
    });
    f.view.resize(900, 700);
    QElapsedTimer t;
    t.start();
    f.view.reload();
    const qint64 reloadMs = t.elapsed();
    // Groups are numbered first week, then its day groups, so the second week's group index is the
    // first week's child count plus one.
    const int secondWeek = static_cast<int>(f.view.plan().groups()[0].children.size()) + 1;
    // Scrolls to nine entries above the second week's group row, so the picture spans the change
    // of week.
    f.view.setTopEntry(f.view.plan().entryOfGroup(secondWeek) - 9);
    f.view.setFocusedEntry(f.view.topEntry() + 3);
    // selectRow takes a source row, and the entry's index is passed to it.
    f.view.selectRow(f.view.plan().entry(f.view.topEntry() + 4).index);
    t.restart();
    // Times a full grab of the widget after the reload timed above.
    const QImage image = f.view.grab().toImage();
    std::printf("reload %lld ms, paint %lld ms\n", static_cast<long long>(reloadMs),
                static_cast<long long>(t.elapsed()));
    image.save(QDir::temp().filePath("grid.png"));
}
