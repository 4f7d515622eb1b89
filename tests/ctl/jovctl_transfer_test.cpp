/*
 * Runs the jovctl transfer command end to end and checks what it leaves behind. SetUp builds a
 * temporary program folder from installation files, plus a quote file holding two quotes. Each
 * test then starts jovctl as a separate process and inspects four things: its exit code, its
 * stdout and stderr, the workbook it writes (read back through jovctl xls-dump) and the quote
 * file. The success test checks that both quotes are summed onto one form and marked completed by
 * the given user. The failure test checks that three refused outputs leave both the disk and the
 * quotes untouched.
 */
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Outcome of one jovctl run. A run that does not finish in time keeps exit at -1 and both texts
// empty, so any exit assertion fails.
struct TransferRun
{
    int exit = -1;
    QString out;
    QString err;
};

// jovctl transfer over a quote file of two quotes, with the shipped form and assignments.
class JovctlTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder and the output folder both live under the temporary directory. An
        // ASSERT failing in SetUp stops the test before its body runs.
        program = dir.filePath(QStringLiteral("program"));
        out = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(out));
        for (const char* name : {"Holidays.mdb", "QuoteFormXLS.mdb"})
            test::copyInstallationFile(QLatin1String(name), QDir(program).filePath(QLatin1String(name)));
        // LocationsInit.mdb is copied under the name Locations.mdb rather than its own.
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   QDir(program).filePath(QStringLiteral("Locations.mdb")));
        // The master workbook comes from the program directory of the build, not from the
        // installation files; the failure test tries to overwrite it by name.
        ASSERT_TRUE(QFile::copy(QDir(test::programDir()).filePath(QStringLiteral("QuoteFormInit.xls")),
                                QDir(program).filePath(QStringLiteral("QuoteFormInit.xls"))));
        quoteFile = dir.filePath(QStringLiteral("JOV.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), quoteFile);
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(quoteFile));
        c.open();
        // Two quotes at warehouse 0053 with fab sells of 1000 and 500. The tests address them as
        // --id 1 and --id 2.
        for (double sell : {1000.0, 500.0})
            c.execute(QStringLiteral(
                          "INSERT INTO \"JobHeader\" (\"Project Name\", \"QFabSell\", \"Warehouse\") VALUES "
                          "('Tower', ?, '0053')"),
                      {sell});
    }

    // Every run passes the program folder, the quote file and the user Pat ahead of the test's own
    // arguments.
    TransferRun jovctl(const QStringList& args)
    {
        QProcess p;
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("--program-folder"), program, QStringLiteral("transfer"),
                            quoteFile, QStringLiteral("--user"), QStringLiteral("Pat")} +
                    args);
        // After 60 seconds the run is abandoned and a default TransferRun comes back.
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Opens a new connection for each query, so it reads what the child process wrote to the file.
    QVariant scalar(const QString& sql)
    {
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(quoteFile, true));
        c.open();
        return c.scalar(sql);
    }

    // Only stdout is kept; a timeout here simply yields whatever output there is.
    QString dump(const QString& path)
    {
        QProcess p;
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                {QStringLiteral("--program-folder"), program, QStringLiteral("xls-dump"), path});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir dir;
    QString program, out, quoteFile;
};

TEST_F(JovctlTransferTest, TwoQuotesMakeOneFormWithTheirSumsAndBothAreCompleted)
{
    // The output is asked for as Job.xlsx, but the command reports, and writes, out/Job.XLS.
    const TransferRun r =
        jovctl({QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--id"), QStringLiteral("2"),
                QStringLiteral("--out"), out + QStringLiteral("/Job.xlsx")});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QDir(out).filePath(QStringLiteral("Job.XLS")));
    // The fab total is 1000 + 500 = 1500; the quotes carry no loose amounts.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Fab = 1500.00  Loose = 0.00")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Completed")));
    // The dump prints one cell per line: the address, the type, the value and the number format.
    EXPECT_TRUE(dump(QDir(out).filePath(QStringLiteral("Job.XLS")))
                    .contains(QStringLiteral("H23\tnumber\t1500\t#,##0.00")));
    // Both quotes are completed in the name passed with --user.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\" WHERE \"QuoteCompletedPerson\" = 'Pat'"))
            .toInt(),
        2);
}

TEST_F(JovctlTransferTest, FailuresExitOneAndChangeNothing)
{
    // Each case pairs a suffix for the output path with the start of the message expected on
    // stderr.
    const struct
    {
        const char* out;
        const char* message;
    } cases[] = {
        {"/QuoteFormInit.XLS", "INVALID FILE NAME: You can not use the name of the Master XLS file."},
        {"/missing/Job.XLS", "UNABLE TO LOCATE FOLDER: The folder "},
    };
    // Every case asks for both quotes and must exit with 1.
    for (const auto& c : cases) {
        const TransferRun r =
            jovctl({QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--id"), QStringLiteral("2"),
                    QStringLiteral("--out"), out + QLatin1String(c.out)});
        EXPECT_EQ(r.exit, 1) << c.out;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    // A workbook open in another program.
    QFile lock(QDir(out).filePath(QStringLiteral(".~lock.Job.XLS#")));
    // An empty lock file beside the target workbook stands for the workbook being open elsewhere.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    const TransferRun r =
        jovctl({QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--id"), QStringLiteral("2"),
                QStringLiteral("--out"), out + QStringLiteral("/Job.XLS")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("File in use: Please close application using: ")));
    // Refused because of the lock, the workbook is not created.
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("Job.XLS"))));
    // After all three refusals, no quote is completed and none has GroupID 1.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\" WHERE \"QuoteCompleted\" IS NOT NULL OR "
                              "\"GroupID\" = 1"))
            .toInt(),
        0);
}

} // namespace
