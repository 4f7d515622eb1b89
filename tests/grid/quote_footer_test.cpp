/*
 * Checks the texts, backgrounds, boldness, painted areas and width requests that QuoteFooter gives
 * the group and grid footer rows of a quote grid. Footers builds an in-memory source from the
 * sample quotes, groups the columns by week and day on the first primary date, and lays them out
 * with a GridLayoutPlan. Footer rows come from that plan and are painted into a map keyed by
 * caption. The last test calls the static formatting helpers directly with worked numbers.
 */
#include "bandgrid/GridLayoutPlan.h"
#include "bandgrid/grid_test_print.h"
#include "grid/QuoteFooter.h"
#include "grid/QuoteGridColumns.h"
#include "grid/QuotePrimaryDate.h"
#include "quote_test_source.h"

#include <gtest/gtest.h>

#include <map>

using namespace jov;

namespace {

using quotetest::Quote;

const int kGridBase = gridRgb(186, 177, 114);
const int kEmptyRatio = gridRgb(192, 220, 192);
const int kWhite = gridRgb(255, 255, 255);

struct Footers
{
    GridMemorySource src;
    GridColumns cols;
    GridLayoutPlan plan;
    QuoteFooter footer;

    // The plan needs both source and columns set before rebuild(); hide() rebuilds again because a
    // hidden column changes the footer rows.
    explicit Footers(const std::vector<Quote>& q = quotetest::sampleQuotes()) : src(quotetest::source(q))
    {
        cols = QuoteGridColumns::create();
        QuoteGridColumns::applyGrouping(cols, QuotePrimaryDate::at(0), true, true, false);
        plan.setSource(&src);
        plan.setColumns(&cols);
        plan.rebuild();
    }

    void hide(const char* column)
    {
        cols.column(cols.columnIndex(column)).visible = false;
        plan.rebuild();
    }

    // Footer entries top to bottom.
    std::vector<int> footerEntries() const
    {
        std::vector<int> out;
        for (int e = 0; e < plan.entryCount(); ++e) {
            const GridEntryKind k = plan.entry(e).kind;
            if (k == GridEntryKind::GroupFooter || k == GridEntryKind::GridFooter)
                out.push_back(e);
        }
        return out;
    }

    std::map<QString, QuoteFooter::Cell> painted(int entry, int moneyMinWidth = 66) const
    {
        const GridFooterRow row = plan.footerRow(entry);
        const std::vector<QuoteFooter::Cell> cells = footer.paintRow(row, moneyMinWidth);
        std::map<QString, QuoteFooter::Cell> out;
        // Relies on paintRow returning one cell per row cell in the same order; a caption shown
        // twice would keep only its last cell.
        for (size_t i = 0; i < cells.size(); ++i)
            out[row.cells[i].caption] = cells[i];
        return out;
    }

    // The grid footer is the last footer entry in plan order.
    std::map<QString, QuoteFooter::Cell> gridFooter() const { return painted(footerEntries().back()); }
};

} // namespace

