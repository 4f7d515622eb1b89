#include "base/Platform.h"
#include "support/DbFixture.h"
#include "support/InjectedFailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using platform::InstanceLock;

TEST(InstanceLock, TheBuiltProgramFolderShipsTheLockFile)
{
    EXPECT_TRUE(QFile::exists(QDir(test::programDir()).filePath(QStringLiteral("JOV_App.lock"))));
}

// Every copy takes the shared lock where it may write, in a folder it may only read (the
// shipped file, opened for reading) and beside other copies; where it cannot take the lock it
// says why instead of running unnoticed by the updaters.
TEST(InstanceLock, SharedInAReadOnlyFolderAndReportedWhenItCannotBeTaken)
{
    struct Case
    {
        const char* what;
        bool shipped;        // the file is in the folder already
        bool folderReadOnly; // this user may not write in the folder
        bool lockFails;      // the lock itself is refused
        bool held;
        const char* errorWord; // in error() when not held
    };
    const Case cases[] = {
        {"writable folder without the file", false, false, false, true, ""},
        {"read-only folder with the shipped file", true, true, false, true, ""},
        {"read-only folder without the file", false, true, false, false, "could not be opened"},
        {"lock refused", true, false, true, false, "could not be locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV_App.lock"));
        if (c.shipped) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        test::InjectedFailures failures;
        if (c.folderReadOnly)
            failures.fail(FileAccess::Op::Write, dir.path());
        if (c.lockFails)
            failures.fail(FileAccess::Op::Lock, file);

        InstanceLock first;
        EXPECT_EQ(first.acquireShared(file), c.held);
        EXPECT_EQ(first.held(), c.held);
        if (!c.held) {
            EXPECT_TRUE(first.error().contains(QLatin1String(c.errorWord))) << first.error().toStdString();
            EXPECT_TRUE(first.error().contains(QDir::toNativeSeparators(file)));
            EXPECT_EQ(QFile::exists(file), c.shipped) << "a folder the user may not write gets no file";
            continue;
        }
        EXPECT_TRUE(first.error().isEmpty());
        InstanceLock second; // a second copy runs as well
        EXPECT_TRUE(second.acquireShared(file));
        EXPECT_TRUE(InstanceLock::isHeldByAnyone(file));
    }
}

TEST(InstanceLock, ReleasedWhenTheCopyEnds)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV_App.lock"));
    {
        InstanceLock lock;
        ASSERT_TRUE(lock.acquireShared(file));
        EXPECT_TRUE(InstanceLock::isHeldByAnyone(file));
    }
    EXPECT_FALSE(InstanceLock::isHeldByAnyone(file));
}
