/*
 * Runs the jovctl command-line program against the fixture's quote data and checks its exit code,
 * its error output, the workbook it writes and the rows it marks. The data is either a quote file
 * or, for server instances, a database reached with --server. SetUp adds the holiday and location
 * files to the program folder. jovctl builds each command line from target() and the given
 * arguments, and passes the database password through the environment.
 */
#include "TransferFixture.h"

#include <QProcess>

using namespace jov;
using jov::test::TransferTest;

// jovctl transfer on a quote file and, with --server, on a server database.
class JovctlTransferDbTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // Nothing is copied when the base fixture has skipped the case.
        if (IsSkipped())
            return;
        test::copyInstallationFile(QStringLiteral("Holidays.mdb"), program + QStringLiteral("Holidays.mdb"));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   program + QStringLiteral("Locations.mdb"));
    }

    QStringList target() const
    {
        if (!isServer())
            return {info().filePath};
        return {QStringLiteral("--server"), info().host + QLatin1Char(':') + QString::number(info().port),
                QStringLiteral("--db-user"), info().user, info().database};
    }

    // Returns -1 when the process has not finished within 60 seconds, and err is then left
    // untouched; otherwise it returns the exit code and stores standard error in err.
    int jovctl(const QStringList& args, QString* err)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes in the environment and not on the command line that target() builds.
        env.insert(QStringLiteral("JOV_DB_PASSWORD"), info().password);
        p.setProcessEnvironment(env);
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("--program-folder"), program, QStringLiteral("transfer")} +
                    target() + args);
        if (!p.waitForFinished(60000))
            return -1;
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
};

TEST_P(JovctlTransferDbTest, TwoQuotesOfOneJobAndATargetThatCannotBeReplaced)
{
    const qint64 a = addQuote(QStringLiteral("Tower A"), 1000);
    const qint64 b = addQuote(QStringLiteral("Tower B"), 500);
    const QStringList ids{QStringLiteral("--id"), QString::number(a),       QStringLiteral("--id"),
                          QString::number(b),     QStringLiteral("--user"), QStringLiteral("Pat")};
    QString err;
    // A folder stands where the workbook would go: it is refused and nothing is marked.
    ASSERT_TRUE(QDir().mkpath(output + QStringLiteral("Busy.XLS")));
    EXPECT_EQ(jovctl(ids + QStringList{QStringLiteral("--out"), output + QStringLiteral("Busy.XLS")}, &err),
              1);
    EXPECT_TRUE(err.contains(QStringLiteral("File in use: Please close application using: ")))
        << err.toStdString();
    // The refused run must leave both quotes ungrouped and with no completion date.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\" WHERE \"GroupID\" = 1 OR "
                                         "\"QuoteCompleted\" IS NOT NULL"))
                  .toInt(),
              0);

    // Job.xlsx is typed, but the name is checked to Job.XLS, which is the file read back below;
    // Fab is the two sells, 1000 + 500.
    ASSERT_EQ(jovctl(ids + QStringList{QStringLiteral("--out"), output + QStringLiteral("Job.xlsx")}, &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Fab = 1500.00  Loose = 0.00")));
    EXPECT_EQ(cell(*read(output + QStringLiteral("Job.XLS")), "H23").number, 1500.0);
    // Both quotes are now marked with the person and grouped under GroupID 1.
    EXPECT_EQ(db().scalar(QStringLiteral(
                              "SELECT count(*) FROM \"JobHeader\" WHERE \"QuoteCompletedPerson\" = 'Pat' "
                              "AND \"GroupID\" = 1"))
                  .toInt(),
              2);
}

JOV_INSTANTIATE_DB_TEST(JovctlTransferDbTest);
