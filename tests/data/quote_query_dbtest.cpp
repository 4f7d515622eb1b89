/*
 * Tests QuoteQuery::gridStatement and QuoteReload::run on each engine of the fixture. Rows go
 * straight into JobHeader with received and completed stamps. shown() runs the grid statement
 * built from a ViewFilter and returns the project names in the order they come back. The january()
 * filter covers 1 to 31 January 2014, newest first. Each case switches inclusion options on that
 * filter and checks which quotes remain and in what order.
 */
#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "data/QuoteReload.h"
#include "db/Dataset.h"
#include "db/LastStatement.h"
#include "support/DbFixture.h"

#include <QDateTime>

#include <functional>

using namespace jov;

namespace {

struct Row
{
    const char* name;
    QDate received;  // null: unassigned
    QDate completed; // null: not completed
    QVariant status; // null stays null
    bool daywork = false;
    const char* warehouse = "0053";
};

// A timestamp at the given hour, or a null value for a null date, which is how a quote is left
// unassigned or not completed.
QVariant at(const QDate& d, int hour)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(hour, 0))) : QVariant();
}

// The same date at midnight, for the columns holding only the day.
QVariant day(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// The day number that ViewFilter's fromDay and toDay are compared in.
int dayOf(int y, int m, int d)
{
    return static_cast<int>(days::fromDate(QDate(y, m, d)));
}

ViewFilter january()
{
    ViewFilter f;
    f.recentLast = false;
    f.fromDay = dayOf(2014, 1, 1);
    f.toDay = dayOf(2014, 1, 31);
    return f;
}

} // namespace

class QuoteQueryTest : public test::DbTest
{
protected:
    // Received quotes are stamped at 9:00 and completed ones at 15:00, each with its midnight date
    // column beside it.
    void insert(const std::vector<Row>& rows)
    {
        for (const Row& r : rows)
            db().execute(
                QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"QuoteBranchRecd\", "
                               "\"QuoteBranchRecdDate\", \"QuoteCompleted\", \"QuoteCompletedDate\", "
                               "\"QWinStatus\", \"Daywork\", \"Warehouse\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(r.name), at(r.received, 9), day(r.received), at(r.completed, 15),
                 day(r.completed), r.status, r.daywork, QString::fromUtf8(r.warehouse)});
    }

    // The project names the grid statement selects, in its order.
    QStringList shown(const ViewFilter& filter, const QString& location = QStringLiteral("0053"))
    {
        // The location only matters on a server; a quote file is not filtered by it.
        const SqlStatement s = QuoteQuery::gridStatement(filter, db().dialect(), location);
        Dataset ds(&db());
        ds.setStatement(s.sql, s.params);
        ds.open();
        QStringList names;
        const int field = ds.fieldIndex(QStringLiteral("Project Name"));
        for (int r = 0; r < ds.recordCount(); ++r)
            names << ds.text(r, field);
        return names;
    }

    // Nine quotes, of which "won in February" and "daywork in March" are received outside January,
    // and "unassigned" has no received date.
    void insertJanuary()
    {
        const QDate none;
        insert({
            {"won", {2014, 1, 10}, {2014, 1, 11}, 1},
            {"lost", {2014, 1, 12}, {2014, 1, 13}, 3},
            {"open", {2014, 1, 13}, none, 0},
            {"no status", {2014, 1, 14}, {2014, 1, 15}, QVariant()},
            {"other", {2014, 1, 15}, {2014, 1, 16}, -1},
            {"daywork", {2014, 1, 16}, {2014, 1, 17}, 9, true},
            {"won in February", {2014, 2, 10}, {2014, 2, 11}, 1},
            {"unassigned", none, {2014, 1, 20}, 2},
            {"daywork in March", {2014, 3, 1}, {2014, 3, 2}, 9, true},
        });
    }
};

