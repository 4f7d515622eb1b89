/*
 * Runs the Purge and Rebuild/Repair commands of QuoteFileMaintenance on a loaded location, once
 * for each database kind given by the DbTest parameter; isServer tells the file kind from the
 * server kind. SetUp seeds four JobHeader rows, loads location 0101 and empties the message log.
 * Each test scripts the prompt answers, calls the command with context(), then checks row counts,
 * prompts, progress lines, posted messages and leftover files.
 */
#include "base/Clock.h"
#include "data/ForceOffFile.h"
#include "load_fixture.h"
#include "locations/QuoteFileMaintenance.h"
#include "support/ScriptedPrompt.h"

using namespace jov;
using namespace jov::test;

namespace {

// The File menu's "Purge old data" and "Rebuild/Repair current database" on a loaded location,
// answered through the scripted prompt.
class MaintenanceCommandsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // If the base fixture skipped the test or failed, nothing further is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(program.open());
        program.addLocation(Program::locationOf(QStringLiteral("0101"), scratch()));
        // Dated 2001, far older than any window of twelve or more months, so it qualifies for a
        // purge; the recent and never-shipped rows never do.
        const QDateTime old(QDate(2001, 5, 1), QTime());
        addQuote("old shipped", "0101", old);
        addQuote("recent", "0101", QDateTime(Clock::today(), QTime()));
        addQuote("never shipped", "0101", QVariant());
        addQuote("other location", "0202", old);
        program.load(QStringLiteral("0101"));
        ASSERT_TRUE(program.db->jobOpen());
        log.take();
    }
    void addQuote(const char* name, const char* warehouse, const QVariant& shipped)
    {
        db().execute(
            QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\", \"ShippedDate\") "
                           "VALUES (?, ?, ?)"),
            {QString::fromLatin1(name), QString::fromLatin1(warehouse), shipped});
    }
    // Counts through a separate connection on the scratch database, not through the program's own.
    int quotes()
    {
        return countOf(*scratch().connect(QStringLiteral("count")),
                       QStringLiteral("SELECT count(*) FROM \"JobHeader\""));
    }
    QuoteFileMaintenance::Context context()
    {
        QuoteFileMaintenance::Context c;
        c.maintenance.programFolder = program.folder;
        c.maintenance.appTitle = QStringLiteral("Vantrel System");
        c.maintenance.supportAddress = QStringLiteral("help@example.com");
        c.maintenance.rules = &program.db->rulesContext;
        c.maintenance.pauseMs = 0;
        return c;
    }

    ScriptedPrompt prompts;
    RecordingProgress progressWindow;
    MessageLog log;
    Program program;
};

TEST_P(MaintenanceCommandsTest, PurgeKeepsAtLeastTwelveMonthsAndRemovesOnlyThisLocationsOldJobs)
{
    // 11 months is below the minimum of 12, so purge refuses, returns -1 and deletes nothing.
    prompts.reply(QStringLiteral("11"));
    EXPECT_EQ(QuoteFileMaintenance::purge(*program.db, program.host, context()), -1);
    ASSERT_EQ(prompts.shown().size(), 2u); // the input box, then the refusal
    EXPECT_EQ(prompts.captions().front(), QStringLiteral("Enter number of Months"));
    EXPECT_EQ(prompts.captions().back(), QStringLiteral("Invalid entry"));
    EXPECT_EQ(prompts.texts().back(), QStringLiteral("Entry must be a number of 12 or greater"));
    EXPECT_EQ(quotes(), 4);

    prompts.clear();
    prompts.reply(QStringLiteral("14"));
    // A file holds one location: every old shipped job in it goes. On the server only this
    // location's do.
    const int removed = isServer() ? 1 : 2;
    EXPECT_EQ(QuoteFileMaintenance::purge(*program.db, program.host, context()), removed);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.captions().back(), QStringLiteral("Purge Complete"));
    EXPECT_EQ(prompts.texts().back(), QString::number(removed) + QStringLiteral(" records were removed."));
    // A successful purge records today as the last purge date and posts LoadLocation.
    EXPECT_EQ(program.settings->value(Key::LastPurgeDate).toDate(), Clock::today());
    EXPECT_EQ(quotes(), 4 - removed);
    EXPECT_TRUE(log.take().contains(msg::LoadLocation));
    EXPECT_FALSE(QFileInfo::exists(program.db->state.dataFolder + ForceOffFile::kFileName));

    // Cancelled: nothing.
    prompts.clear();
    // Giving no reply cancels the input box; the location is loaded again before this run.
    prompts.reply(std::nullopt);
    program.load(QStringLiteral("0101"));
    EXPECT_EQ(QuoteFileMaintenance::purge(*program.db, program.host, context()), -1);
    // Only the input box appears, so a cancel brings no further message.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_P(MaintenanceCommandsTest, RebuildRepairRewritesTheFileAndOpensItAgain)
{
    // On the server, rebuildRepair returns false and leaves the job database open.
    if (isServer()) {
        // A server database is neither compacted nor rebuilt from a file template.
        EXPECT_FALSE(QuoteFileMaintenance::rebuildRepair(*program.db, program.host, context()));
        EXPECT_TRUE(program.db->jobOpen());
        return;
    }
    EXPECT_TRUE(QuoteFileMaintenance::rebuildRepair(*program.db, program.host, context()));
    EXPECT_EQ(quotes(), 4);
    EXPECT_TRUE(program.db->jobOpen());
    EXPECT_TRUE(progressWindow.history.contains(QStringLiteral("Repairing")));
    EXPECT_TRUE(progressWindow.history.contains(QStringLiteral("Updating File data")));
    // A JovSAVE_*.mdb copy is left beside the database in the scratch folder.
    EXPECT_FALSE(QDir(scratch().folder()).entryList({QStringLiteral("JovSAVE_*.mdb")}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(program.db->state.dataFolder + ForceOffFile::kFileName));
    EXPECT_TRUE(prompts.shown().empty());

    // While another client maintains the file, nothing is done.
    program.db->state.suspended = true;
    // Marking the state suspended is enough for rebuildRepair to do nothing and return false.
    EXPECT_FALSE(QuoteFileMaintenance::rebuildRepair(*program.db, program.host, context()));
}

JOV_INSTANTIATE_DB_TEST(MaintenanceCommandsTest);

} // namespace
