/*
 * Unit-tests the pure helpers of QuoteRules without a database: rounding and marking of values,
 * margins, week keys, business hours over weekends and holidays, and region-code padding. Dates
 * are passed as day numbers from days::fromDateTime. Business hours take a FakeRulesContext that
 * holds holiday day numbers in memory.
 */
#include "base/DayNumber.h"
#include "data/QuoteRules.h"
#include "rules_fake_context.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace jov;
using jov::QuoteRules;

namespace {
// Day number of a local date and time; the fractional part carries the time of day, so 1.5 is noon
// on day 1.
double at(int y, int m, int d, int hour = 0, int minute = 0)
{
    return days::fromDateTime(QDateTime(QDate(y, m, d), QTime(hour, minute)));
}
} // namespace

TEST(QuoteRules, RoundingMarksTheValueAndTiesGoToEven)
{
    // round(n, x) rounds to n decimals with ties to even and then adds 10^-(n+3) as a mark. So
    // 1234.5 goes to 1234 and then 1234.001, 1235.5 goes to 1236.001, 0.125 goes to 0.12 and then
    // 0.12001, and -2.25 goes to -2.2 and then -2.1999. An input of 0 stays 0, yet 0.04 at one
    // decimal rounds to 0 and still gets the mark, giving 0.0001.
    const struct
    {
        int n;
        double x, expected;
    } cases[] = {
        {0, 1234.5, 1234.001}, {1, 25.34, 25.3001},   {0, 0, 0},
        {1, 25, 25.0001},      {0, 1235.5, 1236.001}, {0, 749.999, 750.001},
        {2, 0.125, 0.12001},   {1, -2.25, -2.1999},   {1, 0.04, 0.0001},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(QuoteRules::round(c.n, c.x), c.expected) << c.n << ", " << c.x;
}

TEST(QuoteRules, MarginNeedsASellPrice)
{
    // Margin is (sell - cost) / sell × 100: cost 750 against 1000 gives 25 and cost 1200 gives
    // -20. A sell price of zero or below gives 0 instead of dividing.
    EXPECT_DOUBLE_EQ(QuoteRules::margin(750, 1000), 25);
    EXPECT_DOUBLE_EQ(QuoteRules::margin(0, 1000), 100);
    EXPECT_DOUBLE_EQ(QuoteRules::margin(1200, 1000), -20);
    EXPECT_EQ(QuoteRules::margin(100, 0), 0);
    EXPECT_EQ(QuoteRules::margin(100, -5), 0);
}

TEST(QuoteRules, WeekKeyIsTheSundayEndingTheWeek)
{
    // Each day from Monday to Sunday maps to that Sunday's day number with the time dropped;
    // Monday the 13th starts the next week.
    const double sunday = at(2014, 1, 12);
    EXPECT_EQ(QuoteRules::weekKey(at(2014, 1, 6)), sunday);          // Monday
    EXPECT_EQ(QuoteRules::weekKey(at(2014, 1, 11, 23, 59)), sunday); // Saturday night
    EXPECT_EQ(QuoteRules::weekKey(at(2014, 1, 12, 15)), sunday);     // the Sunday itself, time dropped
    EXPECT_EQ(QuoteRules::weekKey(at(2014, 1, 13)), at(2014, 1, 19));
    EXPECT_EQ(QuoteRules::weekKey(0), 1); // 30 December 1899, a Saturday
}

TEST(QuoteRules, PercentMarkEndsInOneAtTheThirdDecimal)
{
    // Values whose third decimal is already 1, such as 25.301 and 25.3019, stay as they are. 25.3,
    // 25.3001 and 25.0001 become x.x01, 7.25 becomes 7.201 and 0.05 becomes 0.001. The values
    // 0.01, 0.011, zero and negatives are left unchanged.
    const struct
    {
        double in, out;
    } cases[] = {
        {25.3, 25.301}, {25.3001, 25.301}, {25.0001, 25.001},  {25, 25.001},
        {7.25, 7.201},  {25.301, 25.301},  {25.3019, 25.3019}, {100, 100.001},
        {0.01, 0.01},   {0.011, 0.011},    {0.05, 0.001},      {-5, -5},
        {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(QuoteRules::percentMark(c.in), c.out) << c.in;
}

TEST(QuoteRules, BusinessHoursSkipWholeWeekendDaysAndHolidaysInUse)
{
    FakeRulesContext context;
    // Only this Monday is a holiday in use.
    context.holidays = {static_cast<int>(at(2014, 1, 20))}; // Monday 20 January
    // Whole weekend or holiday days lying between the ends are dropped, while partial days at
    // either end count in full. Friday 16:00 to Monday 10:00 is 66 - 48 = 18. Over the Monday
    // holiday it is 90 - 72 = 18, and ending on the holiday at 10:00 drops only the weekend, 66 -
    // 48 = 18. Saturday 10:00 to Monday 10:00 drops only Sunday, 48 - 24 = 24. Reversed ends give
    // a negative span, and the two cases ending at or before 31 December 1899 give 0.
    const struct
    {
        const char* what;
        double from, to;
        float hours;
    } cases[] = {
        {"Friday 16:00 to Monday 10:00", at(2014, 1, 10, 16), at(2014, 1, 13, 10), 18},
        {"over a Monday holiday to Tuesday 10:00", at(2014, 1, 17, 16), at(2014, 1, 21, 10), 18},
        {"completed on the holiday itself", at(2014, 1, 17, 16), at(2014, 1, 20, 10), 18},
        {"Saturday to Monday at the same time", at(2014, 1, 11, 10), at(2014, 1, 13, 10), 24},
        {"up to Monday midnight", at(2014, 1, 10, 16), at(2014, 1, 13), 8},
        {"two weeks", at(2014, 1, 6, 8), at(2014, 1, 20, 8), 240},
        {"completed before received", at(2014, 1, 14, 10), at(2014, 1, 13, 10), -24},
        {"within the day", at(2014, 1, 14, 8), at(2014, 1, 14, 8, 30), 0.5f},
        {"received before 1900", -5, at(2014, 1, 13, 10), 0},
        {"completed on 31 December 1899", at(2014, 1, 13, 10), 1.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(QuoteRules::businessHours(c.from, c.to, context), c.hours) << c.what;
}

TEST(QuoteRules, RegionKeyPadsShortNumericCodes)
{
    // A two-digit code gains a leading zero; 0053, ENG and empty text come back unchanged.
    EXPECT_EQ(QuoteRules::regionKey(QStringLiteral("53")), QStringLiteral("053"));
    EXPECT_EQ(QuoteRules::regionKey(QStringLiteral("0053")), QStringLiteral("0053"));
    EXPECT_EQ(QuoteRules::regionKey(QStringLiteral("ENG")), QStringLiteral("ENG"));
    EXPECT_EQ(QuoteRules::regionKey(QString()), QString());
}
