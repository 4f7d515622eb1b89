/*
 * Runs the quote file check end to end on the fixture's temporary folders. The cases are a current
 * file, an outdated or missing template, an older file rebuilt from the template, an upgrade that
 * loses rows, a lower resync level, a forced rebuild, another client's marker file, and
 * compaction. Files are compared byte for byte before and after a run that should not write, to
 * prove they stayed untouched. Each test checks its outcome plus the side files the check leaves
 * behind or removes.
 */
#include "data/Compaction.h"
#include "data/FileReplace.h"
#include "data/ForceOffFile.h"
#include "data/QuoteFileUpgrade.h"
#include "maintenance_fixture.h"

#include <QFileInfo>

using namespace jov;

namespace {

using Outcome = QuoteFileCheck::Outcome;

TEST_F(MaintenanceTest, CurrentFileOpensWithoutRewriteAndOncePerRun)
{
    makeCurrentQuoteFile();
    // Captured before the check so the test can show an up-to-date file is not rewritten.
    const QByteArray before = bytes(quoteFile());
    EXPECT_EQ(check().outcome, Outcome::UpToDate);
    EXPECT_EQ(bytes(quoteFile()), before);
    // A second run in the same process reports that it already checked instead of looking at the
    // file again.
    EXPECT_EQ(check().outcome, Outcome::AlreadyChecked);
    // No old copy is made when nothing needs rebuilding.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("JovOLD.mdb"))));
}

TEST_F(MaintenanceTest, OutdatedOrMissingTemplateEndsTheProgram)
{
    makeCurrentQuoteFile();
    {
        Connection t(QStringLiteral("t"));
        t.setInfo(ConnectionInfo::sqliteFile(program(QStringLiteral("JovInit.mdb"))));
        t.open();
        // Lowers the template's version below what the check requires. The block ends this
        // connection before the check runs.
        t.execute(QStringLiteral("UPDATE \"System\" SET \"Version\" = 5029"));
    }
    QuoteFileCheck::Result r = check();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.caption, QStringLiteral("Obsolete file"));
    EXPECT_TRUE(r.message.endsWith(QStringLiteral(
        " is out of date.\r\n\r\nPlease copy the file from a current install to the folder.")));

    // With no template at all, the program also ends, under a different caption.
    QFile::remove(program(QStringLiteral("JovInit.mdb")));
    r = check();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.caption, QStringLiteral("Problem opening file"));
}

