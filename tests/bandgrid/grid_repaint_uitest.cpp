#include "grid_view_fixture.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::GridViewFixture;

namespace {

// The region the viewport is painted in, as the window system asks for it.
struct PaintedRegion : QObject
{
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

QRect lineOf(const BandedGridView& view, int entry)
{
    return QRect(0, view.entryTop(entry), view.viewport()->width(), view.entryHeight(entry));
}

} // namespace

// A posted row repaints itself and the footers whose figures it changed, nothing else; a change
// of a grouping value moves the row to its new group.
TEST(BandedGridViewRepaint, APostedRowRepaintsOnlyWhatItChanged)
{
    struct Case
    {
        const char* what;
        bool cost; // the summed Cost, else the Name (counted, so no figure changes)
        bool footersRepainted;
    };
    const Case cases[] = {{"cost", true, true}, {"name", false, false}};
    for (const Case& c : cases) {
        GridViewFixture f;
        PaintedRegion painted;
        QApplication::processEvents();
        f.view.viewport()->installEventFilter(&painted);

        const int row = f.src.rowOfKey(104); // the middle day of the first week shown
        const int entry = f.view.plan().entryOfRow(row);
        if (c.cost)
            f.src.setNumber(row, f.fCost, 5000);
        else
            f.src.setText(row, f.fName, QStringLiteral("Renamed"));
        f.view.refreshRow(row);
        QApplication::processEvents();

        EXPECT_EQ(f.view.plan().entryOfRow(row), entry) << c.what;
        EXPECT_TRUE(painted.region.contains(lineOf(f.view, entry))) << c.what;
        const GridLayoutPlan& plan = f.view.plan();
        for (int e = 0; e < plan.entryCount(); ++e) {
            if (e == entry)
                continue;
            const GridEntryKind kind = plan.entry(e).kind;
            const bool ownFooter =
                (kind == GridEntryKind::GroupFooter && (plan.entry(e).index == plan.groupOfRow(row, 0) ||
                                                        plan.entry(e).index == plan.groupOfRow(row, 1))) ||
                kind == GridEntryKind::GridFooter;
            const bool expected = ownFooter && c.footersRepainted;
            EXPECT_EQ(painted.region.intersects(lineOf(f.view, e)), expected) << c.what << " entry " << e;
        }
        EXPECT_FALSE(
            painted.region.intersects(QRect(0, 0, f.view.viewport()->width(), f.view.headerHeight())))
            << c.what;
        // What was painted shows the new values, as a whole repaint does.
        if (c.cost) {
            EXPECT_EQ(plan.footerText(plan.groupOfRow(row, 1), f.cCost), "5,000") << c.what;
        }
    }
}

TEST(BandedGridViewRepaint, ANewGroupingValueMovesTheRow)
{
    GridViewFixture f;
    QApplication::processEvents();
    const int row = f.src.rowOfKey(100); // Monday of the older week
    const int before = f.view.plan().entryOfRow(row);
    // To Sunday of the newer week: the newer week is shown first.
    const double newerWeek = f.src.number(f.src.rowOfKey(103), f.fWeek);
    f.src.setNumber(row, f.fWeek, newerWeek);
    f.src.setNumber(row, f.fDay, newerWeek);
    f.view.refreshRow(row);
    QApplication::processEvents();

    const GridLayoutPlan& plan = f.view.plan();
    const int after = plan.entryOfRow(row);
    EXPECT_NE(after, before);
    EXPECT_EQ(plan.groupOfRow(row, 0), plan.groupOfRow(f.src.rowOfKey(103), 0));
    EXPECT_EQ(plan.groupInfo(plan.groupOfRow(row, 1)).rowCount, 1) << "a day group of its own";
    EXPECT_EQ(plan.footerText(-1, f.cCost), "2,100") << "the grid total stays";
}
