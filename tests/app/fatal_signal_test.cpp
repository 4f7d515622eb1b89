#include "base/FatalSignals.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// A child that dies of SIGSEGV (and one of SIGABRT) leaves "Error.Log" with a call stack
// naming the function that crashed; the next start reports it once, with the names made
// readable and the dated log written.
TEST(FatalSignals, CrashLeavesAReportShownOnce)
{
    for (const char* how : {"segv", "abort"}) {
        SCOPED_TRACE(how);
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).absolutePath() + '/';
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Under the address sanitizer the program's own handler must still be the one that runs.
        env.insert("ASAN_OPTIONS", "detect_leaks=0:allow_user_segv_handler=1");
        child.setProcessEnvironment(env);
        child.start(QDir(test::programDir()).filePath("jovctl"),
                    {"--program-folder", folder, "crash-test", QString::fromLatin1(how)});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        const QString raw = readAll(folder + "Error.Log");
        ASSERT_TRUE(raw.startsWith("Fatal signal ")) << raw.toStdString();
        EXPECT_TRUE(raw.contains(QString::fromLatin1(how) == "segv" ? "(SIGSEGV)" : "(SIGABRT)"));
        EXPECT_TRUE(raw.contains("crashTestRaiseFault")) << raw.toStdString();

        const QString report = FatalSignals::takeReport(folder, "1.2.3", "/opt/jov/");
        EXPECT_EQ(report, folder + "Error.Log");
        EXPECT_TRUE(FatalSignals::message(report).contains(QDir::toNativeSeparators(report)));
        const QString completed = readAll(report);
        EXPECT_TRUE(completed.contains("jov::crashTestRaiseFault(int)")) << completed.toStdString();
        EXPECT_TRUE(completed.contains("  JOV program at: /opt/jov/"));
        const QStringList dated =
            QDir(folder).entryList(QDir::Files).filter(QRegularExpression("^\\d{8}\\.LOG$"));
        EXPECT_EQ(dated.size(), 1);
        EXPECT_TRUE(FatalSignals::takeReport(folder, "1.2.3", "/opt/jov/").isEmpty());
    }
}

TEST(FatalSignals, OrdinaryLogIsNoCrashReport)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath() + '/';
    EXPECT_TRUE(FatalSignals::takeReport(folder, "1", "/p/").isEmpty());
    QFile f(folder + "Error.Log");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("date/time          : 2024-01-01 00:00:00\n");
    f.close();
    EXPECT_TRUE(FatalSignals::takeReport(folder, "1", "/p/").isEmpty());
}
