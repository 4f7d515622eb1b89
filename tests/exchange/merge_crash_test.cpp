// A merge run by the console tool is killed at every step of its import: the current quote
// file must then hold every quote it held, or the whole merge, never a part of it.
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// The outcome of one jovctl run as the test reads it. killed is true only when Qt reports a crash
// exit, which the loop below expects of every run given JOV_TEST_KILL_AT_STEP. After a timeout the
// defaults remain: killed false, exit -1 and err empty.
struct CtlRun
{
    bool killed = false;
    int exit = -1;
    QString err;
};

// Starts the tool from the program directory with --program-folder placed before the given
// arguments. It runs on the system environment plus env, whose entries replace variables of the
// same name. If the tool has not finished within 120 seconds, it is killed, a test failure is
// recorded and a default CtlRun is returned.
CtlRun jovctl(const QStringList& args, const QMap<QString, QString>& env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
            QStringList{QStringLiteral("--program-folder"), test::programDir()} + args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "timed out";
        return {};
    }
    // Standard error is returned whole because the uninterrupted run counts its "step N:" lines
    // there, and each failed expectation prints it.
    return {p.exitStatus() == QProcess::CrashExit, p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Opens the file on a fresh connection and expects SQLite's integrity check to answer "ok". It
// returns the quotes as "JobID:BidNumber" pairs ordered by JobID and joined by spaces, so the
// current file below reads "A:a1 B:b1 C:c1". Comparing whole strings catches a lost, extra or
// half-changed quote in one check.
QString quotesOf(const QString& file)
{
    Connection c(QStringLiteral("ask"));
    c.setInfo(ConnectionInfo::sqliteFile(file));
    c.open();
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    return c
        .scalar(QStringLiteral("SELECT group_concat(\"JobID\" || ':' || \"BidNumber\", ' ') FROM "
                               "(SELECT \"JobID\", \"BidNumber\" FROM \"JobHeader\" ORDER BY \"JobID\")"))
        .toString();
}

// Each row must be "JobID:BidNumber:day" with exactly three colon-separated parts. The day is the
// day of the month given to QuoteBranchRecd, at 9:00. For example, "B:b2:2" inserts JobID B with
// bid b2, received on day 2.
void fill(const QString& file, const QStringList& rows)
{
    // Each file starts as a copy of the installation file JovInit.mdb, so both files share its
    // tables.
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), file);
    Connection c(QStringLiteral("fill"));
    c.setInfo(ConnectionInfo::sqliteFile(file));
    c.open();
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char(':'));
        c.execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\", \"BidNumber\", \"QuoteBranchRecd\") "
                                 "VALUES (?, ?, ?)"),
                  {f[0], f[1], QDateTime(QDate(2024, 3, f[2].toInt()), QTime(9, 0))});
    }
}

} // namespace

TEST(MergeCrash, AKilledMergeLeavesEveryQuoteOrTheWholeMerge)
{
    QTemporaryDir base;
    const QString current = QDir(base.path()).filePath(QStringLiteral("current.mdb"));
    const QString other = QDir(base.path()).filePath(QStringLiteral("JOVother.mdb"));
    // The other file agrees on A, carries a different bid and a later day for B and C, and adds D
    // and E. That gives the clean run both replacements and additions to make.
    fill(current, {QStringLiteral("A:a1:1"), QStringLiteral("B:b1:1"), QStringLiteral("C:c1:1")});
    fill(other, {QStringLiteral("A:a1:1"), QStringLiteral("B:b2:2"), QStringLiteral("C:c2:3"),
                 QStringLiteral("D:d1:4"), QStringLiteral("E:e1:5")});
    // A file left exactly like this counts as a merge that never took effect.
    const QString before = quotesOf(current);

    // An uninterrupted run: its steps and its result.
    QTemporaryDir clean;
    // The clean run works on its own copies, so current and other stay untouched as the masters
    // for every killed run.
    const QString cleanFile = QDir(clean.path()).filePath(QStringLiteral("JOV.mdb"));
    const QString cleanOther = QDir(clean.path()).filePath(QStringLiteral("JOVother.mdb"));
    ASSERT_TRUE(QFile::copy(current, cleanFile));
    ASSERT_TRUE(QFile::copy(other, cleanOther));
    // With JOV_TEST_LOG_STEPS set, the tool prints one "step N:" line at the start of a line in
    // standard error per step. Their count sets how many kill points the loop below tries.
    const CtlRun full = jovctl({QStringLiteral("merge"), cleanFile, cleanOther},
                               {{QStringLiteral("JOV_TEST_LOG_STEPS"), QStringLiteral("1")}});
    ASSERT_EQ(full.exit, 0) << full.err.toStdString();
    const int steps = static_cast<int>(full.err.count(
        QRegularExpression(QStringLiteral("^step \\d+:"), QRegularExpression::MultilineOption)));
    ASSERT_GE(steps, 6); // the copy, four quotes, the commit
    const QString merged = quotesOf(cleanFile);
    EXPECT_EQ(merged, QStringLiteral("A:a1 B:b2 C:c2 D:d1 E:e1"));

    // Every step gets fresh copies of both master files, so what one killed run leaves behind
    // cannot affect the next.
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
        const QString theirs = QDir(dir.path()).filePath(QStringLiteral("JOVother.mdb"));
        ASSERT_TRUE(QFile::copy(current, file));
        ASSERT_TRUE(QFile::copy(other, theirs));
        // The run is stopped at step N. At every step before the last, the file must still read as
        // before. At the last step the commit may already have landed, so the merged state is
        // accepted there too.
        const CtlRun killed = jovctl({QStringLiteral("merge"), file, theirs},
                                     {{QStringLiteral("JOV_TEST_KILL_AT_STEP"), QString::number(step)}});
        EXPECT_TRUE(killed.killed) << killed.err.toStdString();
        const QString after = quotesOf(file);
        EXPECT_TRUE(after == before || (step == steps && after == merged)) << after.toStdString();
        // CtlRun again, the merge completes.
        const CtlRun again = jovctl({QStringLiteral("merge"), file, theirs});
        EXPECT_EQ(again.exit, 0) << again.err.toStdString();
        EXPECT_EQ(quotesOf(file), merged);
    }
}
