// jovctl sql-import on a fresh server database: set-up and copy, the password never on the
// command line nor in a message.
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace jov;

namespace {

// Exit code and both output streams of one sql-import run.
struct Ctl
{
    int exit = -1;
    QString out, err;
};

// Runs jovctl sql-import with args and writes input to its standard input. Closing the write
// channel ends the input, so a password read from stdin finishes even when input is empty.
Ctl sqlImport(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(
        QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
        QStringList{QStringLiteral("--program-folder"), test::programDir(), QStringLiteral("sql-import")} +
            args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(SqlImportCtl, SetsUpCopiesOnceAndKeepsThePasswordOutOfSight)
{
    const auto pg = test::PgServer::fromEnvironment();
    // Without a server, the test fails if PgServer::required() says one is needed, and is skipped
    // otherwise.
    if (!pg) {
        if (test::PgServer::required())
            FAIL() << "no PostgreSQL server for the test";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    // The server database is created from empty.sql, and the first run expects it to have no
    // tables yet.
    auto db = test::ScratchDatabase::postgres(*pg, test::sourceDir() +
                                                       QStringLiteral("/tests/exchange/data/empty.sql"));
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), file);
    {
        Connection f(QStringLiteral("f"));
        f.setInfo(ConnectionInfo::sqliteFile(file));
        f.open();
        // Two quotes, so the first copy must report 2 entries.
        f.execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\") VALUES ('A'), ('B')"));
    }
    const QStringList target{file,
                             QStringLiteral("--server"),
                             pg->host + QLatin1Char(':') + QString::number(pg->port),
                             QStringLiteral("--database"),
                             db->info().database,
                             QStringLiteral("--user"),
                             pg->user,
                             QStringLiteral("--password-stdin"),
                             QStringLiteral("--to-server")};
    // The password is passed only through standard input, followed by a newline.
    const QByteArray password = pg->password.toUtf8() + '\n';

    // Without --setup on this database the tool exits with 1 and reports "Tables do not exist".
    const Ctl noTables = sqlImport(target, password);
    EXPECT_EQ(noTables.exit, 1);
    EXPECT_TRUE(noTables.err.contains(QStringLiteral("Tables do not exist"))) << noTables.err.toStdString();

    // --setup creates the tables and copies both quotes. The second run, without --setup, adds 0
    // entries, so the same quotes are not copied twice.
    const Ctl first = sqlImport(target + QStringList{QStringLiteral("--setup")}, password);
    EXPECT_EQ(first.exit, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("Added 2 entries from MDB"))) << first.out.toStdString();
    const Ctl again = sqlImport(target, password);
    EXPECT_TRUE(again.out.contains(QStringLiteral("Added 0 entries from MDB"))) << again.out.toStdString();

    // A wrong password fails with exit 1, and the typed text must not appear in the error output.
    const Ctl wrong = sqlImport(target, "not-the-password\n");
    EXPECT_EQ(wrong.exit, 1);
    EXPECT_FALSE(wrong.err.contains(QStringLiteral("not-the-password")));
    // A password given on the command line is refused with exit 2, apart from the exit 1 of a
    // failed run.
    EXPECT_EQ(sqlImport(target + QStringList{QStringLiteral("--password"), QStringLiteral("x")}, {}).exit, 2);
}

TEST(SqlImportCtl, AnExportKilledAtAnyStepLeavesTheFileTablesWholeOrReplaced)
{
    const auto pg = test::PgServer::fromEnvironment();
    if (!pg) {
        if (test::PgServer::required())
            FAIL() << "no PostgreSQL server for the test";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    // The server holds S1, S2 and S3, while the file master holds F1 and F2. --from-server with
    // --clear replaces the file's quotes with the server's.
    auto db = test::ScratchDatabase::postgres(*pg);
    {
        auto s = db->connect(QStringLiteral("s"));
        s->execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\") VALUES ('S1'), ('S2'), ('S3')"));
    }
    QTemporaryDir dir;
    const QString master = QDir(dir.path()).filePath(QStringLiteral("master.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), master);
    {
        Connection f(QStringLiteral("f"));
        f.setInfo(ConnectionInfo::sqliteFile(master));
        f.open();
        f.execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\") VALUES ('F1'), ('F2')"));
    }
    const auto quotes = [](const QString& file) {
        Connection f(QStringLiteral("ask"));
        f.setInfo(ConnectionInfo::sqliteFile(file));
        f.open();
        return f
            .scalar(QStringLiteral("SELECT group_concat(\"JobID\", ' ') FROM (SELECT \"JobID\" FROM "
                                   "\"JobHeader\" ORDER BY \"JobID\")"))
            .toString();
    };
    const auto args = [&](const QString& file) {
        return QStringList{file,
                           QStringLiteral("--server"),
                           pg->host + QLatin1Char(':') + QString::number(pg->port),
                           QStringLiteral("--database"),
                           db->info().database,
                           QStringLiteral("--user"),
                           pg->user,
                           QStringLiteral("--password-stdin"),
                           QStringLiteral("--from-server"),
                           QStringLiteral("--clear")};
    };
    // Runs one export with JOV_TEST_KILL_AT_STEP set to step and step logging on. It returns how
    // often "step " appears in standard error.
    const auto run = [&](const QString& file, const QByteArray& step) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("JOV_TEST_KILL_AT_STEP"), QString::fromLatin1(step));
        e.insert(QStringLiteral("JOV_TEST_LOG_STEPS"), QStringLiteral("1"));
        p.setProcessEnvironment(e);
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("--program-folder"), test::programDir(),
                            QStringLiteral("sql-import")} +
                    args(file));
        p.write(pg->password.toUtf8() + '\n');
        p.closeWriteChannel();
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardError()).count(QStringLiteral("step "));
    };
    const QString clean = QDir(dir.path()).filePath(QStringLiteral("clean.mdb"));
    ASSERT_TRUE(QFile::copy(master, clean));
    // The test treats step "0" as a run that is not killed. Its step count sets the kill points
    // tried below.
    const int steps = run(clean, "0");
    ASSERT_GE(steps, 4); // three quotes and the table
    EXPECT_EQ(quotes(clean), QStringLiteral("S1 S2 S3"));
    // Each step works on its own copy of master, named after the step. After a kill, the file must
    // hold exactly F1 F2 or S1 S2 S3, never a mix or an empty table.
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV%1.mdb").arg(step));
        ASSERT_TRUE(QFile::copy(master, file));
        run(file, QByteArray::number(step));
        const QString after = quotes(file);
        EXPECT_TRUE(after == QStringLiteral("F1 F2") || after == QStringLiteral("S1 S2 S3"))
            << after.toStdString();
    }
}
