/*
 * Tests the purge of old quotes in three parts. The first is the parsing of how many months to
 * keep. The second is the cutoff day derived from today. The third is the deletion of shipped or
 * scheduled quotes before that day. The deletion test runs on a database fixture and is
 * instantiated through JOV_INSTANTIATE_DB_TEST.
 */
#include "base/DayNumber.h"
#include "data/Purge.h"
#include "support/DbFixture.h"

#include <QDate>

using namespace jov;

namespace {

TEST(PurgeRules, MonthsToKeepTakesTheLeadingNumberOfTwelveOrMore)
{
    const struct
    {
        const char* answer;
        int months; // 0: refused
    } cases[] = {{"14", 14}, {"12", 12}, {"11", 0}, {"", 0}, {"abc", 0}, {" 24 months", 24}, {"-13", 0}};
    for (const auto& c : cases) {
        const std::optional<int> m = Purge::monthsToKeep(QString::fromLatin1(c.answer));
        EXPECT_EQ(m.value_or(0), c.months) << c.answer;
    }
}

TEST(PurgeRules, CutoffWalksBackWholeMonthsFromTheEndOfLastMonth)
{
    const struct
    {
        QDate today;
        int months;
        QDate cutoff;
    } cases[] = {
        {QDate(2024, 3, 15), 12, QDate(2023, 3, 15)}, // Feb 2024 (29) .. Mar 2023 = 366 days
        {QDate(2024, 3, 31), 12, QDate(2023, 3, 31)},
        {QDate(2024, 1, 10), 14, QDate(2022, 11, 10)},
    };
    // The cutoff keeps today's day of the month: from the 10th of January, 14 months gives the
    // 10th of November two years before. It is compared as a day number.
    for (const auto& c : cases)
        EXPECT_EQ(Purge::cutoffDay(c.today, c.months), static_cast<int>(days::fromDate(c.cutoff)))
            << c.today.toString(Qt::ISODate).toStdString();
}

class PurgeTest : public test::DbTest
{
};

TEST_P(PurgeTest, RemovesShippedQuotesBeforeTheCutoffOfTheLocationOnly)
{
    const QString insert = QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\", "
                                          "\"ShippedDate\", \"ToBeShipped\") VALUES (?, ?, ?, ?)");
    const QVariant none;
    // The rows cover each way a quote is kept or purged. They include an old shipped date, and an
    // old scheduled date with no shipped date. One row is shipped later in the day on the cutoff
    // day itself. The rest are a recent shipment, a quote with no dates at all, and another
    // warehouse.
    const struct
    {
        const char* name;
        const char* warehouse;
        QVariant shipped;
        QVariant toBeShipped;
    } rows[] = {
        {"shipped old", "0053", QDateTime(QDate(2022, 5, 1), QTime()), none},
        {"scheduled old", "0053", none, QDateTime(QDate(2022, 6, 1), QTime())},
        {"on the cutoff", "0053", QDateTime(QDate(2023, 3, 15), QTime(17, 0)), none},
        {"shipped recently", "0053", QDateTime(QDate(2023, 12, 1), QTime()), none},
        {"never shipped", "0053", none, none},
        {"other location", "0100", QDateTime(QDate(2022, 5, 1), QTime()), none},
    };
    for (const auto& r : rows)
        db().execute(insert, {QString::fromLatin1(r.name), QString::fromLatin1(r.warehouse), r.shipped,
                              r.toBeShipped});

    const int cutoff = Purge::cutoffDay(QDate(2024, 3, 15), 12);
    // Three rows go: both old ones and the one on the cutoff day. A time of day later than the
    // cutoff therefore does not save a quote.
    EXPECT_EQ(Purge::run(db(), cutoff, QStringLiteral("0053")), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\" WHERE \"Project Name\" IN "
                                         "('shipped recently', 'never shipped', 'other location')"))
                  .toInt(),
              3);
    // countQuotes sees the three kept rows.
    EXPECT_EQ(Purge::countQuotes(db()), 3);
    // Without a location (a file holds one location) every old shipped quote goes.
    EXPECT_EQ(Purge::run(db(), cutoff), 1);
}

JOV_INSTANTIATE_DB_TEST(PurgeTest);

} // namespace
