// What the program start reports: a crash of the previous run and a disk running full.
#include "app/CrashReport.h"
#include "app/DiskSpaceWarning.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

void touch(const QString& path, const QByteArray& content = QByteArray())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

} // namespace

TEST(DiskSpaceWarning, WordingByFolderKindAndSpace)
{
    struct Case
    {
        const char* name;
        DiskSpaceWarning::Input in;
        QStringList lines;
    };
    const QString local = QStringLiteral("C:\\Apps\\JOV\\");
    const QString share = QStringLiteral("\\\\srv\\apps\\JOV\\");
    const Case cases[] = {
        {"plenty", {local, false, 5000, "C", 5000}, {}},
        {"local low",
         {local, false, 999, "C", 5000},
         {"Please free up some disk space on C: (Click here to close this screen)"}},
        {"local exactly enough", {local, false, 1000, "C", 1000}, {}},
        {"network low",
         {share, true, 12, "C", 5000},
         {"\\\\srv\\apps\\JOV\\: hard disk space = 12 Meg free",
          "Please free up some disk space on \\\\srv\\apps\\JOV\\: (Click to close this screen)"}},
        {"system drive low",
         {local, false, 5000, "C", 10},
         {"Please free up some disk space on C: (Click here to close this screen)"}},
        {"not measurable", {share, true, -1, "C", -1}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskSpaceWarning::lines(c.in), c.lines) << c.name;
    EXPECT_EQ(DiskSpaceWarning::driveOf(QStringLiteral("d:\\JOV\\")), QStringLiteral("D"));
}

TEST(CrashReport, ReportedOnceThenKept)
{
    QTemporaryDir dir;
    const QString f = folderOf(dir);
    EXPECT_TRUE(CrashReport::takePrevious(f).isEmpty());
    touch(f + "LastCrash.Log", "older");
    touch(f + "Crash.Log", "Fatal signal 11");
    const QString kept = CrashReport::takePrevious(f);
    EXPECT_EQ(kept, f + "LastCrash.Log");
    EXPECT_FALSE(QFile::exists(f + "Crash.Log"));
    QFile k(kept);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("Fatal signal 11"));
    EXPECT_TRUE(CrashReport::takePrevious(f).isEmpty());
}
