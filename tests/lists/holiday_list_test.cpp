/*
 * Tests the holiday list against a temporary SQLite Holidays file that SetUp empties. Each case
 * inserts rows directly and checks either how many holidays in use QuoteRulesContextDb counts for
 * July 4, or what the HolidayList helpers do when adding a day, finding a row after requery and
 * wording the delete question.
 */
#include "data/QuoteRulesContextDb.h"
#include "db/Dataset.h"
#include "lists/HolidayList.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

class HolidayListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Holidays.mdb"));
        test::makeSqliteFile(QStringLiteral("Holidays.sql"), path);
        file.setInfo(ConnectionInfo::sqliteFile(path));
        file.open();
        // Starts every test with no holidays, whatever the template file holds.
        file.execute(QStringLiteral("DELETE FROM \"Holidays\""));
        holidays.setStatement(QuoteRulesContextDb::holidaysStatement());
    }

    void add(const char* date, bool inUse)
    {
        file.execute(QStringLiteral("INSERT INTO \"Holidays\" (\"HolidayDate\", \"InUse\") VALUES (?, ?)"),
                     {QLatin1String(date), inUse});
    }

    // 2025-07-04 is day 45842.
    static constexpr int kJuly4 = 45842;

    QTemporaryDir dir;
    Connection file;
    Dataset holidays{&file};
    // Passed to the context without a connection.
    Dataset branches;
};

TEST_F(HolidayListTest, TheFirstRowOfADateDecides)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> rows;
        int expected;
    } cases[] = {
        {"in use", {{"2025-07-04 00:00:00", true}}, 1},
        {"unticked", {{"2025-07-04 00:00:00", false}}, 0},
        {"twice, first in use", {{"2025-07-04 00:00:00", true}, {"2025-07-04 00:00:00", false}}, 1},
        {"twice, first unticked", {{"2025-07-04 00:00:00", false}, {"2025-07-04 10:00:00", true}}, 0},
        {"with a time of day", {{"2025-07-04 13:30:00", true}}, 1},
        {"another day", {{"2025-07-05 00:00:00", true}}, 0},
    };
    for (const auto& c : cases) {
        file.execute(QStringLiteral("DELETE FROM \"Holidays\""));
        for (const auto& [date, inUse] : c.rows)
            add(date, inUse);
        // Closed before each context is built, so no rows from an earlier case stay loaded.
        holidays.close();
        QuoteRulesContextDb context(holidays, branches);
        // Counts holidays in use over the one-day range from kJuly4 to kJuly4.
        EXPECT_EQ(context.holidaysInUse(kJuly4, kJuly4), c.expected) << c.name;
    }
}

TEST_F(HolidayListTest, ANewDayIsInUseWithoutADateAndComesFirst)
{
    add("2025-07-04 00:00:00", true);
    holidays.open();
    const int row = HolidayList::addDay(holidays);
    ASSERT_EQ(row, 0); // no date sorts before every date
    EXPECT_TRUE(holidays.boolean(row, holidays.fieldIndex(QStringLiteral("InUse"))));
    EXPECT_TRUE(holidays.isNull(row, holidays.fieldIndex(QStringLiteral("HolidayDate"))));
    EXPECT_EQ(holidays.recordCount(), 2);
}

TEST_F(HolidayListTest, AChangedDateMovesTheRowToItsPlace)
{
    add("2025-01-01 00:00:00", true);
    add("2025-07-04 00:00:00", true);
    holidays.open();
    holidays.setCurrentRow(0);
    // The ID is kept so the row can be found again after the requery reorders the list.
    const qint64 id = holidays.value(QStringLiteral("ID")).toLongLong();
    holidays.edit();
    holidays.setValue(QStringLiteral("HolidayDate"), QDate(2025, 12, 25));
    holidays.post();
    // December 25 sorts after July 4, so the edited row is found at index 1 and becomes the
    // current row.
    EXPECT_EQ(HolidayList::requeryAt(holidays, id), 1);
    EXPECT_EQ(holidays.value(QStringLiteral("ID")).toLongLong(), id);
}

TEST(HolidayList, Texts)
{
    // Fixes the locale so the date is written as 7/4/25.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(HolidayList::deleteQuestion(QDate(2025, 7, 4)),
              QStringLiteral("Are you sure you want to remove Holiday: \"7/4/25\" from the table?"));
}

} // namespace
