// `jovctl autocopy` as a separate process: a writer that keeps posting to the source while the
// copy runs, and copies killed at every step and at random moments.
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace jov;

namespace {

QString jovctlPath()
{
    return QDir(test::programDir()).filePath(QStringLiteral("jovctl"));
}

// Runs autocopy with --now on the given Locations.mdb; more carries the per-test options such as
// --pause and --warehouse.
QStringList ctlArgs(const QString& locations, QStringList more)
{
    return QStringList{QStringLiteral("--program-folder"), test::programDir(),
                       QStringLiteral("autocopy"),         QStringLiteral("--now"),
                       QStringLiteral("--locations"),      locations} +
           more;
}

// Opens the file under its own connection name and returns the first value of the query as text,
// such as a count or the integrity_check result.
QString ask(const QString& file, const QString& sql)
{
    Connection c(QStringLiteral("ask"));
    c.setInfo(ConnectionInfo::sqliteFile(file, true));
    c.open();
    return c.scalar(sql).toString();
}

// Adds n quotes for location 0123 in one transaction, each with notes made of that many 'n'
// characters to grow the file.
void addQuotes(const QString& file, int n, int notes = 0)
{
    Connection c(QStringLiteral("fill"));
    c.setInfo(ConnectionInfo::sqliteFile(file));
    c.open();
    Transaction t(c);
    for (int i = 0; i < n; ++i)
        c.execute(QStringLiteral(
                      "INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\", \"Notes\") VALUES (?, "
                      "'0123', ?)"),
                  {QStringLiteral("Project %1").arg(i), QString(notes, QLatin1Char('n'))});
    t.commit();
}

// Locations.mdb with location 0123: src/JOV.mdb copied to tgt/.
struct Site
{
    QTemporaryDir dir;
    QString root = dir.path() + QLatin1Char('/');
    QString locations = root + QStringLiteral("Locations.mdb");
    QString source = root + QStringLiteral("src/JOV.mdb");
    // The copy lands as 0123JOV.mdb, with the warehouse code placed before the source's file name.
    QString destination = root + QStringLiteral("tgt/0123JOV.mdb");

    // Replaces the shipped branches with two rows: 0123, active and pointing at src/ and tgt/, and
    // 0456, inactive with no folders.
    Site()
    {
        QDir(root).mkpath(QStringLiteral("src"));
        QDir(root).mkpath(QStringLiteral("tgt"));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"), locations);
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), source);
        Connection c(QStringLiteral("site"));
        c.setInfo(ConnectionInfo::sqliteFile(locations));
        c.open();
        c.execute(QStringLiteral("DELETE FROM \"Branches\""));
        c.execute(QStringLiteral(
                      "INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"SortOrder\", \"ActiveCopy\", "
                      "\"FolderCopySource\", \"FolderCopyTarget\") VALUES ('0123', 'Harlow Creek', 1, 1, "
                      "?, ?), ('0456', 'Not taking part', 2, 0, '', '')"),
                  {root + QStringLiteral("src/"), root + QStringLiteral("tgt/")});
    }
};

// A second program posting one quote per transaction as fast as it can, ignoring "Force.Off"
// (the worst late writer). After each commit it prints the new ID and whether the marker
// existed at that moment: a quote printed with 0 was posted before the suspension began.
const char* const kWriter = R"PY(
import os, sqlite3, sys
db, marker = sys.argv[1], sys.argv[2]
c = sqlite3.connect(db, timeout=30, isolation_level=None)
while True:
    c.execute("BEGIN IMMEDIATE")
    cur = c.execute("INSERT INTO JobHeader ([Project Name], Warehouse) VALUES ('late', '0123')")
    c.execute("COMMIT")
    print(cur.lastrowid, 1 if os.path.exists(marker) else 0, flush=True)
)PY";

