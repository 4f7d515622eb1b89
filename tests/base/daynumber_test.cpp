#include "base/DayNumber.h"
#include "base/TextConversion.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace jov;

TEST(DayNumber, StorageTextReadsTheFormsOtherProgramsWrite)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* canonical;
    };
    const Case cases[] = {
        {"2014-01-01 00:00:00", true, "2014-01-01 00:00:00"},
        {"2014-01-01", true, "2014-01-01 00:00:00"},
        {"2024-02-29T13:45:10", true, "2024-02-29 13:45:10"},
        {"2024-02-29 13:45", true, "2024-02-29 13:45:00"},
        {"2024-02-29 13:45:10.500", true, "2024-02-29 13:45:11"},
        {"1899-12-30 06:00:00", true, "1899-12-30 06:00:00"},
        {"1850-06-01 00:00:00", true, "1850-06-01 00:00:00"},
        {"2024-13-01", false, ""},
        {"2024-01-01 25:00:00", false, ""},
        {"2024-01-01 10:3", false, ""},
        {"2024-01-01 10:30:0", false, ""},
        {"01/15/2014", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        double d = 0;
        ASSERT_EQ(days::parseStorageText(QString::fromLatin1(c.text), &d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(days::toStorageText(d), QString::fromLatin1(c.canonical)) << c.text;
        }
    }
    double d = 0;
    ASSERT_TRUE(days::parseStorageText(QStringLiteral("2014-01-01"), &d));
    EXPECT_EQ(d, 41640.0);
}

// 2:30 on the morning clocks go forward has no local time; it must still keep its text and
// its date and time (the tests run in America/New_York).
TEST(DayNumber, WallTimeInTheSkippedHourSurvives)
{
    double d = 0;
    ASSERT_TRUE(days::parseStorageText(QStringLiteral("2024-03-10 02:30:00"), &d));
    EXPECT_EQ(days::toStorageText(d), QStringLiteral("2024-03-10 02:30:00"));
    const QDateTime dt = days::toDateTime(d);
    ASSERT_TRUE(dt.isValid());
    EXPECT_EQ(dt.date(), QDate(2024, 3, 10));
    EXPECT_EQ(dt.time(), QTime(2, 30));
    EXPECT_EQ(days::fromDateTime(dt), d);
}

// Day numbers arrive from files and servers as any double (found by fuzzing: the day arithmetic
// overflowed on huge values).
TEST(DayNumber, ValuesThatAreNoDateGiveNullResults)
{
    for (double d : {1e300, -1e300, std::nan(""), HUGE_VAL, -HUGE_VAL, 1.0e7 + 1}) {
        EXPECT_FALSE(days::toDate(d).isValid()) << d;
        EXPECT_FALSE(days::toDateTime(d).isValid()) << d;
        EXPECT_TRUE(days::toStorageText(d).isEmpty()) << d;
        EXPECT_EQ(convert::dateKey(d), 0) << d;
    }
    EXPECT_EQ(days::toStorageText(2958465.5), QStringLiteral("9999-12-31 12:00:00"));
    EXPECT_EQ(days::toDate(-1e7), QDate(1899, 12, 30).addDays(-10000000));
}
