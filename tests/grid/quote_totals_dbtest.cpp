/*
 * Checks the footers QuoteTotals computes over the sample quotes read from the JobHeader table.
 * openQuotes inserts the sample rows and opens a Dataset on a SELECT of the quote columns ordered
 * by ID. Each test passes that dataset with a QuoteTotalsOptions to QuoteTotals::compute. The
 * footers are compared through a compact text outline, and the grid footer is also checked cell by
 * cell by caption. The tests are parameterised, so each runs once for every database parameter
 * JOV_INSTANTIATE_DB_TEST supplies.
 */
#include "bandgrid/grid_test_print.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "grid/QuoteTotals.h"
#include "quote_test_source.h"
#include "support/DbFixture.h"

using namespace jov;

class QuoteTotalsTest : public test::DbTest
{
protected:
    // Each call inserts the sample rows again, so call it once per test. The ORDER BY on ID gives
    // compute the same input order on every backend.
    std::unique_ptr<Dataset> openQuotes()
    {
        quotetest::insert(db(), quotetest::sampleQuotes());
        auto ds = std::make_unique<Dataset>(&db());
        ds->setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                         QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
        ds->open();
        return ds;
    }

    // "level|group|count" per footer.
    static QStringList outline(const std::vector<QuoteTotalsFooter>& footers)
    {
        QStringList out;
        for (const QuoteTotalsFooter& f : footers)
            out << QStringLiteral("%1|%2|%3").arg(f.level).arg(f.groupText).arg(f.count);
        return out;
    }
};

TEST_P(QuoteTotalsTest, FootersOfAQuoteFileInDisplayOrder)
{
    auto quotes = openQuotes();
    QuoteTotalsOptions options;
    options.grouping = QuoteGrouping::WeekDay;
    const std::vector<QuoteTotalsFooter> footers = QuoteTotals::compute(*quotes, options);
    // With WeekDay grouping the newer week comes first, but the days inside a week run oldest
    // first. Each day footer (level 1) precedes its week footer (level 2), and the grid footer
    // (level 0) closes the list. The counts add up: 5 + 3 = 8 for the week of 3/10, and 2 + 8 = 10
    // in all.
    EXPECT_EQ(outline(footers), QStringList({
                                    "1|Monday 3/17|2",
                                    "2|Week Quote Received : 3/17 through 3/23/2014|2",
                                    "1|Monday 3/10|5",
                                    "1|Tuesday 3/11|3",
                                    "2|Week Quote Received : 3/10 through 3/16/2014|8",
                                    "0||10",
                                }));
    // In display order the grid footer is last. Its cells are looked up by column caption rather
    // than by column index.
    const QuoteTotalsFooter& grid = footers.back();
    const std::pair<const char*, const char*> cells[] = {
        {"Fab Cost", "800.00"},
        {"Fab Sell", "1,000.00"},
        {"Overall Sell", "1,100.00"},
        {"Fab %", "20.0%"},
        {"Loose %", "50.0%"},
        {"Overall %", "22.7%"},
        {"Quote Recd", "On Time: 88%"},
        {"Listing Comp", "AvgTime: 17.3"},
        {"Quote Comp", "24-48: 12%"},
        {"Company", "Won: 40%"},
        {"Project Name", "Displayed Totals"},
    };
    for (const auto& [caption, text] : cells)
        EXPECT_EQ(grid.text(caption), text) << caption;
    // footers[1] is the footer of the week of 3/17. Its on-time cell is expected to be empty,
    // unlike the grid footer's.
    EXPECT_EQ(footers[1].text("Quote Recd"), "");

    // gridFooterFirst moves the grid footer (group -1) to the front and keeps the other footers in
    // their order after it, so the former footers[0] becomes first[1].
    const std::vector<QuoteTotalsFooter> first = QuoteTotals::gridFooterFirst(footers);
    EXPECT_EQ(first.front().group, -1);
    EXPECT_EQ(first[1].groupText, "Monday 3/17");
}

TEST_P(QuoteTotalsTest, GroupingFollowsTheOptions)
{
    auto quotes = openQuotes();
    QuoteTotalsOptions options;
    options.grouping = QuoteGrouping::None;
    // Without grouping only the grid footer remains.
    EXPECT_EQ(outline(QuoteTotals::compute(*quotes, options)), QStringList({"0||10"}));

    options.grouping = QuoteGrouping::Day;
    // recentLast turns the days oldest first across weeks too: 3/10, 3/11, then 3/17.
    options.recentLast = true;
    EXPECT_EQ(outline(QuoteTotals::compute(*quotes, options)),
              QStringList({"1|Monday 3/10|5", "1|Tuesday 3/11|3", "1|Monday 3/17|2", "0||10"}));

    // By completion: the two open quotes form the group without a date (last, newest first).
    options.grouping = QuoteGrouping::Week;
    options.recentLast = false;
    // Index 3 selects the completion date for grouping, as the expected group texts show. With
    // recentLast false, the dated week precedes the undated group.
    options.primaryDate = 3;
    EXPECT_EQ(outline(QuoteTotals::compute(*quotes, options)),
              QStringList({"1|Week Quote Completed: 3/10 through 3/16/2014|8",
                           "1|Quote Completed date not yet assigned|2", "0||10"}));
}

JOV_INSTANTIATE_DB_TEST(QuoteTotalsTest);
