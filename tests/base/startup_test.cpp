/*
 * Checks StartupInfo in four areas. detect() derives shared, terminate, developer and reset modes
 * from marker files, the program folder's name and the arguments. A four-part version yields
 * display text and a beta flag, install leftovers are deleted, and a writable folder is chosen.
 * Markers are empty files made with touch(), and unwritable folders are simulated with
 * InjectedFailures.
 */
#include "base/StartupInfo.h"
#include "support/InjectedFailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace jov;

namespace {

void touch(const QString& path, const QByteArray& content = QByteArray())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// StartupInfo reports folders with a trailing slash, so expected folders are built the same way.
QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

} // namespace

// One detect() scenario: the marker files to create, whether the folder is a network path, the
// arguments, and the four expected outcomes.
struct ModeCase
{
    const char* name;
    QStringList markers;
    bool networkFolder;
    QStringList args;
    bool shared;
    bool terminate;
    bool developer;
    bool reset;
};

class StartupModes : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(StartupModes, MarkersFolderAndArgumentsSetTheModes)
{
    const ModeCase& c = GetParam();
    QTemporaryDir dir;
    QTemporaryDir data;
    for (const QString& m : c.markers)
        touch(folderOf(dir) + m);
    // A program folder on another computer cannot be created here; its name is what counts.
    const QString folder = c.networkFolder ? QStringLiteral("//fileserver/apps/JOV") : dir.path();
    const StartupInfo s = StartupInfo::detect(folder, c.args, data.path(), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(s.sharedProgram, c.shared);
    EXPECT_EQ(s.mustTerminate(), c.terminate);
    EXPECT_EQ(s.developerMode, c.developer);
    EXPECT_EQ(s.reset, c.reset);
    EXPECT_TRUE(s.programFolder.endsWith(QLatin1Char('/')));
}

// A network path alone makes the start shared, and Terminate.xxx counts only when the start is
// shared. Reset is matched in any case, but only as the first argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupModes,
    ::testing::Values(
        ModeCase{"PlainLocal", {}, false, {}, false, false, false, false},
        ModeCase{"VirtualMarker", {"Virtual.xxx"}, false, {}, true, false, false, false},
        ModeCase{"NetworkFolderWithoutMarker", {}, true, {}, true, false, false, false},
        ModeCase{"TerminateIgnoredLocally", {"Terminate.xxx"}, false, {}, false, false, false, false},
        ModeCase{"TerminateEndsSharedStart",
                 {"Virtual.xxx", "Terminate.xxx"},
                 false,
                 {},
                 true,
                 true,
                 false,
                 false},
        ModeCase{"DeveloperMarker", {"Tamix.xxx"}, false, {}, false, false, true, false},
        ModeCase{"ResetAnyCase", {}, false, {"ReSeT"}, false, false, false, true},
        ModeCase{"ResetOnlyAsFirstArgument", {}, false, {"-x", "RESET"}, false, false, false, false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// A fourth component of 0 is cut from the text; any other fourth component is kept and marks the
// version as beta.
TEST(StartupInfo, VersionTextCutsOnlyATrailingZeroComponent)
{
    struct Case
    {
        const char* version;
        const char* text;
        bool beta;
    };
    for (const Case& c : {Case{"1.0.0.0", "1.0.0", false}, Case{"4.12.3.0", "4.12.3", false},
                          Case{"4.12.3.7", "4.12.3.7", true}, Case{"3.2.1.10", "3.2.1.10", true}}) {
        // beta starts opposite to the expected value, so the check proves that versionTextOf wrote
        // it.
        bool beta = !c.beta;
        EXPECT_EQ(StartupInfo::versionTextOf(QLatin1String(c.version), &beta), QLatin1String(c.text))
            << c.version;
        EXPECT_EQ(beta, c.beta) << c.version;
    }
}

// The deleted names cover the two install marker files and .OLD endings in either case and with a
// trailing digit. The kept names are near misses that must survive.
TEST(StartupInfo, InstallLeftoversAreDeletedAndNothingElse)
{
    QTemporaryDir dir;
    const QString f = folderOf(dir);
    const QStringList gone{"aaFirstInstallFile.txt", "zzLastInstallFile.txt", "Updater.exe.OLD",
                           "UpdaterRun.OLD3", "updatersetup.old"};
    const QStringList kept{"Updater.exe", "JOV.mdb", "OldUpdater.txt", "zzLastInstallFile.txt.bak"};
    for (const QString& n : gone + kept)
        touch(f + n);
    StartupInfo::deleteInstallLeftovers(f);
    for (const QString& n : gone)
        EXPECT_FALSE(QFile::exists(f + n)) << n.toStdString();
    for (const QString& n : kept)
        EXPECT_TRUE(QFile::exists(f + n)) << n.toStdString();
}

// A writable program folder is used as it is. A network path, or a folder that refuses writes,
// gives the fallback instead, and the fallback is created when needed.
TEST(StartupInfo, WritableFolderFallsBackWhenProgramFolderIsReadOnly)
{
    QTemporaryDir dir;
    QTemporaryDir data;
    const QString fallback = data.path() + QStringLiteral("/JOV");
    EXPECT_EQ(StartupInfo::writableFolderFor(dir.path(), fallback), folderOf(dir));
    EXPECT_EQ(StartupInfo::writableFolderFor(QStringLiteral("//fileserver/apps/JOV"), fallback),
              fallback + "/");
    EXPECT_TRUE(QDir(fallback).exists());
    test::InjectedFailures injected;
    injected.fail(FileAccess::Op::Write, dir.path());
    EXPECT_EQ(StartupInfo::writableFolderFor(dir.path(), fallback), fallback + "/");
}

// Termination is decided before a writable folder is chosen, so the fallback folder is never
// created.
TEST(StartupInfo, TerminatingStartCreatesNoDataFolder)
{
    QTemporaryDir dir;
    QTemporaryDir data;
    touch(folderOf(dir) + "Virtual.xxx");
    touch(folderOf(dir) + "Terminate.xxx");
    test::InjectedFailures injected;
    injected.fail(FileAccess::Op::Write, dir.path());
    const QString fallback = data.path() + QStringLiteral("/never");
    EXPECT_TRUE(StartupInfo::detect(dir.path(), {}, fallback, "1.0.0.0").mustTerminate());
    EXPECT_FALSE(QDir(fallback).exists());
}