TEST_P(QuoteQueryTest, InclusionBoxesSelectTheQuotes)
{
    insertJanuary();
    struct Case
    {
        const char* what;
        std::function<void(ViewFilter&)> set;
        QStringList expected; // newest first, unassigned first
    };
    // Builds a setter that turns on only the listed statuses and turns off non-completed and
    // daywork quotes, so the status alone decides.
    const auto statusesOnly = [](std::initializer_list<StatusChoice> list) {
        return [on = std::vector<StatusChoice>(list)](ViewFilter& f) {
            f.setAllStatuses(false);
            for (StatusChoice c : on)
                f.setStatus(c, true);
            f.includeNonCompleted = false;
            f.includeDaywork = false;
        };
    };
    // Under the defaults, seven quotes show: the two received outside January drop out, and
    // "unassigned" comes first.
    const std::vector<Case> cases{
        {"everything",
         [](ViewFilter&) {},
         {"unassigned", "daywork", "other", "no status", "open", "lost", "won"}},
        {"nothing",
         [](ViewFilter& f) {
             f.setAllStatuses(false);
             f.includeNonCompleted = false;
             f.includeDaywork = false;
         },
         {}},
        {"non-completed only",
         [](ViewFilter& f) {
             f.setAllStatuses(false);
             f.includeDaywork = false;
         },
         {"open"}},
        {"non-completed and daywork", [](ViewFilter& f) { f.setAllStatuses(false); }, {"daywork", "open"}},
        // Daywork quotes outside the date range stay out, also without non-completed quotes.
        {"daywork without non-completed",
         [](ViewFilter& f) {
             f.setAllStatuses(false);
             f.includeNonCompleted = false;
         },
         {"daywork"}},
        {"unassigned excluded",
         [](ViewFilter& f) { f.includeUnassigned = false; },
         {"daywork", "other", "no status", "open", "lost", "won"}},
        {"daywork excluded",
         [](ViewFilter& f) { f.includeDaywork = false; },
         {"unassigned", "other", "no status", "open", "lost", "won"}},
        {"undetermined takes a missing status", statusesOnly({StatusChoice::Undetermined}), {"no status"}},
        {"wins - bid", statusesOnly({StatusChoice::WinsBid}), {"won"}},
        {"wins - go reaches the unassigned quote", statusesOnly({StatusChoice::WinsGo}), {"unassigned"}},
        {"losses - price and other",
         statusesOnly({StatusChoice::LossPrice, StatusChoice::Other}),
         {"other", "lost"}},
        {"no quote carries these",
         statusesOnly({StatusChoice::LossPOJ, StatusChoice::WonFabLostLoose, StatusChoice::WonLooseLostFab,
                       StatusChoice::Cancelled, StatusChoice::Declined}),
         {}},
        {"quote completed on 11 January",
         [](ViewFilter& f) {
             // With primaryDate 3, the one-day range of 11 January matches only "won", which was
             // completed that day.
             f.primaryDate = 3;
             f.fromDay = f.toDay = dayOf(2014, 1, 11);
             f.includeUnassigned = false;
         },
         {"won"}},
        {"quote completed, unassigned",
         [](ViewFilter& f) {
             // Keeping unassigned quotes then adds "open", which has no completed date, and not
             // "unassigned".
             f.primaryDate = 3;
             f.fromDay = f.toDay = dayOf(2014, 1, 11);
         },
         {"open", "won"}},
        {"to before from", [](ViewFilter& f) { std::swap(f.fromDay, f.toDay); }, {"unassigned"}},
    };
    // Each case starts from a fresh January filter.
    for (const Case& c : cases) {
        ViewFilter f = january();
        c.set(f);
        EXPECT_EQ(shown(f), c.expected) << c.what;
    }
}

