/*
 * Checks that ExitRequests::write sets the ExitRequest and LeaveOn columns of the system row
 * independently, and returns false once the row is deleted or the connection is closed.
 */
#include "multiuser/ExitRequests.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace jov;

class ExitRequestsTest : public test::DbTest
{
protected:
    // Reads one column of the system table's only row as a bool, so it depends on the fixture
    // having created that row.
    bool stored(const char* column)
    {
        return db()
            .scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(QLatin1String(column), systemTable()))
            .toBool();
    }
};

TEST_P(ExitRequestsTest, TheFlagsAreWrittenAndAMissingSystemRowRefuses)
{
    ASSERT_TRUE(ExitRequests::write(db(), ExitRequests::Flag::ExitRequest, true));
    EXPECT_TRUE(stored("ExitRequest"));
    EXPECT_FALSE(stored("LeaveOn"));
    ASSERT_TRUE(ExitRequests::write(db(), ExitRequests::Flag::LeaveOn, true));
    ASSERT_TRUE(ExitRequests::write(db(), ExitRequests::Flag::ExitRequest, false));
    EXPECT_FALSE(stored("ExitRequest"));
    EXPECT_TRUE(stored("LeaveOn"));

    db().execute(QStringLiteral("DELETE FROM \"%1\"").arg(systemTable()));
    // With the row deleted there is nothing to update, and the write reports false.
    EXPECT_FALSE(ExitRequests::write(db(), ExitRequests::Flag::LeaveOn, false));
    db().close();
    EXPECT_FALSE(ExitRequests::write(db(), ExitRequests::Flag::LeaveOn, true));
}

JOV_INSTANTIATE_DB_TEST(ExitRequestsTest);
