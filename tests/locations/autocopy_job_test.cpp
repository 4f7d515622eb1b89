/*
 * Tests AutoCopyJob::run and the AutoCopyChecks status functions on a temporary tree. That tree
 * holds Locations.mdb with a single Branches row for warehouse 0123, whose source folder src/
 * holds JOV.mdb with quotes and whose target is tgt/. Hooks replace the pause with a callback that
 * adds up the requested milliseconds and notes whether Force.Off markers exist in both folders.
 * They can also list the program's open folders and record which ones get closed. Each outcome is
 * read back from the row's CopyComment and CopyFailure, from LastCopy.txt beside the source and
 * from the files in tgt/, and the expected comments carry the time held by the fixture's
 * FixedClock.
 */
#include "locations/AutoCopyChecks.h"
#include "locations/AutoCopyJob.h"

#include "base/Clock.h"
#include "data/ForceOffFile.h"
#include "db/Connection.h"
#include "support/DbFixture.h"
#include "support/InjectedFailures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Returns the first line with whitespace trimmed, or "<missing>" when the file cannot be opened,
// so a missing file never equals an expected line.
QString readLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readLine()).trimmed();
}

// Counts JobHeader rows through its own read-only connection, so the job's files are not opened
// for writing.
int quotesIn(const QString& file)
{
    Connection c(QStringLiteral("count"));
    c.setInfo(ConnectionInfo::sqliteFile(file, true));
    c.open();
    return c.scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toInt();
}

// Inserts n quotes in one transaction committed at the end. For example, n = 5 adds "Project 0" to
// "Project 4", all with warehouse 0123.
void addQuotes(const QString& file, int n)
{
    Connection c(QStringLiteral("fill"));
    c.setInfo(ConnectionInfo::sqliteFile(file));
    c.open();
    Transaction t(c);
    for (int i = 0; i < n; ++i)
        c.execute(
            QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES (?, '0123')"),
            {QStringLiteral("Project %1").arg(i)});
    t.commit();
}

// A locations list with one location 0123 whose quote file lies in src/ and is copied to tgt/.
class AutoCopyJobTest : public ::testing::Test
{
protected:
    // Every test starts from fresh copies of the installation files. Branches is emptied before
    // the insert so that exactly one row exists, which set(), comment() and failure() rely on
    // since they use no WHERE clause.
    void SetUp() override
    {
        root = dir.path() + QLatin1Char('/');
        QDir(root).mkpath(QStringLiteral("src"));
        QDir(root).mkpath(QStringLiteral("tgt"));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   root + QStringLiteral("Locations.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), source());
        addQuotes(source(), 5);
        locations.setInfo(ConnectionInfo::sqliteFile(root + QStringLiteral("Locations.mdb")));
        locations.open();
        locations.execute(QStringLiteral("DELETE FROM \"Branches\""));
        id = locations
                 .scalar(QStringLiteral("INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"SortOrder\", "
                                        "\"ActiveCopy\", \"FolderCopySource\", \"FolderCopyTarget\") VALUES "
                                        "('0123', 'Harlow Creek', 1, 1, ?, ?) RETURNING \"ID\""),
                         {root + QStringLiteral("src/"), root + QStringLiteral("tgt/")})
                 .toLongLong();
        // Each pause asks for 12000 ms, so a run that pauses after both markers adds 24000 to
        // waited.
        hooks.pauseMs = 12000;
        hooks.wait = [this](int ms) {
            waited += ms;
            // This is overwritten on each pause, so it reflects the last pause.
            markersDuringWait = ForceOffFile::exists(root + QStringLiteral("src")) &&
                                ForceOffFile::exists(root + QStringLiteral("tgt"));
        };
    }

    QString source() const { return root + QStringLiteral("src/JOV.mdb"); }
    // The copy is named with the warehouse code followed by JOV.mdb; for example, "0123" gives
    // 0123JOV.mdb.
    QString destination() const { return root + QStringLiteral("tgt/0123JOV.mdb"); }
    QString lastCopy() const { return root + QStringLiteral("src/LastCopy.txt"); }
    // Updates every row in Branches; the fixture keeps only one.
    void set(const char* column, const QVariant& value)
    {
        locations.execute(QStringLiteral("UPDATE \"Branches\" SET \"%1\" = ?").arg(QLatin1String(column)),
                          {value});
    }
    QString comment()
    {
        return locations.scalar(QStringLiteral("SELECT \"CopyComment\" FROM \"Branches\"")).toString();
    }
    bool failure()
    {
        return locations.scalar(QStringLiteral("SELECT \"CopyFailure\" FROM \"Branches\"")).toBool();
    }
    // A new job is built on each call, sharing the fixture's connection and hooks, so the state
    // from a previous run lives only in the files and the Branches row.
    AutoCopyJob::Result run() { return AutoCopyJob(locations, hooks).run(QStringLiteral("0123")); }
    QStringList targetFiles() const
    {
        // Hidden files are listed too, so a leftover dot-named temporary file in tgt/ would make a
        // test fail.
        return QDir(root + QStringLiteral("tgt")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString root;
    Connection locations{QStringLiteral("locations")};
    qint64 id = 0;
    AutoCopyJob::Hooks hooks;
    int waited = 0;
    bool markersDuringWait = false;
    FixedClock clock{QDateTime(QDate(2026, 3, 7), QTime(3, 0, 5))};
};

TEST_F(AutoCopyJobTest, CopiesUnderForceOffAndRecordsTheResult)
{
    // The result's detail text is printed when the outcome is wrong. The comment is prefixed
    // "Copied: ", while LastCopy.txt holds the bare time.
    const AutoCopyJob::Result r = run();
    EXPECT_EQ(r.outcome, AutoCopyJob::Outcome::Copied) << r.detail.toStdString();
    EXPECT_EQ(quotesIn(destination()), 5);
    EXPECT_EQ(comment(), QStringLiteral("Copied: 3/7/2026 3:00:05 AM"));
    EXPECT_FALSE(failure());
    EXPECT_EQ(readLine(lastCopy()), QStringLiteral("3/7/2026 3:00:05 AM"));
    // 12 s after each of the two markers, both present meanwhile, both gone afterwards.
    EXPECT_EQ(waited, 24000);
    EXPECT_TRUE(markersDuringWait);
    EXPECT_FALSE(ForceOffFile::exists(root + QStringLiteral("src")));
    EXPECT_FALSE(ForceOffFile::exists(root + QStringLiteral("tgt")));
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("0123JOV.mdb")});

    // The second copy of the day replaces the first; the dated copy is gone again.
    addQuotes(source(), 2);
    // 5 + 2 quotes are in the new copy, and tgt/ still holds only the one file.
    EXPECT_EQ(run().outcome, AutoCopyJob::Outcome::Copied);
    EXPECT_EQ(quotesIn(destination()), 7);
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("0123JOV.mdb")});
}