// Ties of one day: project names without regard to case ("apple yard" before "Zebra Mill").
TEST_P(QuoteQueryTest, NewestFirstWithTiesByProjectNameThenID)
{
    // The IDs follow the insertion order, 1 to 6.
    insert({
        {"Zebra Mill", {2014, 1, 10}, {}, 0},
        {"apple yard", {2014, 1, 10}, {}, 0},
        {"Newest", {2014, 1, 20}, {}, 0},
        {"apple yard", {2014, 1, 10}, {}, 0},
        {"Oldest", {2014, 1, 2}, {}, 0},
        {"No date", {}, {}, 0},
    });
    ViewFilter f = january();
    const SqlStatement s = QuoteQuery::gridStatement(f, db().dialect(), QStringLiteral("0053"));
    Dataset ds(&db());
    ds.setStatement(s.sql, s.params);
    ds.open();
    QStringList order;
    for (int r = 0; r < ds.recordCount(); ++r)
        order << ds.text(r, ds.fieldIndex(QStringLiteral("Project Name"))) + QLatin1Char('#') +
                     ds.text(r, ds.fieldIndex(QStringLiteral("ID")));
    // Apart from the undated quote, rows run by day, newest first. Ties on a day go by name
    // regardless of case, then by ID, so apple yard #2 comes before #4.
    EXPECT_EQ(order, QStringList({"No date#6", "Newest#3", "apple yard#2", "apple yard#4", "Zebra Mill#1",
                                  "Oldest#5"}));

    // Reversing puts the days oldest first, but the undated quote still leads and ties keep their
    // order.
    f.recentLast = true;
    EXPECT_EQ(shown(f),
              QStringList({"No date", "Oldest", "apple yard", "apple yard", "Zebra Mill", "Newest"}));
}

TEST_P(QuoteQueryTest, OnTheServerOnlyTheLocationsQuotesShow)
{
    insert({
        {"ours", {2014, 1, 10}, {}, 0, false, "0053"},
        {"theirs", {2014, 1, 11}, {}, 0, false, "0061"},
        {"quoted code", {2014, 1, 12}, {}, 0, false, "5'3"},
    });
    ViewFilter f = january();
    // On a server, only quotes of the given location show. A code containing a single quote
    // matches exactly its own quote.
    if (isServer()) {
        EXPECT_EQ(shown(f, QStringLiteral("0053")), QStringList({"ours"}));
        EXPECT_EQ(shown(f, QStringLiteral("5'3")), QStringList({"quoted code"}));
    } else {
        // A quote file holds one location's quotes: no filter.
        EXPECT_EQ(shown(f, QStringLiteral("0053")), QStringList({"quoted code", "theirs", "ours"}));
    }
}

TEST_P(QuoteQueryTest, ReloadKeepsAFailedStatementForTheLog)
{
    insertJanuary();
    Dataset quotes(&db());
    ViewFilter f = january();
    const SqlStatement good = QuoteQuery::gridStatement(f, db().dialect(), QStringLiteral("0053"));

    // A successful reload leaves the dataset open on row 0 with the statement kept and controls
    // enabled. LastStatement stays empty, and the result text starts with the SQL.
    QuoteReload::Result r = QuoteReload::run(quotes, good);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(quotes.isOpen());
    EXPECT_EQ(quotes.currentRow(), 0);
    EXPECT_EQ(quotes.statement(), good.sql);
    EXPECT_FALSE(quotes.controlsDisabled());
    EXPECT_TRUE(LastStatement::text().isEmpty());
    EXPECT_TRUE(r.text.startsWith(good.sql));

    SqlStatement bad = good;
    // Renaming a column in the WHERE clause makes the statement fail.
    bad.sql.replace(QStringLiteral("\"QWinStatus\"="), QStringLiteral("\"NoSuchColumn\"="));
    r = QuoteReload::run(quotes, bad);
    EXPECT_FALSE(r.ok);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_FALSE(quotes.isOpen());
    EXPECT_FALSE(quotes.controlsDisabled());
    // After the failure the dataset is closed, controls are enabled and LastStatement holds
    // bad.describe().
    EXPECT_EQ(LastStatement::text(), bad.describe());
    EXPECT_TRUE(LastStatement::text().contains(QStringLiteral("NoSuchColumn")));

    // A later successful reload clears LastStatement again.
    EXPECT_TRUE(QuoteReload::run(quotes, good).ok);
    EXPECT_TRUE(LastStatement::text().isEmpty());
}

// Runs every TEST_P of the fixture once per database parameter.
JOV_INSTANTIATE_DB_TEST(QuoteQueryTest);
