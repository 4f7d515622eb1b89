/*
 * Runs the quote posting rules against a real database on each engine the fixture is instantiated
 * for, and checks the values the server stores rather than those left in the dataset. The fixture
 * opens a dataset over the quote columns of JobHeader. Each test first installs the rules on that
 * dataset with a context: either the in-memory FakeRulesContext or a QuoteRulesContextDb that
 * reads holiday and branch files. Rows are added or edited through the dataset so the rules run on
 * post, then read back by ID with a fresh query. MessageCatcher counts the change messages those
 * posts send.
 */
#include "base/Clock.h"
#include "base/DayNumber.h"
#include "base/Messages.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesContextDb.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "db/FieldValue.h"
#include "rules_fake_context.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

using namespace jov;

namespace {

// Builds a local date-time as a QVariant, the form both the dataset and the comparisons take; hour
// and minute default to midnight.
QVariant at(int y, int m, int d, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute));
}

// Converts a stored value to a day number so dates compare equal whatever value type each engine
// hands back.
double dayNumber(const QVariant& v)
{
    double d = days::kEmptyDate;
    FieldValue::toDayNumber(v, &d);
    return d;
}

// Counts the change-count messages the rules post.
class MessageCatcher : public QObject
{
public:
    // Becomes the message target for its lifetime; the destructor hands the target back to nullptr
    // before the object goes away.
    MessageCatcher() { setMessageTarget(this); }
    ~MessageCatcher() override { setMessageTarget(nullptr); }
    int countChanges()
    {
        // Delivers the events already posted to this object before counting, then returns the
        // count and resets it to zero, so each call sees only messages since the previous one.
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(m_count, 0);
    }

protected:
    bool event(QEvent* e) override
    {
        // Only CountChange messages are counted and consumed; every other event goes on to the
        // base class.
        if (MessageEvent::isMessage(e) && static_cast<MessageEvent*>(e)->number() == msg::CountChange) {
            ++m_count;
            return true;
        }
        return QObject::event(e);
    }

private:
    int m_count = 0;
};

} // namespace

class QuoteRulesTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skipped engine or a failed base setup leaves no usable database, so the dataset is not
        // built.
        if (IsSkipped() || HasFatalFailure())
            return;
        quotes = std::make_unique<Dataset>(&db());
        quotes->setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                             QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
        quotes->open();
    }

    // Must run before the first add or change in a test, since the rules act when the dataset
    // posts.
    void useRules(QuoteRulesContext& context) { QuoteRules::install(*quotes, context); }

    // Adds a quote through the rules; returns its ID.
    qint64 add(const QVariantMap& values)
    {
        quotes->append();
        for (auto it = values.begin(); it != values.end(); ++it)
            quotes->setValue(it.key(), it.value());
        quotes->post();
        // The ID is read back from the dataset after post, so this relies on the post filling in
        // the new row's key.
        return quotes->value(QStringLiteral("ID")).toLongLong();
    }

    void change(qint64 id, const QVariantMap& values)
    {
        // Stops the test at once if the row cannot be found; otherwise the edit runs the rules
        // again on post.
        ASSERT_TRUE(quotes->locate(QStringLiteral("ID"), id));
        quotes->edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            quotes->setValue(it.key(), it.value());
        quotes->post();
    }

    // The quote as the database holds it.
    QVariantMap stored(qint64 id)
    {
        // Reads through a separate query rather than the quotes dataset, so the result shows the
        // server's own rounding and types instead of values still held in memory.
        Dataset ds(&db());
        ds.setStatement(QStringLiteral("SELECT * FROM \"JobHeader\" WHERE \"ID\" = ?"), {id});
        ds.open();
        QVariantMap row;
        for (int f = 0; f < ds.fieldCount(); ++f)
            row.insert(ds.fieldName(f), ds.value(f));
        return row;
    }

    std::unique_ptr<Dataset> quotes;
    FakeRulesContext context;
};