TEST_F(MaintenanceTest, OlderFileIsRebuiltFromTheTemplate)
{
    makeOldQuoteFile();
    // A stale work file of a run that died must not end up anywhere.
    QFile stale(data(QStringLiteral("JovNEW.mdb")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The stale work file holds non-database bytes, and the check must not take it for a result.
    stale.write("garbage");
    stale.close();
    const QuoteFileCheck::Result r = check();
    ASSERT_EQ(r.outcome, Outcome::Upgraded) << r.message.toStdString();
    // Four rows of the old file reach the new one.
    EXPECT_EQ(r.rows, 4);
    const QString file = quoteFile();
    // The version and resync level expected are those of the current template.
    EXPECT_EQ(ask(file, QStringLiteral("SELECT \"Version\" FROM \"System\"")).toInt(), 5030);
    EXPECT_EQ(ask(file, QStringLiteral("SELECT \"ReSynchVersion\" FROM \"System\"")).toInt(), 506);
    // Rows keep their IDs and every column the new layout has; retired columns are gone.
    EXPECT_EQ(
        ask(file, QStringLiteral("SELECT \"CompanyName\" FROM \"JobHeader\" WHERE \"ID\" = 1")).toString(),
        QStringLiteral("Old Name Ltd"));
    EXPECT_EQ(
        ask(file, QStringLiteral(
                      "SELECT count(*) FROM pragma_table_info('JobHeader') WHERE name = 'RetiredColumn'"))
            .toInt(),
        0);
    // The rules ran on every row: the margin and the week keys are derived.
    EXPECT_NEAR(
        ask(file, QStringLiteral("SELECT \"QFabPercent\" FROM \"JobHeader\" WHERE \"ID\" = 1")).toDouble(),
        20.0, 0.01);
    EXPECT_EQ(ask(file, QStringLiteral("SELECT count(*) FROM \"JobHeader\" WHERE \"WeekBranchRecd\" IS NULL"))
                  .toInt(),
              0);
    // Users are not copied; month shipments are.
    EXPECT_EQ(ask(file, QStringLiteral("SELECT count(*) FROM \"Users\"")).toInt(), 0);
    EXPECT_EQ(ask(file, QStringLiteral("SELECT \"MonthDesc\" FROM \"MonthShips\"")).toString(),
              QStringLiteral("January 2024"));
    // The copies stay, the work file and the marker are gone.
    EXPECT_EQ(
        ask(data(QStringLiteral("JovOLD.mdb")), QStringLiteral("SELECT \"Version\" FROM \"System\"")).toInt(),
        4900);
    // One save copy is left, matched by a wildcard because its name varies.
    EXPECT_EQ(QDir(data()).entryList({QStringLiteral("JovSAVE_*.mdb")}).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("JovNEW.mdb"))));
    EXPECT_FALSE(ForceOffFile::exists(data()));
    // Progress lines list each quote's project name indented by two spaces.
    EXPECT_TRUE(progressLines.history.contains(QStringLiteral("  Harbour Tower")));
    EXPECT_EQ(ask(file, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(MaintenanceTest, UpgradeThatLosesRowsLeavesTheFileAsItWas)
{
    makeOldQuoteFile();
    {
        // A template that swallows one quote: the new file holds fewer rows than the old one.
        Connection t(QStringLiteral("t"));
        t.setInfo(ConnectionInfo::sqliteFile(program(QStringLiteral("JovInit.mdb"))));
        t.open();
        // The trigger deletes the 'Depot 4' row right after it is inserted, so the new file ends
        // up holding one row fewer than the old.
        t.execute(QStringLiteral(
            "CREATE TRIGGER \"swallow\" AFTER INSERT ON \"JobHeader\" WHEN NEW.\"Project Name\" = "
            "'Depot 4' BEGIN DELETE FROM \"JobHeader\" WHERE \"ID\" = NEW.\"ID\"; END"));
    }
    const QByteArray before = bytes(quoteFile());
    const QuoteFileCheck::Result r = check();
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.caption, QStringLiteral("Update Error"));
    EXPECT_TRUE(r.message.startsWith(
        QStringLiteral("There was a problem updating the Quote table.\r\nPlease contact Tech "
                       "Support immediately.\r\n\r\nPlease send the file \r\n") +
        quoteFile() + QStringLiteral("\r\n and \r\n") + data(QStringLiteral("JovOLD.mdb"))));
    EXPECT_TRUE(r.message.endsWith(
        QStringLiteral("\r\nTo: help@example.com  before starting Vantrel System again.")));
    // The failed upgrade leaves the quote file byte for byte as it was, while the message asks for
    // both it and the old copy.
    EXPECT_EQ(bytes(quoteFile()), before);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("JovNEW.mdb"))));
    EXPECT_FALSE(ForceOffFile::exists(data()));
    // The error is also shown through a prompt, not only returned.
    EXPECT_TRUE(prompts.sawCaption(QStringLiteral("Update Error")));
}

TEST_F(MaintenanceTest, LowerResyncLevelRederivesEveryQuote)
{
    makeCurrentQuoteFile();
    {
        Connection c(QStringLiteral("c"));
        c.setInfo(ConnectionInfo::sqliteFile(quoteFile()));
        c.open();
        // 400 is below the level the check expects, so every quote is passed through the rules
        // again without a rebuild.
        c.execute(QStringLiteral("UPDATE \"System\" SET \"ReSynchVersion\" = 400"));
        c.execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"QFabCost\", \"QFabSell\") "
                                 "VALUES ('B', 80, 100), ('A', 1, 2)"));
    }
    const QuoteFileCheck::Result r = check();
    ASSERT_EQ(r.outcome, Outcome::Resynced);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(ask(quoteFile(), QStringLiteral("SELECT \"ReSynchVersion\" FROM \"System\"")).toInt(), 506);
    // The expected 20 matches (sell − cost) / sell for cost 80 and sell 100.
    EXPECT_NEAR(ask(quoteFile(),
                    QStringLiteral("SELECT \"QFabPercent\" FROM \"JobHeader\" WHERE \"Project Name\" = 'B'"))
                    .toDouble(),
                20.0, 0.01);
    // In the order the quotes were entered.
    EXPECT_EQ(progressLines.history.indexOf(QStringLiteral("  B")) + 1,
              progressLines.history.indexOf(QStringLiteral("  A")));
}

