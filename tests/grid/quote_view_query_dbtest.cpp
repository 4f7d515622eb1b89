/*
 * Builds QuoteViewState's SQL statement and runs it against the JobHeader table, checking which
 * quote IDs come back for each combination of view options. SetUp adds quotes to the samples: a
 * completed daywork quote (11), a January quote (12) and, on a server, a quote from another
 * warehouse (13). It then stamps every row's warehouse. shown() builds the statement for warehouse
 * 0053 in the connection's dialect, reloads it through QuoteReload into a fresh Dataset and reads
 * back the ID column row by row. Each Case applies its setter on top of a March 2014 date range.
 */
#include "data/QuoteReload.h"
#include "db/Dataset.h"
#include "grid/QuoteViewState.h"
#include "quote_test_source.h"
#include "support/DbFixture.h"

#include <functional>

using namespace jov;

namespace {

// One row of the table-driven test: a label for failure output, the option changes to apply, and
// the IDs expected back.
struct Case
{
    const char* name;
    // Runs after the March range is set, so a case can override From or To.
    std::function<void(QuoteViewState&)> set;
    QList<qint64> ids; // in the grid's order
};

} // namespace

// The view options against the statement they build, on a quote file and on the server.
class QuoteViewQueryTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        std::vector<quotetest::Quote> rows = quotetest::sampleQuotes();
        rows.push_back({11, QDate(2014, 3, 12), 5, 9}); // a completed daywork quote
        rows.push_back({12, QDate(2014, 1, 6)});        // months earlier, not completed
        if (isServer())
            rows.push_back({13, QDate(2014, 3, 12)}); // another location's quote in the shared database
        quotetest::insert(db(), rows);
        // Quote 11 is the only daywork quote, so it appears only when a case turns Dayworks on.
        db().execute("UPDATE \"JobHeader\" SET \"Daywork\"=? WHERE \"ID\"=11", {true});
        db().execute(
            "UPDATE \"JobHeader\" SET \"Warehouse\"=CASE WHEN \"ID\"=13 THEN '0099' ELSE '0053' END");
    }

    QList<qint64> shown(const QuoteViewState& state)
    {
        Dataset quotes(&db());
        const QuoteReload::Result r =
            QuoteReload::run(quotes, state.statement(db().dialect(), QStringLiteral("0053")));
        // A failed reload is reported with its message text, but the rows the dataset holds are
        // still read and compared.
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        QList<qint64> ids;
        for (int row = 0; row < quotes.recordCount(); ++row)
            ids << quotes.integer(row, quotes.fieldIndex("ID"));
        return ids;
    }
};

TEST_P(QuoteViewQueryTest, OptionsChooseTheQuotes)
{
    // Baseline for every case: March 2014, which leaves out the January quote 12 unless a case
    // moves From.
    auto march = [](QuoteViewState& s) {
        s.setFrom(QDate(2014, 3, 1));
        s.setTo(QDate(2014, 3, 31));
    };
    const std::vector<Case> cases = {
        {"every status cleared, non-completed kept",
         [](QuoteViewState& s) {
             s.setAllIncludes(false);
             s.setOption(ViewOption::IncludeNonCompleted, true);
         },
         {9, 10}},
        {"every status cleared, non-completed and daywork kept",
         [](QuoteViewState& s) {
             s.setAllIncludes(false);
             s.setOption(ViewOption::IncludeNonCompleted, true);
             s.setOption(ViewOption::Dayworks, true);
         },
         {9, 10, 11}},
        {"everything cleared", [](QuoteViewState& s) { s.setAllIncludes(false); }, {}},
        {"wins only, no daywork, no open quotes",
         [](QuoteViewState& s) {
             s.setAllIncludes(false);
             s.setOption(ViewOption::IncludeWinsBid, true);
         },
         {1, 2}},
        {"To before From", [](QuoteViewState& s) { s.setTo(QDate(2014, 2, 28)); }, {}},
        {"From 301 days back still filters",
         [](QuoteViewState& s) {
             // 301 days before 3/20/2014 is 5/23/2013. The range is still expected to filter,
             // returning only quote 12 for a To at the end of January.
             s.setFrom(QDate(2014, 3, 20).addDays(-301));
             s.setTo(QDate(2014, 1, 31));
         },
         {12}},
        {"newest first",
         [](QuoteViewState& s) { s.setRecentLast(false); },
         {10, 9, 11, 6, 7, 8, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        QuoteViewState state;
        march(state);
        c.set(state);
        QList<qint64> got = shown(state);
        QList<qint64> want = c.ids;
        // Only the ordering case compares order. The others sort both lists, so the statement's
        // ORDER BY does not affect them.
        if (QString(c.name) != "newest first") {
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
        }
        EXPECT_EQ(got, want) << c.name;
    }
}

JOV_INSTANTIATE_DB_TEST(QuoteViewQueryTest);
