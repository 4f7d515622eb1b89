/*
 * Tests QuoteDisplayRules, which produces the text the quote grid shows for dates, times, money
 * and percentages, and decides when large money widens the money columns. The date and time cases
 * start from a stored QDateTime and turn it into a day number with days::fromDateTime. They render
 * it through GridText as the grid's editor text and only then apply the rule, so each rule is
 * checked against text the grid really produces.
 */
#include "bandgrid/GridColumns.h"
#include "bandgrid/GridText.h"
#include "bandgrid/grid_test_print.h"
#include "base/DayNumber.h"
#include "grid/QuoteDisplayRules.h"

#include <gtest/gtest.h>

using namespace jov;
namespace rules = jov::QuoteDisplayRules;

// From the stored value, through the grid's editor text, to what the cell shows.
TEST(QuoteDisplayRules, DatesShowMonthAndDayOnly)
{
    GridColumn dateTime;
    dateTime.editor = GridEditorKind::DateTime;
    GridColumn dateOnly;
    dateOnly.editor = GridEditorKind::Date;
    struct Case
    {
        QDateTime stored;
        QString shown;
    } cases[] = {
        {QDateTime(QDate(2014, 3, 14), QTime(9, 5)), "3/14"},
        {QDateTime(QDate(2014, 12, 1), QTime(0, 0)), "12/1"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), ""}, // the placeholder of a missing date
        {QDateTime(QDate(1899, 12, 31), QTime(23, 0)), ""},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), "1/1"},
    };
    for (const Case& c : cases) {
        const double day = jov::days::fromDateTime(c.stored);
        // The time of day is dropped, and month and day carry no leading zeros, as 3/14 and 12/1
        // show; a value on the day after the placeholder still shows empty.
        EXPECT_EQ(rules::dateText(GridText::dateTime(day)), c.shown) << c.stored.toString().toStdString();
        EXPECT_EQ(rules::dateText(GridText::date(day)), c.shown) << c.stored.toString().toStdString();
    }
    EXPECT_EQ(rules::dateText(""), "");
}

TEST(QuoteDisplayRules, TimesInTwelveHourLowerCase)
{
    const std::pair<QTime, QString> cases[] = {
        {QTime(9, 5), "9:05am"},   {QTime(0, 0), ""},         {QTime(12, 0), "12:00pm"},
        {QTime(0, 30), "12:30am"}, {QTime(13, 45), "1:45pm"}, {QTime(11, 59), "11:59am"},
    };
    for (const auto& [time, shown] : cases) {
        const double day = jov::days::fromDateTime(QDateTime(QDate(2014, 3, 14), time));
        // The hour has no leading zero, the minutes always have two digits, and am/pm is lower
        // case with no space. Exact midnight counts as no time and shows empty, yet 0:30 shows
        // 12:30am and noon is pm.
        EXPECT_EQ(rules::timeText(GridText::time(day)), shown) << time.toString().toStdString();
    }
}

TEST(QuoteDisplayRules, MoneyWithSeparatorsAndZeroEmpty)
{
    EXPECT_EQ(rules::moneyText(""), std::nullopt); // left to the grid
    // Zero shows as an empty cell; other values get two decimals and comma thousands separators,
    // with the minus sign kept in front.
    EXPECT_EQ(rules::moneyText("0"), QString(""));
    EXPECT_EQ(rules::moneyText("12345.6"), QString("12,345.60"));
    EXPECT_EQ(rules::moneyText("-1234.5"), QString("-1,234.50"));
    EXPECT_EQ(rules::moneyText("1000000"), QString("1,000,000.00"));
}

TEST(QuoteDisplayRules, LargeMoneyWidensTheMoneyColumnsOnce)
{
    // Reaching one million asks for width 71 while the column is narrower. Just under a million,
    // or a column already 71 wide, gives nullopt, so the widening is requested once.
    EXPECT_EQ(rules::widenedMoneyWidth(1000000.00, rules::kMoneyMinWidth), 71);
    EXPECT_EQ(rules::widenedMoneyWidth(999999.99, rules::kMoneyMinWidth), std::nullopt);
    EXPECT_EQ(rules::widenedMoneyWidth(1000000.00, 70), 71);
    EXPECT_EQ(rules::widenedMoneyWidth(1000000.00, 71), std::nullopt); // already wide: nothing to post
}

TEST(QuoteDisplayRules, PercentShownOnlyWhereItCanBeComputed)
{
    using C = rules::Costs;
    struct Case
    {
        const char* field;
        const char* stored;
        C costs;
        QString shown;
    } cases[] = {
        {"QFabPercent", "0", {0, 500, 0, 0}, ""},
        {"QFabPercent", "0", {500, 0, 0, 0}, ""},
        {"QFabPercent", "0", {500, 500, 0, 0}, "0.0%"},
        {"QFabPercent", "20", {0, 0, 0, 0}, "20.0%"}, // painted whatever the cost and sell
        {"QFabPercent", "25.301", {750, 1000, 0, 0}, "25.3%"},
        {"QFabPercent", "", {500, 500, 0, 0}, ""},
        {"QLoosePercent", "0", {500, 500, 0, 0}, ""},
        {"QLoosePercent", "0", {0, 0, 80, 80}, "0.0%"},
        {"QOverallPercent", "0", {0, 0, 100, 100}, "0.0%"}, // only loose values
        {"QOverallPercent", "0", {100, 0, 0, 100}, ""},
        {"QOverallPercent", "-12.5", {0, 0, 0, 0}, "-12.5%"},
        {"QGroovedPercent", "0", {500, 500, 500, 500}, ""},
        {"QGroovedPercent", "1234.56", {0, 0, 0, 0}, "1,234.6%"},
        {"WinDifPercent", "7.25", {0, 0, 0, 0}, "7.3%"},
    };
    // Percentages show one decimal with thousands separators, and any nonzero stored value is
    // shown. A stored zero shows 0.0% only when its costs are present: both values of the first
    // pair for QFabPercent, both of the second pair for QLoosePercent, and a complete pair for
    // QOverallPercent, where a cost in one pair and a sell in the other does not count.
    // QGroovedPercent never shows zero.
    for (const Case& c : cases)
        EXPECT_EQ(rules::percentText(c.field, c.stored, c.costs), c.shown) << c.field << " " << c.stored;
}
