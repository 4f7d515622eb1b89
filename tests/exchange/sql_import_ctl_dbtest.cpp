// jovctl sql-import on a fresh server database: set-up and copy, the password never on the
// command line nor in a message.
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace jov;

namespace {

struct Ctl
{
    int exit = -1;
    QString out, err;
};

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
    if (!pg) {
        if (test::PgServer::required())
            FAIL() << "no PostgreSQL server for the test";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    auto db = test::ScratchDatabase::postgres(*pg, test::sourceDir() +
                                                       QStringLiteral("/tests/exchange/data/empty.sql"));
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), file);
    {
        Connection f(QStringLiteral("f"));
        f.setInfo(ConnectionInfo::sqliteFile(file));
        f.open();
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
    const QByteArray password = pg->password.toUtf8() + '\n';

    const Ctl noTables = sqlImport(target, password);
    EXPECT_EQ(noTables.exit, 1);
    EXPECT_TRUE(noTables.err.contains(QStringLiteral("Tables do not exist"))) << noTables.err.toStdString();

    const Ctl first = sqlImport(target + QStringList{QStringLiteral("--setup")}, password);
    EXPECT_EQ(first.exit, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("Added 2 entries from MDB"))) << first.out.toStdString();
    const Ctl again = sqlImport(target, password);
    EXPECT_TRUE(again.out.contains(QStringLiteral("Added 0 entries from MDB"))) << again.out.toStdString();

    const Ctl wrong = sqlImport(target, "not-the-password\n");
    EXPECT_EQ(wrong.exit, 1);
    EXPECT_FALSE(wrong.err.contains(QStringLiteral("not-the-password")));
    EXPECT_EQ(sqlImport(target + QStringList{QStringLiteral("--password"), QStringLiteral("x")}, {}).exit, 2);
}