TEST(QuoteFooter, GridFooterShowsMarginsOfTheSumsAndTheRatios)
{
    const Footers f;
    auto cells = f.gridFooter();
    const QuoteStyleTable styles;
    // From the sample: eight fab quotes of 100 / 125 sum to 800 / 1,000; loose 50 / 100 is 50%;
    // overall (1,100 - 850) / 1,100 is 22.7%; 7 of 8 completions within 24 hours is 87.5, shown as
    // 88; 1 of 8 within 48 is 12.5, shown as 12; 138.4 hours / 8 is 17.3; 2 of 5 decided quotes
    // won is 40%.
    struct Expect
    {
        const char* caption;
        QString text;
        int background;
    } expected[] = {
        {"Project Name", "Displayed Totals", kGridBase},
        {"Job No.", "10", kGridBase},
        {"Fab Cost", "800.00", kGridBase},
        {"Fab Sell", "1,000.00", kGridBase},
        {"Loose Sell", "100.00", kGridBase},
        {"Overall Sell", "1,100.00", styles.background(QuoteStyle::cxOverallSell)},
        {"Fab %", "20.0%", styles.background(QuoteStyle::cxMargin)},
        {"Loose %", "50.0%", styles.background(QuoteStyle::cxMargin)},
        {"Overall %", "22.7%", styles.background(QuoteStyle::cxMargin)},
        {"Quote Recd", "On Time: 88%", styles.background(QuoteStyle::cxComp24)},
        {"Listing Comp", "AvgTime: 17.3", kGridBase},
        {"Quote Comp", "24-48: 12%", styles.background(QuoteStyle::cxComp48)},
        {"Company", "Won: 40%", styles.background(QuoteStyle::cxStyleWonBid)},
        {"POJ", "", kGridBase},
        {"24", "", kEmptyRatio},
        {"Hrs", "", kEmptyRatio},
    };
    for (const Expect& e : expected) {
        ASSERT_TRUE(cells.count(e.caption)) << e.caption;
        const QuoteFooter::Cell& c = cells[e.caption];
        EXPECT_TRUE(c.painted) << e.caption;
        EXPECT_EQ(c.text, e.text) << e.caption;
        EXPECT_EQ(c.background, e.background) << e.caption;
    }
    EXPECT_TRUE(cells["Project Name"].bold);
    EXPECT_FALSE(cells["Fab Sell"].bold);
    EXPECT_FALSE(cells["Customer ID"].painted); // no summary: the grid paints it

    const QRect cell(100, 10, 50, 20);
    // Some cells paint outside their rectangle: "Listing Comp" grows 42 to the left and 2 up and
    // down, a zero-width "24" still gets 4 pixels, "Whse" grows 4 on each side, and money cells
    // keep theirs.
    EXPECT_EQ(cells["Listing Comp"].paintedArea(cell), QRect(58, 8, 90, 24));
    EXPECT_EQ(cells["24"].paintedArea(QRect(100, 10, 0, 20)), QRect(100, 10, 4, 20));
    EXPECT_EQ(cells["Whse"].paintedArea(cell), QRect(96, 10, 58, 20));
    EXPECT_EQ(cells["Fab Cost"].paintedArea(cell), cell);

    // Cell by cell, as the view's footer hook asks, gives the same.
    const GridFooterRow row = f.plan.footerRow(f.footerEntries().back());
    const GridFooterCell* company = &row.cells[0];
    while (company->caption != "Company")
        ++company;
    // Painting the single "Company" cell must give the same text as painting the whole row.
    EXPECT_EQ(f.footer.paint(row, *company, 66).text, "Won: 40%");
}

TEST(QuoteFooter, GroupFootersByLevel)
{
    const Footers f;
    const std::vector<int> entries = f.footerEntries();
    // Day 3/17, week 3/23, day 3/10, day 3/11, week 3/16, then the grid footer.
    ASSERT_EQ(entries.size(), 6u);
    QStringList heads;
    QList<int> levels;
    for (int e : entries) {
        heads << f.painted(e)["Project Name"].text;
        levels << f.plan.footerRow(e).level;
    }
    EXPECT_EQ(heads, QStringList({"Day totals", "Week totals", "Day totals", "Day totals", "Week totals",
                                  "Displayed Totals"}));
    // Level 1 is a day footer, 2 a week footer and 0 the grid footer.
    EXPECT_EQ(levels, QList<int>({1, 2, 1, 1, 2, 0}));

    auto week = f.painted(entries[4]);
    EXPECT_EQ(week["Fab %"].text, "20.0%");
    EXPECT_EQ(week["Quote Recd"].text, "On Time: 88%");
    EXPECT_EQ(week["Fab Cost"].background, kWhite);
    // Only the grid footer sums the hours and counts "Listing Comp".
    EXPECT_FALSE(week["Listing Comp"].painted);

    // Monday 3/10 holds quotes 1 to 5, all completed within 24 hours, with statuses 1, 1, 3, 3, 3:
    // 100% on time and 2 of 5 won.
    auto monday = f.painted(entries[2]);
    EXPECT_EQ(monday["Quote Recd"].text, "On Time:100%");
    EXPECT_EQ(monday["Company"].text, "Won: 40%");
    EXPECT_EQ(monday["Fab Sell"].background, kEmptyRatio);

    // A week without completed quotes or fab sells shows no ratios and no margin.
    auto empty = f.painted(entries[1]);
    for (const char* caption : {"Quote Recd", "Quote Comp", "Company"}) {
        EXPECT_EQ(empty[caption].text, "") << caption;
        EXPECT_EQ(empty[caption].background, kEmptyRatio) << caption;
    }
    EXPECT_EQ(empty["Fab %"].text, "");
    EXPECT_EQ(empty["Overall %"].text, "");
    // Sums still show as 0.00 where the ratios go blank.
    EXPECT_EQ(empty["Fab Sell"].text, "0.00");
}