TEST_P(QuoteRulesTest, MarginsMarksAndOverallValues)
{
    useRules(context);
    struct Case
    {
        const char* what;
        bool costFromSell;
        QVariantMap in;
        double fabCost, fabPercent, loosePercent, overallPercent, overallSell;
    };
    // Each case gives the input fields, whether the context derives cost from sell and margin, and
    // the stored results. Marked values end in 1 at the third decimal: sell 1000 and cost 750 give
    // margin 25, stored as 25.001. With fab and loose together, overall sell is 1000 + 100 = 1100
    // and cost is 800, so the overall margin is 300 / 11 = 27.27. Deriving cost from sell 1000 and
    // margin 25 gives 750, stored as 750.001, which pulls the overall margin down to 24.9999.
    const std::vector<Case> cases{
        {"cost 0 and sell 1000", false, {{"QFabCost", 0}, {"QFabSell", 1000}}, 0, 0, 0, 0, 1000},
        {"cost 750 and sell 1000", false, {{"QFabCost", 750}, {"QFabSell", 1000}}, 750, 25.001, 0, 25, 1000},
        {"fab and loose",
         false,
         {{"QFabCost", 750}, {"QFabSell", 1000}, {"QLooseCost", 50}, {"QLooseSell", 100}},
         750,
         25.001,
         50.001,
         300.0 / 11,
         1100},
        {"loose only",
         false,
         {{"QLooseCost", 50}, {"QLooseSell", 100}, {"QFabSell", QVariant()}},
         0,
         0,
         50.001,
         50,
         100},
        {"cost from sell 1000 and margin 25",
         true,
         {{"QFabSell", 1000}, {"QFabPercent", 25}},
         750.001,
         25.001,
         0,
         24.9999,
         1000},
        {"cost kept without a margin", true, {{"QFabCost", 300}, {"QFabSell", 1000}}, 300, 0, 0, 70, 1000},
        {"margin kept without a sell price", true, {{"QFabPercent", 30}}, 0, 30.001, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Set on the shared context before each add, because the posting rules consult it for that
        // row.
        context.costFromSell = c.costFromSell;
        const QVariantMap q = stored(add(c.in));
        // The server keeps money at two decimals and margins as single precision.
        EXPECT_NEAR(q["QFabCost"].toDouble(), c.fabCost, 0.0015) << c.what;
        EXPECT_NEAR(q["QFabPercent"].toDouble(), c.fabPercent, 1e-4) << c.what;
        EXPECT_NEAR(q["QLoosePercent"].toDouble(), c.loosePercent, 1e-4) << c.what;
        EXPECT_NEAR(q["QOverallPercent"].toDouble(), c.overallPercent, 1e-3) << c.what;
        EXPECT_NEAR(q["QOverallSell"].toDouble(), c.overallSell, 1e-4) << c.what;
    }
}

TEST_P(QuoteRulesTest, DatesWeeksAndCompletionStatistics)
{
    useRules(context);
    // Received Friday 16:00 and completed Monday 10:00 give 18 business hours once Saturday and
    // Sunday are dropped. That counts as done within 24 hours, and the expectations keep the
    // 48-hour flag at 0 for it. OutsideChange is posted as true but is expected to be stored as
    // false.
    const qint64 id = add({
        {"QuoteBranchRecd", at(2014, 1, 10, 16)}, // Friday
        {"QuoteListingCompleted", at(2014, 1, 11, 8)},
        {"QuoteCompleted", at(2014, 1, 13, 10)}, // Monday
        {"WeekListingRecd", at(2014, 1, 5)},     // left over without its milestone
        {"DateReqd", at(2014, 1, 22, 14, 30)},
        {"QWinStatus", schema::WonBid},
        {"OutsideChange", true},
    });
    QVariantMap q = stored(id);
    // Each Week column is expected to hold the Sunday ending its milestone's week, and each Date
    // column the milestone's day without its time; the Wednesday 22 January due date falls in the
    // week ending 26 January.
    const struct
    {
        const char* column;
        QVariant expected;
    } dates[] = {
        {"QuoteBranchRecd", at(2014, 1, 10, 16)},
        {"WeekBranchRecd", at(2014, 1, 12)},
        {"QuoteBranchRecdDate", at(2014, 1, 10)},
        {"WeekListingRecd", QVariant()},
        {"QuoteListingRecdDate", QVariant()},
        {"WeekListingCompleted", at(2014, 1, 12)},
        {"QuoteListingCompletedDate", at(2014, 1, 11)},
        {"WeekCompleted", at(2014, 1, 19)},
        {"QuoteCompletedDate", at(2014, 1, 13)},
        {"DateReqd", at(2014, 1, 22)},
        {"WeekDateReqd", at(2014, 1, 26)},
    };
    for (const auto& d : dates) {
        // An invalid expected value means the column must be null on the server.
        if (d.expected.isValid())
            EXPECT_EQ(dayNumber(q[d.column]), dayNumber(d.expected)) << d.column;
        else
            EXPECT_TRUE(FieldValue::isNull(q[d.column])) << d.column;
    }
    EXPECT_FLOAT_EQ(q["CompTimeHrs"].toFloat(), 18);
    for (const char* one : {"CompIn24Avg", "CompletedCount", "WonAvg", "WonCount"})
        EXPECT_EQ(q[one].toInt(), 1) << one;
    EXPECT_EQ(q["CompIn48Avg"].toInt(), 0);
    EXPECT_FALSE(q["OutsideChange"].toBool());

    // Clearing the completion time is expected to clear its week and date and to zero every
    // completion and win statistic on the next post.
    change(id, {{"QuoteCompleted", QVariant()}});
    q = stored(id);
    EXPECT_TRUE(FieldValue::isNull(q["WeekCompleted"]));
    EXPECT_TRUE(FieldValue::isNull(q["QuoteCompletedDate"]));
    for (const char* zero :
         {"CompTimeHrs", "CompIn24Avg", "CompIn48Avg", "CompletedCount", "WonAvg", "WonCount"})
        EXPECT_EQ(q[zero].toDouble(), 0) << zero;
}

TEST_P(QuoteRulesTest, ATimeTypedAloneBecomesToday)
{
    useRules(context);
    // While this FixedClock exists the rules take today to be Wednesday 5 March 2014, so a bare
    // 10:30 lands on that date and in the week ending Sunday 9 March.
    FixedClock clock(QDateTime(QDate(2014, 3, 5), QTime(14, 0)));
    const QVariantMap q = stored(add({{"QuoteBranchRecd", QTime(10, 30)}}));
    EXPECT_EQ(dayNumber(q["QuoteBranchRecd"]), dayNumber(at(2014, 3, 5)));
    EXPECT_EQ(dayNumber(q["QuoteBranchRecdDate"]), dayNumber(at(2014, 3, 5)));
    EXPECT_EQ(dayNumber(q["WeekBranchRecd"]), dayNumber(at(2014, 3, 9)));
}

TEST_P(QuoteRulesTest, DayworkStatusAndWinCounters)
{
    useRules(context);
    // A Daywork flag overrides the posted status with Daywork, while posting the Daywork status
    // without the flag yields Undetermined. The cases also fix the counters: LostPrice raises only
    // WonCount, WonFabLostLoose is stored as 7 with both counters at 1, and Cancelled and Other
    // raise neither counter.
    const struct
    {
        bool daywork;
        QVariant status;
        int expectedStatus, wonAvg, wonCount;
    } cases[] = {
        {true, schema::WonGo, schema::Daywork, 0, 0},
        {false, schema::Daywork, schema::Undetermined, 0, 0},
        {false, schema::LostPrice, schema::LostPrice, 0, 1},
        {false, schema::WonFabLostLoose, 7, 1, 1},
        {false, schema::Cancelled, schema::Cancelled, 0, 0},
        {false, schema::Other, schema::Other, 0, 0},
    };
    for (const auto& c : cases) {
        // Every case uses the same received and completed times, an hour apart, so only the flag
        // and the status vary.
        const QVariantMap q = stored(add({{"Daywork", c.daywork},
                                          {"QWinStatus", c.status},
                                          {"QuoteBranchRecd", at(2014, 1, 6, 8)},
                                          {"QuoteCompleted", at(2014, 1, 6, 9)}}));
        EXPECT_EQ(q["QWinStatus"].toInt(), c.expectedStatus) << c.status.toInt();
        EXPECT_EQ(q["WonAvg"].toInt(), c.wonAvg) << c.status.toInt();
        EXPECT_EQ(q["WonCount"].toInt(), c.wonCount) << c.status.toInt();
    }
}

TEST_P(QuoteRulesTest, WinningBidDifferential)
{
    useRules(context);
    // The difference is sell minus the winning bid, and the percent is that difference over sell.
    // So 1000 against 900 gives 100 and 10%, stored as 10.0001, and 1000 against 1100 gives -100
    // and -10%, stored as -9.9999. A zero sell or a zero bid leaves both at 0.
    const struct
    {
        double sell, bid, dollars, percent;
    } cases[] = {
        {1000, 900, 100, 10.0001},
        {1000, 1100, -100, -9.9999},
        {1000, 0, 0, 0},
        {0, 900, 0, 0},
    };
    for (const auto& c : cases) {
        const QVariantMap q = stored(add({{"QFabSell", c.sell}, {"WinBidAmt", c.bid}}));
        EXPECT_NEAR(q["WinDifDollar"].toDouble(), c.dollars, 1e-3) << c.sell << " " << c.bid;
        // An integer column on the server.
        EXPECT_NEAR(q["WinDifPercent"].toDouble(), c.percent, isServer() ? 0.5 : 1e-6)
            << c.sell << " " << c.bid;
    }
}

TEST_P(QuoteRulesTest, EveryPostCountsAsAChangeUnlessInBulk)
{
    useRules(context);
    // Made the message target before the first post, so the messages from both posts below reach
    // it.
    MessageCatcher catcher;
    const qint64 id = add({{"Project Name", QStringLiteral("Mill")}});
    change(id, {{"QFabSell", 10}});
    // The add and the change are two posts, so two messages; countChanges also resets the count
    // before the bulk check.
    EXPECT_EQ(catcher.countChanges(), 2);
    // With bulkMode true the post below is expected to send no change message.
    context.bulk = true;
    change(id, {{"QFabSell", 20}});
    EXPECT_EQ(catcher.countChanges(), 0);
}

// The holidays and regions come from the installation files, which are SQLite files whatever
// engine holds the quotes.
TEST_P(QuoteRulesTest, RegionsAndHolidaysFromTheLocationFiles)
{
    // Both files are built fresh in the temporary directory: holidays from a script and locations
    // from a copy of the installation file.
    const QString holidaysPath = QDir(tempDir()).filePath(QStringLiteral("Holidays.mdb"));
    const QString locationsPath = QDir(tempDir()).filePath(QStringLiteral("Locations.mdb"));
    test::makeSqliteFile(QStringLiteral("Holidays.sql"), holidaysPath);
    test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"), locationsPath);
    Connection holidaysFile, locationsFile;
    holidaysFile.setInfo(ConnectionInfo::sqliteFile(holidaysPath));
    holidaysFile.open();
    // Emptied first so that only the rows inserted below decide which days are holidays.
    holidaysFile.execute(QStringLiteral("DELETE FROM \"Holidays\""));
    // The first row of a date decides: 20 January is no holiday, 21 January is.
    const QString insert =
        QStringLiteral("INSERT INTO \"Holidays\" (\"HolidayDate\", \"Name\", \"InUse\") VALUES (?, ?, ?)");
    holidaysFile.execute(insert, {at(2014, 1, 21), QStringLiteral("Tuesday off"), true});
    holidaysFile.execute(insert, {at(2014, 1, 20), QStringLiteral("first"), false});
    holidaysFile.execute(insert, {at(2014, 1, 20), QStringLiteral("second"), true});
    locationsFile.setInfo(ConnectionInfo::sqliteFile(locationsPath));
    locationsFile.open();
    const QString branch = QStringLiteral("INSERT INTO \"Branches\" (\"Warehouse\", \"VeltraneAccountName\", "
                                          "\"Satellite\", \"SortOrder\") VALUES (?, ?, ?, ?)");
    // The first branch is stored as 053, so warehouse 53 only matches once regionKey pads it; 0061
    // is marked as a satellite.
    locationsFile.execute(branch, {QStringLiteral("053"), QStringLiteral("NE"), false, 1});
    locationsFile.execute(branch, {QStringLiteral("0061"), QStringLiteral("SAT"), true, 2});
    locationsFile.execute(branch, {QStringLiteral("0070"), QStringLiteral("W"), false, 3});

    Dataset holidays(&holidaysFile), branches(&locationsFile);
    // The context reads holidays and branch regions through these two datasets, neither of which
    // is opened here.
    QuoteRulesContextDb dbContext(holidays, branches);
    useRules(dbContext);

    // Expected regions: 53 finds NE both times, the satellite 0061 gives no region, 0070 gives W,
    // and an empty or unknown warehouse gives an empty region.
    const struct
    {
        const char* warehouse;
        const char* region;
    } regions[] = {{"53", "NE"}, {"0061", ""}, {"0070", "W"}, {"53", "NE"}, {"", ""}, {"0099", ""}};
    for (const auto& r : regions) {
        const QVariantMap q = stored(add({{"Warehouse", QString::fromLatin1(r.warehouse)}}));
        EXPECT_EQ(q["VeltraneAccountName"].toString(), QString::fromLatin1(r.region)) << r.warehouse;
    }
    // The branches dataset was never opened explicitly, yet it is expected to be open after the
    // context has used it.
    EXPECT_TRUE(branches.isOpen());

    // Friday 16:00 to Wednesday 10:00: 114 hours less the weekend and Tuesday.
    const QVariantMap q =
        stored(add({{"QuoteBranchRecd", at(2014, 1, 17, 16)}, {"QuoteCompleted", at(2014, 1, 22, 10)}}));
    // 42 = 114 - 3 × 24, since the 20th still counts as a working day; 42 is within 48 hours, so
    // CompIn48Avg is 1.
    EXPECT_FLOAT_EQ(q["CompTimeHrs"].toFloat(), 42);
    EXPECT_EQ(q["CompIn48Avg"].toInt(), 1);

    // A holiday added meanwhile counts from the next post on.
    holidays.append();
    holidays.setValue(QStringLiteral("HolidayDate"), at(2014, 1, 17));
    holidays.setValue(QStringLiteral("InUse"), true);
    holidays.post();
    // The range 17 to 21 January is inclusive: the new 17th and the 21st count, the 20th does not,
    // giving 2.
    EXPECT_EQ(dbContext.holidaysInUse(static_cast<int>(dayNumber(at(2014, 1, 17))),
                                      static_cast<int>(dayNumber(at(2014, 1, 21)))),
              2);
}

JOV_INSTANTIATE_DB_TEST(QuoteRulesTest);
