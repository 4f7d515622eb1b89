/*
 * Checks the server schema update on PostgreSQL. The update adds columns an older layout lacks,
 * rederives week keys that no longer fit their milestone, and raises the stored version, all or
 * nothing. The fixture turns a fresh database into an older one and adds quotes with chosen
 * milestone dates. A callback passed to run receives each SQL statement. This lets a test see the
 * order of the statements, and see that an up-to-date database runs none.
 */
#include "data/Schema.h"
#include "data/ServerSchemaUpdate.h"
#include "data/rules_fake_context.h"
#include "support/DbFixture.h"

#include <QDateTime>

using namespace jov;

namespace {

// The update of a server database's tables: runs on the PostgreSQL test server only.
class ServerUpdateTest : public test::DbTest
{
protected:
    // A database of an older layout: no CostsIncluded, no Users.ID, version 30000.
    void makeOlder()
    {
        // Dropping these columns and lowering the version gives the update something to add.
        db().execute(QStringLiteral("ALTER TABLE \"JobHeader\" DROP COLUMN \"CostsIncluded\""));
        db().execute(QStringLiteral("ALTER TABLE \"Users\" DROP COLUMN \"ID\""));
        db().execute(QStringLiteral("UPDATE \"JobSystem\" SET \"Version\" = 30000"));
    }
    int addQuote(const QString& name, const QVariant& branchRecd, const QVariant& weekBranch,
                 const QVariant& listingRecd)
    {
        db().execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"QuoteBranchRecd\", "
                                    "\"WeekBranchRecd\", \"QuoteListingRecd\") VALUES (?, ?, ?, ?)"),
                     {name, branchRecd, weekBranch, listingRecd});
        // Takes the largest ID as the new row's, which holds while IDs only grow during a test.
        return db().scalar(QStringLiteral("SELECT max(\"ID\") FROM \"JobHeader\"")).toInt();
    }
    QVariant field(int id, const char* column)
    {
        // The column name is spliced into the SQL text inside double quotes; only the ID is bound.
        return db().scalar(QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?")
                               .arg(QString::fromLatin1(column)),
                           {id});
    }
    bool hasColumn(const char* table, const char* column)
    {
        // Looks only in the current schema, so tables of the same name in other schemas do not
        // count.
        return db().scalar(
                       QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                                      "current_schema() AND table_name = ? AND column_name = ?"),
                       {QString::fromLatin1(table), QString::fromLatin1(column)})
                   .toInt() > 0;
    }

    FakeRulesContext rules;
    // A weekday time used as a real milestone date, and a week far in the past that the current
    // dates would not yield.
    const QDateTime monday{QDate(2024, 3, 4), QTime(9, 0)};
    const QDateTime staleWeek{QDate(1999, 1, 4), QTime()};
};

TEST_P(ServerUpdateTest, AddsMissingColumnsRecomputesStaleWeeksAndRaisesTheVersionLast)
{
    makeOlder();
    // Milestone cleared, its week left behind: cleared, and the other milestone's week derived.
    const int stale = addQuote(QStringLiteral("stale"), QVariant(), staleWeek, monday);
    // Consistent enough for the condition: not touched.
    const int kept = addQuote(QStringLiteral("kept"), monday, staleWeek, QVariant());
    QStringList shown;
    // Every statement the update runs is collected in shown.
    const auto r = ServerSchemaUpdate::run(db(), rules, [&](const QString& sql) { shown << sql; });

    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.versionBefore, 30000);
    // Only the stale quote is rewritten.
    EXPECT_EQ(r.quotesRecomputed, 1);
    EXPECT_EQ(ServerSchemaUpdate::version(db()), schema::kServerSchemaVersion);
    EXPECT_TRUE(hasColumn("JobHeader", "CostsIncluded"));
    EXPECT_TRUE(hasColumn("Users", "ID"));
    EXPECT_TRUE(field(stale, "WeekBranchRecd").isNull());
    EXPECT_FALSE(field(stale, "WeekListingRecd").isNull());
    // The kept quote's stale week stays, since its milestone is set.
    EXPECT_EQ(field(kept, "WeekBranchRecd").toDateTime(), staleWeek);
    // The version update comes last, so a failure in any earlier step leaves the old version in
    // place.
    EXPECT_TRUE(shown.last().contains(QStringLiteral("UPDATE \"JobSystem\" SET \"Version\" = 30003")));

    // Up to date: nothing runs.
    shown.clear();
    EXPECT_TRUE(ServerSchemaUpdate::run(db(), rules, [&](const QString& sql) { shown << sql; }).ok);
    // An up-to-date database runs no statement, so the callback never fires.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(ServerUpdateTest, AFailingStepLeavesTheDatabaseAndItsVersionAsTheyWere)
{
    makeOlder();
    const int stale = addQuote(QStringLiteral("stale"), QVariant(), staleWeek, QVariant());
    // Another program's trigger refuses every change to a quote.
    db().execute(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                "'quotes are read only'; END $$ LANGUAGE plpgsql"));
    // The trigger makes the rederive step fail after columns were already added in the same run.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"JobHeader\" FOR EACH ROW EXECUTE "
                                "FUNCTION refuse()"));

    const auto r = ServerSchemaUpdate::run(db(), rules);
    EXPECT_FALSE(r.ok);
    // The version stays 30000, so the next run starts the whole update again.
    EXPECT_EQ(ServerSchemaUpdate::version(db()), 30000);
    EXPECT_FALSE(hasColumn("JobHeader", "CostsIncluded")); // the earlier step went back too
    EXPECT_FALSE(hasColumn("Users", "ID"));
    EXPECT_EQ(field(stale, "WeekBranchRecd").toDateTime(), staleWeek);

    // Once the cause is gone the next load completes the update.
    db().execute(QStringLiteral("DROP TRIGGER refuse ON \"JobHeader\""));
    // The same update is rerun after the trigger is dropped.
    EXPECT_TRUE(ServerSchemaUpdate::run(db(), rules).ok);
    EXPECT_EQ(ServerSchemaUpdate::version(db()), schema::kServerSchemaVersion);
    EXPECT_TRUE(field(stale, "WeekBranchRecd").isNull());
}

TEST_P(ServerUpdateTest, AMissingVersionRowIsAdded)
{
    // With no version row the version reads as 0, and the update inserts exactly one row at the
    // current version.
    db().execute(QStringLiteral("DELETE FROM \"JobSystem\""));
    EXPECT_EQ(ServerSchemaUpdate::version(db()), 0);
    ASSERT_TRUE(ServerSchemaUpdate::run(db(), rules).ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"JobSystem\"")).toInt(), 1);
    EXPECT_EQ(ServerSchemaUpdate::version(db()), schema::kServerSchemaVersion);
}

// Instantiated for the PostgreSQL engine only, with test names taken from test::engineName.
INSTANTIATE_TEST_SUITE_P(Db, ServerUpdateTest, ::testing::Values(Engine::Postgres), test::engineName);

} // namespace