TEST(QuoteFooter, HiddenColumnsTakeTheirRatiosAlong)
{
    Footers f;
    f.hide("colCompanyName");
    auto cells = f.gridFooter();
    EXPECT_EQ(cells.count("Company"), 0u);
    EXPECT_EQ(cells["Quote Recd"].text, "On Time: 88%");

    // A hidden cost reads as 0: the margin would claim 100%, so it stays empty.
    f.hide("colQFabCost");
    cells = f.gridFooter();
    EXPECT_EQ(cells["Fab %"].text, "");
    EXPECT_EQ(cells["Overall %"].text, "");
    EXPECT_EQ(cells["Loose %"].text, "50.0%");
    EXPECT_EQ(cells["Fab %"].background, QuoteStyleTable().background(QuoteStyle::cxMargin));

    Footers band;
    band.cols.band(0).visible = false; // "Dates": the completion carriers go with it
    band.plan.rebuild();
    cells = band.gridFooter();
    // Hiding band 0 removes the "Quote Recd" ratio, while the "Company" ratio, placed elsewhere,
    // stays.
    EXPECT_EQ(cells.count("Quote Recd"), 0u);
    EXPECT_EQ(cells["Company"].text, "Won: 40%");
}

TEST(QuoteFooter, LargeSumsWidenTheMoneyColumns)
{
    // One quote of cost 900,000 and sell 1,234,567; its margin is 334,567 / 1,234,567, shown as
    // 27.1%.
    Footers f({{1, QDate(2014, 3, 10), 5, 1, 900000, 1234567}});
    auto cells = f.gridFooter();
    EXPECT_EQ(cells["Fab Cost"].widenMoneyTo, 0);
    EXPECT_EQ(cells["Fab Sell"].text, "1,234,567.00");
    // A widenMoneyTo of 0 means no request; the seven-figure sell is the only cell here that asks,
    // for 71 over the minimum of 66.
    EXPECT_EQ(cells["Fab Sell"].widenMoneyTo, 71);
    EXPECT_EQ(cells["Overall Sell"].widenMoneyTo, 0); // asked once per row: the width is 71 by then
    EXPECT_EQ(f.painted(f.footerEntries().back(), 71)["Fab Sell"].widenMoneyTo, 0);
    EXPECT_EQ(cells["Fab %"].text, "27.1%");
}

TEST(QuoteFooter, RatioTexts)
{
    const struct
    {
        double cost, sell;
        QString text;
    } margins[] = {{800, 1000, "20.0"}, {87.75, 100, "12.3"}, {1000, 1000, "0"},
                   {5, 0, "0"},         {150, 100, "-50.0"},  {0, 0.0001, "100.0"}};
    // margin() prints one decimal, but an exact 0 margin and a zero sell both give "0", and a cost
    // of 0 against any positive sell gives "100.0".
    for (const auto& m : margins)
        EXPECT_EQ(QuoteFooter::margin(m.cost, m.sell), m.text) << m.cost << "/" << m.sell;

    const struct
    {
        double a, b;
        QString share, average;
    } ratios[] = {
        {7, 8, " 88", "  0.9"},     {1, 8, " 12", "  0.1"},  {8, 8, "100", "    1"},
        {0, 8, "  0", "    0"},     {1, 40, "  2", "    0"}, // 2.5 rounds to even
        {138.4, 8, "730", " 17.3"},                          // a longer text keeps its last three
    };
    // share() is a/b as a whole percent right-aligned in three characters and average() is a/b
    // with at most one decimal right-aligned in five; 7/8 gives " 88" and "  0.9".
    for (const auto& r : ratios) {
        EXPECT_EQ(QuoteFooter::share(r.a, r.b), r.share) << r.a << "/" << r.b;
        EXPECT_EQ(QuoteFooter::average(r.a, r.b), r.average) << r.a << "/" << r.b;
    }
    EXPECT_EQ(QuoteFooter::average(1234567, 1), "34567"); // a longer text keeps its last five

    // number() reads a formatted sum back, accepting thousands separators and a leading space, and
    // gives 0 for text that is not wholly a number.
    EXPECT_EQ(QuoteFooter::number("1,234,567.5"), 1234567.5);
    EXPECT_EQ(QuoteFooter::number(" -1,000.25"), -1000.25);
    EXPECT_EQ(QuoteFooter::number("Displayed Totals"), 0);
    EXPECT_EQ(QuoteFooter::number("AVG=12"), 0);
    // money() rounds halves away from zero to two places, as 2.675 to 2.68 and -0.005 to -0.01
    // show.
    EXPECT_EQ(QuoteFooter::money(2.675), "2.68");
    EXPECT_EQ(QuoteFooter::money(-0.005), "-0.01");
}