TEST_F(AutoCopyJobTest, SourceAndTargetRules)
{
    struct Case
    {
        const char* name;
        QVariant source;
        QVariant target;
        AutoCopyJob::Outcome outcome;
        const char* comment;
    };
    const QString missing = root + QStringLiteral("nowhere/");
    // The cases run one after another on the same row, and each one sets both columns. An empty
    // string and a null value both count as not defined. The network-style target is not created,
    // and a missing source folder gives SourceNotFound. Every failure writes its prefix followed
    // by the clock's time, sets CopyFailure and leaves no LastCopy.txt.
    const Case cases[] = {
        {"no source", QString(), root + QStringLiteral("tgt/"), AutoCopyJob::Outcome::NotDefined,
         "Source/Target not defined: "},
        {"no target", root + QStringLiteral("src/"), QVariant(), AutoCopyJob::Outcome::NotDefined,
         "Source/Target not defined: "},
        {"network target is never created", root + QStringLiteral("src/"),
         QStringLiteral("//fileserver/backup/"), AutoCopyJob::Outcome::TargetNotFound, "Target not found: "},
        {"source file missing", missing, root + QStringLiteral("tgt/"), AutoCopyJob::Outcome::SourceNotFound,
         "Source not found: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("FolderCopySource", c.source);
        set("FolderCopyTarget", c.target);
        const AutoCopyJob::Result r = run();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(comment(), QString::fromLatin1(c.comment) + QStringLiteral("3/7/2026 3:00:05 AM"));
        EXPECT_TRUE(failure());
        EXPECT_FALSE(QFileInfo::exists(lastCopy()));
    }
    EXPECT_FALSE(QDir(missing).exists()) << "a source folder is only looked at";

    // A missing local target folder is created.
    set("FolderCopySource", root + QStringLiteral("src/"));
    set("FolderCopyTarget", root + QStringLiteral("new/deeper"));
    EXPECT_EQ(run().outcome, AutoCopyJob::Outcome::Copied);
    EXPECT_EQ(quotesIn(root + QStringLiteral("new/deeper/0123JOV.mdb")), 5);
}

// A source named as a file other than JOV.mdb is copied from that file; "LastCopy.txt"
// still goes beside it.
TEST_F(AutoCopyJobTest, SourceGivenAsAnotherFile)
{
    // The source is given as a file, yet the copy is still named 0123JOV.mdb.
    QDir(root).mkpath(QStringLiteral("other"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), root + QStringLiteral("other/Harlow.mdb"));
    addQuotes(root + QStringLiteral("other/Harlow.mdb"), 3);
    set("FolderCopySource", root + QStringLiteral("other/Harlow.mdb"));
    EXPECT_EQ(run().outcome, AutoCopyJob::Outcome::Copied);
    EXPECT_EQ(quotesIn(destination()), 3);
    EXPECT_EQ(readLine(root + QStringLiteral("other/LastCopy.txt")), QStringLiteral("3/7/2026 3:00:05 AM"));
}

TEST_F(AutoCopyJobTest, AnotherSuspensionInProgressSkipsTheLocation)
{
    // A marker of another computer is a live suspension.
    QFile marker(root + QStringLiteral("src/Force.Off"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The marker names another owner, so the job returns before any pause (waited stays 0) and
    // leaves the file in place.
    marker.write(
        "Request to disconnect from JOV.mdb file\r\nOwner: othercomputer 4242 2026-03-07T02:59:00\r\n");
    marker.close();
    EXPECT_EQ(run().outcome, AutoCopyJob::Outcome::SuspendActive);
    EXPECT_EQ(comment(), QStringLiteral("Suspend already active: 3/7/2026 3:00:05 AM"));
    EXPECT_TRUE(failure());
    EXPECT_TRUE(QFileInfo::exists(marker.fileName())) << "someone else's marker stays";
    EXPECT_FALSE(QFileInfo::exists(destination()));
    EXPECT_EQ(waited, 0);
}

// A copy that failed leaves the previous copy in place, keeps the dated copy and says so in
// the list and in "LastCopy.txt".
TEST_F(AutoCopyJobTest, FailedCopyKeepsThePreviousCopy)
{
    // The first run leaves a copy with 5 quotes, and 4 more are added to the source. Creating the
    // hidden temporary file in tgt/ is made to fail, so the copy with 5 quotes stays in place.
    ASSERT_EQ(run().outcome, AutoCopyJob::Outcome::Copied);
    addQuotes(source(), 4);
    {
        test::InjectedFailures failures;
        failures.fail(FileAccess::Op::Create, root + QStringLiteral("tgt/.0123JOV.mdb.copying"));
        const AutoCopyJob::Result r = run();
        EXPECT_EQ(r.outcome, AutoCopyJob::Outcome::Failed);
    }
    EXPECT_EQ(quotesIn(destination()), 5);
    EXPECT_EQ(comment(), QStringLiteral("Copy failure: 3/7/2026 3:00:05 AM"));
    EXPECT_TRUE(failure());
    EXPECT_EQ(readLine(lastCopy()), QStringLiteral("Copy failure: 3/7/2026 3:00:05 AM"));
    // The dated copy's name is built from the destination's last-modified date in MM-dd-yyyy form
    // followed by "_0123JOV.mdb".
    const QString dated =
        QFileInfo(destination()).lastModified().date().toString(QStringLiteral("MM-dd-yyyy")) +
        QStringLiteral("_0123JOV.mdb");
    EXPECT_TRUE(targetFiles().contains(dated));
    // The source marker is removed even after a failed copy.
    EXPECT_FALSE(ForceOffFile::exists(root + QStringLiteral("src")));
}

// A failure after the new copy was put in place (the list cannot take the result) puts
// this run's saved copy back.
TEST_F(AutoCopyJobTest, FailureAfterTheCopyRestoresThePreviousCopy)
{
    ASSERT_EQ(run().outcome, AutoCopyJob::Outcome::Copied);
    addQuotes(source(), 4);
    // The trigger refuses only updates whose comment starts with "Copied:". The success record
    // therefore fails after the new file is in place, while the "Copy failure" comment can still
    // be written. The destination goes back to 5 quotes instead of 9.
    locations.execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"Branches\" WHEN NEW.\"CopyComment\" "
                       "LIKE 'Copied:%' BEGIN SELECT RAISE(FAIL, 'refused'); END"));
    EXPECT_EQ(run().outcome, AutoCopyJob::Outcome::Failed);
    EXPECT_EQ(quotesIn(destination()), 5);
    EXPECT_EQ(comment(), QStringLiteral("Copy failure: 3/7/2026 3:00:05 AM"));
    EXPECT_EQ(readLine(lastCopy()), QStringLiteral("Copy failure: 3/7/2026 3:00:05 AM"));
}

// This program's own connection to the source, under another name of the same folder, is
// found by the probe file and closed before the copy.
TEST_F(AutoCopyJobTest, OwnConnectionsToTheSourceAreClosed)
{
    const QString alias = root + QStringLiteral("alias");
    // The symlink gives src/ a second name. Only that open folder is closed; "elsewhere" is left
    // open. Afterwards no JOV_Check_ probe file remains in src/.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("src"), alias));
    QDir(root).mkpath(QStringLiteral("elsewhere"));
    QStringList closed;
    hooks.openFolders = [&] {
        return QStringList{alias + QLatin1Char('/'), root + QStringLiteral("elsewhere/")};
    };
    hooks.closeFolder = [&](const QString& f) { closed << f; };
    EXPECT_EQ(run().outcome, AutoCopyJob::Outcome::Copied);
    EXPECT_EQ(closed, QStringList{alias + QLatin1Char('/')});
    EXPECT_TRUE(QDir(root + QStringLiteral("src")).entryList({QStringLiteral("JOV_Check_*")}).isEmpty());
}

TEST_F(AutoCopyJobTest, UnknownWarehouse)
{
    // No Branches row has warehouse 9999.
    EXPECT_EQ(AutoCopyJob(locations, hooks).run(QStringLiteral("9999")).outcome,
              AutoCopyJob::Outcome::NotFound);
}

TEST_F(AutoCopyJobTest, RemoveAllSuspensionsCountsTheMarkersFound)
{
    // Returns how many markers it found: 0 before any exists, and 1 after one is created in src/,
    // which it then deletes.
    EXPECT_EQ(AutoCopyChecks::removeSuspensions(locations), 0);
    ASSERT_TRUE(ForceOffFile::create(root + QStringLiteral("src")));
    EXPECT_EQ(AutoCopyChecks::removeSuspensions(locations), 1);
    EXPECT_FALSE(ForceOffFile::exists(root + QStringLiteral("src")));
}

TEST_F(AutoCopyJobTest, CheckCopiedStatusReadsLastCopy)
{
    // A null file means LastCopy.txt is absent, which gives "Source verifier not found" with
    // CopyFailure set. A bare time gets the "Copied: " prefix with no failure. A "Copy failure"
    // line is kept as it is and sets CopyFailure. The trailing CRLF never reaches the comment.
    const struct
    {
        const char* file; // nullptr: no LastCopy.txt
        const char* comment;
        bool failure;
    } cases[] = {
        {nullptr, "Source verifier not found", true},
        {"3/6/2026 3:00:04 AM\r\n", "Copied: 3/6/2026 3:00:04 AM", false},
        {"Copy failure: 3/6/2026 3:00:04 AM\r\n", "Copy failure: 3/6/2026 3:00:04 AM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        // Removed before every case so that the previous case's file cannot be read again.
        QFile::remove(lastCopy());
        if (c.file) {
            QFile f(lastCopy());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        AutoCopyChecks::copiedStatus(locations);
        EXPECT_EQ(comment(), QString::fromLatin1(c.comment));
        EXPECT_EQ(failure(), c.failure);
    }
    set("FolderCopySource", QVariant());
    AutoCopyChecks::copiedStatus(locations);
    EXPECT_EQ(comment(), QStringLiteral("Source not defined"));
    set("ActiveCopy", false);
    AutoCopyChecks::copiedStatus(locations);
    EXPECT_EQ(comment(), QString());
    EXPECT_FALSE(failure());
}

TEST_F(AutoCopyJobTest, UserStatusNamesTheLongestLoggedInUser)
{
    // This connection is closed before userStatus runs, so the status check opens the source file
    // by itself.
    Connection q(QStringLiteral("users"));
    q.setInfo(ConnectionInfo::sqliteFile(source()));
    q.open();
    q.execute(
        QStringLiteral("INSERT INTO \"Users\" (\"UserName\", \"LoggedIn\") VALUES ('late', ?), ('early', ?)"),
        {QDateTime(QDate(2026, 3, 7), QTime(2, 0)), QDateTime(QDate(2026, 3, 5), QTime(8, 0))});
    q.close();
    const auto column = [&](const char* name) {
        return locations.scalar(QStringLiteral("SELECT \"%1\" FROM \"Branches\"").arg(QLatin1String(name)));
    };
    // A yes/no-like status in a date column: read as the number it is.
    const auto dateToday = [&] {
        return locations.scalar(QStringLiteral("SELECT CAST(\"LastDateToday\" AS INTEGER) FROM \"Branches\""))
            .toInt();
    };
    // The user logged in earliest ("early") is named, together with a count of 2, LastDateToday 0
    // and that user's login time.
    AutoCopyChecks::userStatus(locations);
    EXPECT_EQ(column("LastUserName").toString(), QStringLiteral("early"));
    EXPECT_EQ(column("LastActiveCount").toInt(), 2);
    EXPECT_EQ(dateToday(), 0);
    EXPECT_EQ(column("LastLoggedIn").toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(8, 0)));

    set("FolderCopySource", root + QStringLiteral("tgt/"));
    AutoCopyChecks::userStatus(locations);
    EXPECT_EQ(column("LastUserName").toString(), QStringLiteral("File not found"));
    EXPECT_EQ(dateToday(), 2);
}

} // namespace
