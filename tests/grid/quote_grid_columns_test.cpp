/*
 * Checks the column layout that QuoteGridColumns::create builds and the row order that
 * applyGrouping produces over it. It covers the band captions and the columns of each band row,
 * and which columns carry a negative tag and so stay out of restore. It also checks how week and
 * day grouping, with or without recent-last, order a small in-memory source.
 */
#include "bandgrid/GridLayoutPlan.h"
#include "bandgrid/grid_test_print.h"
#include "base/DayNumber.h"
#include "grid/QuoteGridColumns.h"
#include "grid/QuotePrimaryDate.h"
#include "quote_test_source.h"

#include <gtest/gtest.h>

using namespace jov;

TEST(QuoteGridColumns, BandsAndTheColumnsOfEachBandRow)
{
    const GridColumns cols = QuoteGridColumns::create();
    QStringList bands;
    for (int b = 0; b < cols.bandCount(); ++b) {
        // Each band's tag equals its index, and only the Daywork band does not keep its columns.
        EXPECT_EQ(cols.band(b).tag, b);
        EXPECT_EQ(cols.band(b).keepsColumns, cols.band(b).caption != "Daywork");
        bands << cols.band(b).caption;
    }
    EXPECT_EQ(bands, QStringList({"Dates", "Quote", "Dollars", "Names", "Status", "Daywork"}));

    auto captions = [&](int band, int row) {
        QStringList out;
        for (int c : cols.rowColumns(band, row))
            out << cols.column(c).caption;
        return out;
    };
    EXPECT_EQ(captions(0, 0), QStringList({"Quote Recd", "Listing Recd", "Listing Comp", "Quote Comp", "Hrs",
                                           "24", "48", "#"}));
    EXPECT_EQ(captions(0, 1), QStringList({"QR Time", "LR Time", "LC Time", "QC Time"}));
    EXPECT_EQ(captions(1, 1), QStringList({"Notes"}));
    // The four user-captioned percent columns start hidden.
    EXPECT_EQ(captions(2, 0), QStringList({"Fab Cost", "Fab Sell", "Fab %", "Loose Cost", "Loose Sell",
                                           "Loose %", "Overall Sell", "Overall %", "Winning Bid $",
                                           "Win Bid Differential", "Winning Bid %"}));
    EXPECT_EQ(cols.rowColumns(1, 0).front(), cols.columnIndex("colQWinStatus"));
}

TEST(QuoteGridColumns, HiddenTagKeepsCarriersAndExtrasOutOfRestore)
{
    const GridColumns cols = QuoteGridColumns::create();
    QStringList hiddenTag;
    for (int c = 0; c < cols.columnCount(); ++c) {
        const GridColumn& col = cols.column(c);
        // A negative tag marks a column kept out of restore; every other column's tag must equal
        // the band it is placed in.
        if (col.tag < 0)
            hiddenTag << col.name;
        else
            EXPECT_EQ(col.tag, col.place.band) << col.name.toStdString();
    }
    QStringList expected = QuoteGridColumns::carrierColumns() + QuoteGridColumns::userPercentColumns();
    expected << "colWeekSortedFull"
             << "colSortedDateFull"
             << "colID";
    hiddenTag.sort();
    expected.sort();
    EXPECT_EQ(hiddenTag, expected);
    for (const QString& name : QuoteGridColumns::carrierColumns()) {
        const GridColumn& col = cols.column(cols.columnIndex(name));
        // Carriers stay visible but zero wide, so they take part in the layout without taking
        // space.
        EXPECT_TRUE(col.visible && col.width == 0) << name.toStdString();
    }
    for (const char* name : {"colWeekSortedFull", "colSortedDateFull", "colID"})
        EXPECT_FALSE(cols.isShown(cols.columnIndex(name))) << name;
}

TEST(QuoteGridColumns, GroupingOrderFollowsRecentLast)
{
    // Quotes on Mon 3/10, Wed 3/12, Mon 3/17 and Tue 3/18/2014.
    GridMemorySource src = quotetest::source(
        {{1, QDate(2014, 3, 12)}, {2, QDate(2014, 3, 17)}, {3, QDate(2014, 3, 10)}, {4, QDate(2014, 3, 18)}});
    // Builds fresh columns and a fresh plan for each call and returns the source keys in display
    // row order. Quotes 1 and 3 fall in the week ending 3/16, quotes 2 and 4 in the week ending
    // 3/23.
    auto order = [&](bool week, bool day, bool recentLast) {
        GridColumns cols = QuoteGridColumns::create();
        QuoteGridColumns::applyGrouping(cols, QuotePrimaryDate::at(0), week, day, recentLast);
        GridLayoutPlan plan;
        plan.setSource(&src);
        plan.setColumns(&cols);
        plan.rebuild();
        QStringList ids;
        for (int row : plan.rowOrder())
            ids << QString::number(src.rowKey(row));
        return ids.join(' ');
    };
    EXPECT_EQ(order(true, true, false), "2 4 3 1"); // weeks newest first, days forward inside
    // Recent-last turns every level to oldest first: 3/10, 3/12, 3/17, 3/18.
    EXPECT_EQ(order(true, true, true), "3 1 2 4");
    // Days alone, newest first: 3/18, 3/17, 3/12, 3/10.
    EXPECT_EQ(order(false, true, false), "4 2 1 3");
    EXPECT_EQ(order(false, true, true), "3 1 2 4");
    EXPECT_EQ(order(true, false, false), "2 4 1 3"); // inside a week the rows keep their order
}