TEST(AutocopyProcess, CopyWhileAnotherProgramKeepsWriting)
{
    Site site;
    // Two hundred quotes exist before the writer starts, so a lastBefore above 200 shows that the
    // writer posted before the suspension began.
    addQuotes(site.source, 200);
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kWriter), site.source,
                  site.root + QStringLiteral("src/Force.Off")});
    ASSERT_TRUE(writer.waitForStarted());
    // Gives the writer time to post before the copy starts.
    QThread::msleep(300);

    QProcess ctl;
    ctl.start(jovctlPath(), ctlArgs(site.locations, {QStringLiteral("--pause"), QStringLiteral("1")}));
    ASSERT_TRUE(ctl.waitForFinished(60000));
    // The writer keeps going briefly after the copy, so its output covers the whole run.
    QThread::msleep(200);
    writer.kill();
    writer.waitForFinished();
    const QString out = QString::fromUtf8(ctl.readAllStandardOutput());
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    // A successful run prints one line per location, starting with its code and the result.
    EXPECT_TRUE(out.startsWith(QStringLiteral("0123: Copied: "))) << out.toStdString();

    // One moment's state: it checks out, and its quotes are 1..n without a gap.
    EXPECT_EQ(ask(site.destination, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    const qint64 count =
        ask(site.destination, QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toLongLong();
    const qint64 last =
        ask(site.destination, QStringLiteral("SELECT max(\"ID\") FROM \"JobHeader\"")).toLongLong();
    // Rows are only ever added, so a count equal to the highest ID shows that no quote below it is
    // missing.
    EXPECT_EQ(count, last);
    // Every quote posted before "Force.Off" appeared is in the copy.
    qint64 lastBefore = 0;
    int posts = 0;
    bool suspended = false;
    // Each line is an ID and a flag. lastBefore ends as the last ID printed with flag 0 before the
    // first 1; later 0s are ignored once suspended is set.
    for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        ++posts;
        suspended = suspended || parts[1] == "1";
        if (!suspended)
            lastBefore = parts[0].toLongLong();
    }
    EXPECT_TRUE(suspended) << "the writer wrote while the marker was there";
    EXPECT_GT(lastBefore, 200);
    // The copy holds at least every quote committed before the marker appeared.
    EXPECT_GE(last, lastBefore);
}

// Kills the copy at every step it reaches and at random moments. The copy in the target is
// then always a whole copy, the earlier one or the new one, and the next run completes.
TEST(AutocopyProcess, KilledCopyLeavesAWholeEarlierOrLaterCopy)
{
    Site master;
    // The master pair: quotes with 2000-character notes are added, copied as the earlier target,
    // then 300 more go into the source, so the target's count is below the source's.
    addQuotes(master.source, 400, 2000);
    // The earlier copy: fewer quotes.
    ASSERT_TRUE(QFile::copy(master.source, master.destination));
    addQuotes(master.source, 300, 2000);
    // Counts are compared as text, exactly as ask returns them.
    const QString earlier = ask(master.destination, QStringLiteral("SELECT count(*) FROM \"JobHeader\""));
    const QString later = ask(master.source, QStringLiteral("SELECT count(*) FROM \"JobHeader\""));
    ASSERT_NE(earlier, later);

    // After a killed run, the target must pass integrity_check and hold either count. A further
    // run must then reach the later count, leave no Force.Off marker in either folder, and leave
    // nothing but the database in tgt, hidden files included.
    const auto check = [&](Site& site, bool mayBeUnchanged) {
        EXPECT_EQ(ask(site.destination, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const QString n = ask(site.destination, QStringLiteral("SELECT count(*) FROM \"JobHeader\""));
        EXPECT_TRUE(n == later || (mayBeUnchanged && n == earlier)) << n.toStdString();
        // The next run completes the copy (the dead copy's markers do not block it).
        QProcess again;
        again.start(jovctlPath(), ctlArgs(site.locations, {QStringLiteral("--pause"), QStringLiteral("0")}));
        ASSERT_TRUE(again.waitForFinished(60000));
        EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardOutput().toStdString();
        EXPECT_EQ(ask(site.destination, QStringLiteral("SELECT count(*) FROM \"JobHeader\"")), later);
        EXPECT_FALSE(QFileInfo::exists(site.root + QStringLiteral("src/Force.Off")));
        EXPECT_FALSE(QFileInfo::exists(site.root + QStringLiteral("tgt/Force.Off")));
        EXPECT_EQ(QDir(site.root + QStringLiteral("tgt")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("0123JOV.mdb")});
    };
    // Every run starts from the same earlier target and later source, both copied from the master
    // site.
    const auto prepare = [&](Site& site) {
        QFile::remove(site.source);
        QFile::remove(site.destination);
        ASSERT_TRUE(QFile::copy(master.source, site.source));
        ASSERT_TRUE(QFile::copy(master.destination, site.destination));
    };

    // Each pass sets JOV_TEST_KILL_AT_STEP one higher. While runs end in a crash their result is
    // checked, and the first run that exits normally ends the loop.
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        Site site;
        prepare(site);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JOV_TEST_KILL_AT_STEP"), QString::number(step));
        p.setProcessEnvironment(env);
        p.start(jovctlPath(), ctlArgs(site.locations, {QStringLiteral("--pause"), QStringLiteral("0")}));
        ASSERT_TRUE(p.waitForFinished(60000));
        if (p.exitStatus() != QProcess::CrashExit) {
            // A normal exit first reached at step 6 or later means at least five steps crashed the
            // run.
            EXPECT_GE(step, 6) << "every step of the copy was reached";
            break;
        }
        check(site, true);
    }

    // Eight more runs are killed with SIGKILL after a random 0 to 119 ms, with the generator
    // seeded afresh each time the test runs.
    QRandomGenerator random(QRandomGenerator::system()->generate());
    for (int round = 0; round < 8; ++round) {
        const int delay = int(random.bounded(120));
        SCOPED_TRACE(delay);
        Site site;
        prepare(site);
        QProcess p;
        p.start(jovctlPath(), ctlArgs(site.locations, {QStringLiteral("--pause"), QStringLiteral("0")}));
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delay);
        p.kill(); // SIGKILL
        p.waitForFinished();
        check(site, true);
    }
}

// Only the named warehouses are processed, each giving one line in the order given. 0456 has no
// folders and 0999 is not in Branches, so the run exits 1 and 0123 is never copied.
TEST(AutocopyProcess, NamedLocationsAndOneLinePerLocation)
{
    Site site;
    QProcess p;
    p.start(jovctlPath(), ctlArgs(site.locations, {QStringLiteral("--pause"), QStringLiteral("0"),
                                                   QStringLiteral("--warehouse"), QStringLiteral("0456"),
                                                   QStringLiteral("--warehouse"), QStringLiteral("0999")}));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0456: Source/Target not defined: ")));
    EXPECT_EQ(lines[1], QStringLiteral("0999: The Warehouse could not be found for copying."));
    EXPECT_FALSE(QFileInfo::exists(site.destination));
}

} // namespace
