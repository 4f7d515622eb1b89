/*
 * Checks that QuotePercentCaptions::write stores the four percent captions in the system row as
 * bound values and counts one change per write, on top of changes counted through another
 * connection.
 */
#include "data/ChangeCounter.h"
#include "db/Dialect.h"
#include "grid/QuotePercentCaptions.h"
#include "support/DbFixture.h"

using namespace jov;

class QuotePercentCaptionsTest : public test::DbTest
{
protected:
    // Reads one field of the system table, quoting both names for the dialect in use.
    QVariant system(const QString& field)
    {
        return db().scalar("SELECT " + Dialect::quote(field) + " FROM " +
                           Dialect::quote(db().dialect().systemTable()));
    }
};

TEST_P(QuotePercentCaptionsTest, CaptionsReachTheSystemRowWithOneCountedChange)
{
    const qint64 before = system("ChangeCnt").toLongLong();
    // The first, third and fourth captions land in the grooved, seismic and pipe fields, and the
    // write raises ChangeCnt by exactly one.
    QuotePercentCaptions::write(db(), {"Grooved", "Heads %", "Quake %", "Pipe"});
    EXPECT_EQ(system("QGroovedPercentCaption").toString(), "Grooved");
    EXPECT_EQ(system("QSeismicPercentCaption").toString(), "Quake %");
    EXPECT_EQ(system("QPipePercentCaption").toString(), "Pipe");
    EXPECT_EQ(system("ChangeCnt").toLongLong(), before + 1);

    // A caption is a value, never part of the statement.
    QuotePercentCaptions::write(db(), {"x'; DROP TABLE \"JobHeader\"; --", "b", "c", "d"});
    EXPECT_EQ(system("QGroovedPercentCaption").toString(), "x'; DROP TABLE \"JobHeader\"; --");
    EXPECT_TRUE(db().hasTable("JobHeader"));

    // Another connection counts on top, never over the other's change.
    auto other = secondConnection();
    countChange(*other);
    // Two writes plus one count through the other connection give before + 3.
    EXPECT_EQ(system("ChangeCnt").toLongLong(), before + 3);
}

JOV_INSTANTIATE_DB_TEST(QuotePercentCaptionsTest);
