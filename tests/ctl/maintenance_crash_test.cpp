// The maintenance commands are killed at every step of their work; the quote file must open,
// pass SQLite's integrity check and hold every quote it held, and the next check must finish
// without waiting forever on a marker left behind.
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

struct CtlResult
{
    bool killed = false;
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

QString jovctlPath()
{
    return QDir(test::programDir()).filePath(QStringLiteral("jovctl"));
}

CtlResult runProgram(const QString& program, const QStringList& args, const QMap<QString, QString>& env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "timed out: " << args.join(QLatin1Char(' ')).toStdString();
        return {};
    }
    return {p.exitStatus() == QProcess::CrashExit, p.exitCode(), p.readAllStandardOutput(),
            p.readAllStandardError()};
}

CtlResult jovctl(QStringList args, const QMap<QString, QString>& env = {})
{
    args.prepend(test::programDir());
    args.prepend(QStringLiteral("--program-folder"));
    return runProgram(jovctlPath(), args, env);
}

QByteArray listOf(const QString& file)
{
    const CtlResult r =
        jovctl({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("1990-01-01"),
                QStringLiteral("--to"), QStringLiteral("2100-01-01"), file});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    return r.out;
}

QString ask(const QString& file, const QString& sql)
{
    Connection c(QStringLiteral("ask"));
    c.setInfo(ConnectionInfo::sqliteFile(file));
    c.open();
    return c.scalar(sql).toString();
}

// A current quote file over 204800 bytes, so that compaction really replaces it; a few quotes
// shipped long ago for the purge.
void makeQuoteFile(const QString& file, int quotes)
{
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), file);
    Connection c(QStringLiteral("fill"));
    c.setInfo(ConnectionInfo::sqliteFile(file));
    c.open();
    Transaction t(c);
    for (int i = 0; i < quotes; ++i) {
        const QDate received = QDate(2023, 1, 2).addDays(i % 400);
        c.execute(
            QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\", \"QuoteBranchRecd\", "
                           "\"QuoteBranchRecdDate\", \"ShippedDate\", \"QFabCost\", \"QFabSell\", \"Notes\") "
                           "VALUES (?, '0053', ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("Project %1").arg(i, 4, 10, QLatin1Char('0')), QDateTime(received, QTime(9, 0)),
             QDateTime(received, QTime()),
             i % 3 == 0 ? QVariant(QDateTime(QDate(2022, 1, 1).addDays(i), QTime())) : QVariant(), 100.0 + i,
             130.0 + i, QString(1500, QLatin1Char('n'))});
    }
    t.commit();
}

int stepsOf(const QStringList& args)
{
    const CtlResult r = jovctl(args, {{QStringLiteral("JOV_TEST_LOG_STEPS"), QStringLiteral("1")}});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    return static_cast<int>(QString::fromUtf8(r.err).count(
        QRegularExpression(QStringLiteral("^step \\d+:"), QRegularExpression::MultilineOption)));
}

struct Scenario
{
    const char* name;
    QStringList args;   // FILE is appended
    bool changesQuotes; // purge: the list may also be the one after a finished run
};