TEST_F(MaintenanceTest, ForcedRebuildOfACurrentFileKeepsEveryQuote)
{
    makeCurrentQuoteFile();
    {
        Connection c(QStringLiteral("c"));
        c.setInfo(ConnectionInfo::sqliteFile(quoteFile()));
        c.open();
        c.execute(QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"ID\", \"Project Name\") VALUES (7, 'Seven'), (9, 'Nine')"));
    }
    // force makes the check rebuild even a file that is current.
    EXPECT_EQ(check(true).outcome, Outcome::Upgraded);
    // IDs 7 and 9 survive with their gap, so rows are copied with their IDs, not renumbered.
    EXPECT_EQ(ask(quoteFile(), QStringLiteral("SELECT group_concat(\"ID\") FROM \"JobHeader\"")).toString(),
              QStringLiteral("7,9"));
}

TEST_F(MaintenanceTest, CheckWaitsForAnotherClientsMarkerAndClearsAStaleOne)
{
    makeCurrentQuoteFile();
    // A marker of a live process of this computer (the test's parent): the check waits,
    // looking once a second, until it is gone.
    {
        QFile f(ForceOffFile::path(data()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The owner line names this host and process 1, so the marker counts as held by a live
        // process.
        f.write(QStringLiteral("%1\r\nOwner: %2 1 2024-01-01T00:00:00\r\n")
                    .arg(ForceOffFile::kLine, QSysInfo::machineHostName())
                    .toUtf8());
    }
    auto context = checkContext();
    int looks = 0;
    // Each look asks for 1000 ms. The third look removes the marker, so the check goes on and
    // finds the file up to date.
    context.maintenance.waiting.sleep = [&](int ms) {
        EXPECT_EQ(ms, 1000);
        if (++looks == 3)
            QFile::remove(ForceOffFile::path(data()));
    };
    Connection c(QStringLiteral("job"));
    c.setInfo(ConnectionInfo::sqliteFile(quoteFile()));
    EXPECT_EQ(QuoteFileCheck::run(c, context).outcome, Outcome::UpToDate);
    EXPECT_EQ(looks, 3);
    c.close();

    // A marker whose owner died on this computer is stale: removed without waiting.
    QuoteFileCheck::forget();
    {
        // After forget() lets the check run again, this marker names a process number that is not
        // running, so it counts as stale.
        QFile f(ForceOffFile::path(data()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("%1\r\nOwner: %2 999999999 2024-01-01T00:00:00\r\n")
                    .arg(ForceOffFile::kLine, QSysInfo::machineHostName())
                    .toUtf8());
    }
    looks = 0;
    EXPECT_EQ(QuoteFileCheck::run(c, context).outcome, Outcome::UpToDate);
    // No look was taken, because the stale marker was removed without waiting.
    EXPECT_EQ(looks, 0);
    EXPECT_FALSE(ForceOffFile::exists(data()));
}

TEST_F(MaintenanceTest, CompactionReplacesOnlyWithALargeEnoughCopy)
{
    makeCurrentQuoteFile();
    const QByteArray before = bytes(quoteFile());
    // The template is far below 204800 bytes: its copy is discarded.
    EXPECT_EQ(Compaction::run(quoteFile()), Compaction::Outcome::Discarded);
    EXPECT_EQ(bytes(quoteFile()), before);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("JOV.FIX"))));

    // The working copy lies next to the file, with the same base name and the .FIX suffix.
    EXPECT_EQ(Compaction::targetOf(quoteFile()), data(QStringLiteral("JOV.FIX")));
    // A threshold of 1000 bytes is met by the template's copy, so the copy replaces the file and
    // no longer exists beside it.
    EXPECT_EQ(Compaction::run(quoteFile(), 1000), Compaction::Outcome::Replaced);
    EXPECT_EQ(ask(quoteFile(), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("JOV.FIX"))));

    // Not a database: the file stays as it was and the result says so.
    QFile garbage(data(QStringLiteral("Bad.mdb")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(300000, 'x'));
    garbage.close();
    // With a threshold of 0, size cannot be the reason for the failure. The copy fails because the
    // file is not a database, and the original bytes stay.
    EXPECT_EQ(Compaction::run(data(QStringLiteral("Bad.mdb")), 0), Compaction::Outcome::Failed);
    EXPECT_EQ(bytes(data(QStringLiteral("Bad.mdb"))), QByteArray(300000, 'x'));
}

} // namespace