TEST(MaintenanceCrash, EveryStepOfUpgradeCompactionAndPurgeSurvivesAKill)
{
    QTemporaryDir base;
    const QString master = QDir(base.path()).filePath(QStringLiteral("master.mdb"));
    makeQuoteFile(master, 240);
    ASSERT_GT(QFileInfo(master).size(), 204800);
    // Every quote through the rules once, so that a rebuild leaves the quotes as they are.
    ASSERT_EQ(jovctl({QStringLiteral("upgrade"), QStringLiteral("--force"), QStringLiteral("--pause"),
                      QStringLiteral("0"), master})
                  .exit,
              0);
    const QByteArray before = listOf(master);

    const Scenario scenarios[] = {
        {"upgrade",
         {QStringLiteral("upgrade"), QStringLiteral("--force"), QStringLiteral("--pause"),
          QStringLiteral("0")},
         false},
        {"compact", {QStringLiteral("compact"), QStringLiteral("--pause"), QStringLiteral("0")}, false},
        {"purge",
         {QStringLiteral("purge"), QStringLiteral("--keep-months"), QStringLiteral("12"),
          QStringLiteral("--today"), QStringLiteral("2024-03-15"), QStringLiteral("--pause"),
          QStringLiteral("0")},
         true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // An uninterrupted run: how many steps, and the quotes afterwards.
        QTemporaryDir clean;
        const QString cleanFile = QDir(clean.path()).filePath(QStringLiteral("JOV.mdb"));
        ASSERT_TRUE(QFile::copy(master, cleanFile));
        const int steps = stepsOf(QStringList(s.args) << cleanFile);
        ASSERT_GT(steps, 0);
        const QByteArray finished = listOf(cleanFile);
        if (s.changesQuotes) {
            EXPECT_NE(finished, before);
        }

        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(step);
            QTemporaryDir dir;
            const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
            ASSERT_TRUE(QFile::copy(master, file));
            const CtlResult killed =
                jovctl(QStringList(s.args) << file,
                       {{QStringLiteral("JOV_TEST_KILL_AT_STEP"), QString::number(step)}});
            EXPECT_TRUE(killed.killed) << killed.err.toStdString();

            EXPECT_EQ(ask(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            const QByteArray after = listOf(file);
            EXPECT_TRUE(after == before || (s.changesQuotes && after == finished));

            // The next check finishes (a marker left by the killed process is stale) and
            // leaves the quotes as they were.
            const CtlResult next =
                jovctl({QStringLiteral("check"), QStringLiteral("--pause"), QStringLiteral("0"), file});
            EXPECT_EQ(next.exit, 0) << next.err.toStdString();
            EXPECT_EQ(listOf(file), after);
            EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Force.Off"))));
            // The same command run again completes the job.
            const CtlResult again = jovctl(QStringList(s.args) << file);
            EXPECT_EQ(again.exit, 0) << again.err.toStdString();
            EXPECT_EQ(listOf(file), s.changesQuotes ? finished : before);
        }
    }
}

TEST(MaintenanceCrash, KilledUpgradeOfAnOlderFileIsCompletedByTheNextCheck)
{
    QTemporaryDir base;
    const QString master = QDir(base.path()).filePath(QStringLiteral("master.mdb"));
    test::makeSqliteFile(test::sourceDir() + QStringLiteral("/tests/maintenance/data/JovOld4900.sql"),
                         master);
    const QString quotes =
        QStringLiteral("SELECT group_concat(\"ID\" || ':' || \"Project Name\") FROM \"JobHeader\"");
    const QString before = ask(master, quotes);
    const QStringList check{QStringLiteral("check"), QStringLiteral("--pause"), QStringLiteral("0")};
    const int steps = [&] {
        QTemporaryDir clean;
        const QString f = QDir(clean.path()).filePath(QStringLiteral("JOV.mdb"));
        QFile::copy(master, f);
        return stepsOf(QStringList(check) << f);
    }();
    ASSERT_GE(steps, 10);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
        ASSERT_TRUE(QFile::copy(master, file));
        EXPECT_TRUE(jovctl(QStringList(check) << file,
                           {{QStringLiteral("JOV_TEST_KILL_AT_STEP"), QString::number(step)}})
                        .killed);
        EXPECT_EQ(ask(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(ask(file, quotes), before);
        const CtlResult next = jovctl(QStringList(check) << file);
        EXPECT_EQ(next.exit, 0) << next.err.toStdString();
        EXPECT_EQ(ask(file, QStringLiteral("SELECT \"Version\" FROM \"System\"")), QStringLiteral("5030"));
        EXPECT_EQ(ask(file, quotes), before);
    }
}

TEST(MaintenanceCrash, FullDiskDuringUpgradeLeavesTheOriginal)
{
    // A file-size limit stands in for a full disk; the signal it raises is ignored, so writes
    // beyond it fail as they would on a full disk. An older file grows when it is upgraded
    // (new columns, derived values, indexes): with the limit just above its size the copies
    // succeed and the new file fails while it is filled; below its size the first copy fails.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
    test::makeSqliteFile(test::sourceDir() + QStringLiteral("/tests/maintenance/data/JovOld4900.sql"), file);
    {
        Connection c(QStringLiteral("fill"));
        c.setInfo(ConnectionInfo::sqliteFile(file));
        c.open();
        Transaction t(c);
        for (int i = 0; i < 300; ++i)
            c.execute(QStringLiteral(
                          "INSERT INTO \"JobHeader\" (\"Project Name\", \"QuoteBranchRecd\", \"QFabCost\", "
                          "\"QFabSell\", \"Notes\") VALUES (?, '2024-01-08 09:00:00', 10, 12, ?)"),
                      {QStringLiteral("P%1").arg(i), QString(600, QLatin1Char('n'))});
        t.commit();
    }
    const QByteArray original = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const qint64 kb = QFileInfo(file).size() / 1024;
    for (const qint64 limit : {kb / 2, kb + 1}) {
        SCOPED_TRACE(limit);
        const CtlResult r =
            runProgram(QStringLiteral("/bin/bash"),
                       {QStringLiteral("-c"),
                        QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(limit),
                        jovctlPath(), QStringLiteral("--program-folder"), test::programDir(),
                        QStringLiteral("check"), QStringLiteral("--pause"), QStringLiteral("0"), file});
        EXPECT_FALSE(r.killed);
        EXPECT_EQ(r.exit, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Update Error")) << r.err.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), original);
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("JovNEW.mdb"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Force.Off"))));
    }
    // With room again the upgrade goes through.
    EXPECT_EQ(jovctl({QStringLiteral("check"), QStringLiteral("--pause"), QStringLiteral("0"), file}).exit,
              0);
}

} // namespace
