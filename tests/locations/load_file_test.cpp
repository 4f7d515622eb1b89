// What only file locations meet on the way to their quotes: folders and files that are
// missing, read only or under maintenance.
#include "load_fixture.h"
#include "locations/LocationLoader.h"
#include "support/InjectedFailures.h"
#include "support/ScriptedPrompt.h"

#include <QFile>

using namespace jov;
using namespace jov::test;

namespace {

// Each test gets one program with its locations list open and a quote file in its own data folder.
// The prompts, progress window and log are declared before the program, so they are built first.
class FileLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.open());
        // The absolute path ends in a slash, so file names can be appended to it and it can be
        // compared with the folder texts the loader reports, such as "Folder: " + data_.
        data_ = QDir(dataDir.path()).absolutePath() + "/";
        // The quote template becomes JOV.mdb, the file every load in these tests looks for in a
        // location's folder.
        copyInstallationFile(schema::kQuoteTemplate, data_ + "JOV.mdb");
        // Drops what opening the list posted, so each test's log.take() sees only the messages of
        // its own loads.
        log.take();
    }

    // Builds a locations row with only a code, the name North and a folder. An empty folder makes
    // the load depend on another row, as WithoutAFolderTheSelectedRowsFolderServes shows.
    Program::Location at(const QString& folder, const QString& code = QStringLiteral("0101"))
    {
        Program::Location l;
        l.code = code;
        l.name = QStringLiteral("North");
        l.folder = folder;
        return l;
    }

    ScriptedPrompt prompts;
    RecordingProgress progressWindow;
    MessageLog log;
    Program program;
    QTemporaryDir dataDir;
    QString data_;
};

TEST_F(FileLoad, MissingFolderOrFileIsToldAndLeavesNothingLoaded)
{
    struct Case
    {
        const char* what;
        QString folder;
        QString caption;
        QString text;
    };
    const QString gone = data_ + "gone/";
    const Case cases[] = {
        {"folder", gone, "Problem loading for 0101", "Folder: " + gone + " not found."},
        {"file", data_ + "Other.mdb", "Problem", data_ + "Other.mdb not found."},
    };
    // Each case builds its own Program, so no cache entry or selection count carries over from the
    // folder case into the file case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        ASSERT_TRUE(p.open());
        // In the file case the folder is a path to Other.mdb, which does not exist.
        p.addLocation(at(c.folder));
        prompts.clear();
        p.load("0101");
        EXPECT_FALSE(p.db->jobOpen());
        EXPECT_EQ(p.db->cache.size(), 0);
        EXPECT_EQ(p.host.gridText, "No database loaded.");
        EXPECT_FALSE(progressWindow.isVisible());
        // The file the location names is asked for first; the load stops when none was chosen.
        ASSERT_FALSE(prompts.shown().empty());
        // The file case ends on the request for the file's place, not on the "Problem" caption in
        // its row. Only the folder case checks the text and the LocationButtons message, and only
        // the file case opens the database selection.
        EXPECT_EQ(prompts.captions().last(),
                  std::string(c.what) == "file" ? "File Other.mdb location not found" : c.caption);
        const QList<int> posted = log.take();
        EXPECT_TRUE(posted.contains(msg::SplashClose));
        if (std::string(c.what) == "folder") {
            EXPECT_EQ(prompts.texts().last(), c.text);
            EXPECT_TRUE(posted.contains(msg::LocationButtons));
        } else {
            EXPECT_EQ(p.host.selections, 1);
        }
    }
}

TEST_F(FileLoad, AFileRemovedAfterItsFirstOpenIsReported)
{
    program.addLocation(at(data_));
    program.load("0101");
    ASSERT_TRUE(program.db->jobOpen());
    // Closes the quotes and hands a callback that posts the pending edit. The file is then
    // deleted, so the second load meets a location it has already opened once.
    program.db->closeDatabase([&] { program.host.postPendingEdit(); });
    ASSERT_TRUE(QFile::remove(data_ + "JOV.mdb"));
    prompts.clear();
    program.load("0101");
    EXPECT_FALSE(program.db->jobOpen());
    // Unlike a first load of a missing file, no request for the file is shown: there is one
    // "Problem" message and nothing else.
    EXPECT_EQ(prompts.captions(), QStringList{"Problem"});
    EXPECT_EQ(prompts.texts().value(0), data_ + "JOV.mdb not found.");
}

TEST_F(FileLoad, InRetryModeAMissingFolderIsQuietAndTheRetryGoesOn)
{
    program.addLocation(at(data_ + "gone/"));
    // Retry mode and its folder are set by hand, as if an earlier load had failed on the disk or
    // network.
    program.db->state.retryMode = true;
    program.db->state.dataFolder = data_ + "gone/";
    program.load("0101");
    EXPECT_TRUE(prompts.shown().empty());
    // The folder in the grid text is the state's data folder, which here is the row's missing
    // folder.
    EXPECT_EQ(program.host.gridText, "No database loaded due to disk/network error (" + data_ +
                                         "gone/).   Connection attempt every 5 seconds.");
    EXPECT_TRUE(program.db->state.retryMode);
    // The request poll retries the load: the timers may not stay off.
    EXPECT_TRUE(program.host.timersRunning);
}

TEST_F(FileLoad, WithoutAFolderTheSelectedRowsFolderServes)
{
    // The row to load has no folder. The other row is marked selected and supplies its folder, so
    // the quotes open from data_.
    program.addLocation(at(QString(), "0101"));
    Program::Location other = at(data_, "0202");
    other.selected = true;
    program.addLocation(other);
    program.load("0101");
    ASSERT_TRUE(program.db->jobOpen());
    EXPECT_EQ(program.db->state.dataFolder, data_);

    // A second program whose only row has no folder has nothing to fall back on.
    Program lone;
    ASSERT_TRUE(lone.open());
    lone.addLocation(at(QString()));
    prompts.clear();
    lone.load("0101");
    EXPECT_EQ(prompts.texts(), QStringList{"No folder defined."});
    const QList<int> posted = log.take();
    EXPECT_TRUE(posted.contains(msg::HideSplash));
    EXPECT_TRUE(posted.contains(msg::LocationButtons));
}

TEST_F(FileLoad, MaintenanceMarkerSuspendsInsteadOfOpening)
{
    program.addLocation(at(data_));
    // An empty file named Force.Off in the data folder is enough; nothing is written into it.
    QFile marker(data_ + "Force.Off");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    program.load("0101");
    EXPECT_FALSE(program.db->jobOpen());
    EXPECT_TRUE(program.db->state.suspended);
    EXPECT_TRUE(program.host.suspended);
    EXPECT_EQ(program.host.gridText, "Data is currently unavailable due to maintenance");
    // The progress window stays up to show the suspension, which is why CloseProgress must not be
    // posted.
    EXPECT_TRUE(progressWindow.isVisible());
    EXPECT_TRUE(progressWindow.history.contains("Suspended"));
    EXPECT_TRUE(
        progressWindow.history.contains("Quote file access is temporarily suspended for maintenance."));
    EXPECT_TRUE(progressWindow.history.contains("Folder: " + data_));
    EXPECT_FALSE(log.take().contains(msg::CloseProgress));

    // The marker gone, the next load opens the quotes and leaves the suspension.
    ASSERT_TRUE(QFile::remove(data_ + "Force.Off"));
    program.load("0101");
    EXPECT_TRUE(program.db->jobOpen());
    EXPECT_FALSE(program.host.suspended);
}

TEST_F(FileLoad, AFileOrFolderThatCannotBeWrittenIsASecurityProblemNotCorruption)
{
    // SQLite writes its journal beside the file: a writable file in a read-only folder opens
    // but fails at the first write.
    for (const QString& target : {data_ + "JOV.mdb", data_}) {
        // The first pass fails writes to the file and the second fails writes to the folder; both
        // must end the same way.
        SCOPED_TRACE(target.toStdString());
        Program p;
        ASSERT_TRUE(p.open());
        p.addLocation(at(data_));
        prompts.clear();
        InjectedFailures injected;
        // Only the Write operation on the target is made to fail.
        injected.fail(FileAccess::Op::Write, target);
        p.load("0101");
        EXPECT_FALSE(p.db->jobOpen());
        EXPECT_EQ(p.host.gridText, "No database loaded.");
        EXPECT_EQ(prompts.captions(), QStringList{"Possible Security Problem"});
        EXPECT_TRUE(prompts.texts().value(0).startsWith("Please check the security settings for file"));
        // Here the cache entry keeps the location's code, unlike a failed connect, which renames
        // its entry to Ignore. No LoadLocation is posted, so no reload follows.
        EXPECT_EQ(p.db->cache.at(0).code, "0101");
        EXPECT_FALSE(log.take().contains(msg::LoadLocation));
    }
}

TEST_F(FileLoad, ALegacyAccessFileIsNamedAsSuchAndNothingIsAsked)
{
    // The signature the check reads: four bytes, then the engine's name.
    QFile access(data_ + "JOV.mdb");
    ASSERT_TRUE(access.open(QIODevice::WriteOnly | QIODevice::Truncate));
    access.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2048, '\x01'));
    access.close();
    program.addLocation(at(data_));
    // The repair hook fails the test if it is called, because an Access file must not be repaired
    // as if it were a corrupt quote file.
    program.db->hooks.repair = [](const QString&) { ADD_FAILURE() << "no repair for an Access file"; };
    program.load("0101");
    EXPECT_FALSE(program.db->jobOpen());
    // Exactly one prompt appears: the load neither asks for another file nor offers a repair.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.captions(), QStringList{"Problem loading for 0101"});
    EXPECT_EQ(prompts.texts().value(0), Connection::legacyAccessText(data_ + "JOV.mdb"));
    EXPECT_FALSE(log.take().contains(msg::LoadLocation));
    EXPECT_EQ(program.host.gridText, "No database loaded.");
}

TEST_F(FileLoad, ViewOnlyMarkerAndMoneyWidthAndStartupView)
{
    program.addLocation(at(data_));
    QFile marker(data_ + "NoEditing.xxx");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Starting from 80 lets the test see the load set the money column's minimum back to 66.
    program.host.moneyWidth = 80;
    // With this setting on, the saved column view is restored once after the quotes open.
    program.settings->set(Key::OnstartshowSavedColumnsettings, true);
    program.load("0101");
    ASSERT_TRUE(program.db->jobOpen());
    EXPECT_TRUE(program.host.viewOnly);
    EXPECT_EQ(program.host.moneyWidth, 66);
    EXPECT_EQ(program.host.startupViews, 1);
    EXPECT_TRUE(log.take().contains(msg::MoneyColumnWidth));
}

TEST_F(FileLoad, TheQuoteFileCheckDecidesWhetherTheLoadGoesOn)
{
    program.addLocation(at(data_));
    int checks = 0;
    // The first check returns false (1 > 1) and the second returns true, so the first load stops
    // and the second opens the quotes.
    program.db->hooks.quoteFileCheck = [&] { return ++checks > 1; };
    program.load("0101");
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(program.db->jobOpen());
    EXPECT_EQ(program.host.gridText, "No database loaded.");
    program.load("0101");
    EXPECT_TRUE(program.db->jobOpen());
}

TEST_F(FileLoad, ALoadAskedForDuringALoadRunsAfterIt)
{
    program.addLocation(at(data_));
    // The selection is modal: messages arrive while it shows.
    program.host.onSelection = [&] { LocationLoader(*program.db, program.host).run(); };
    // 9999 is not in the list, so the loader opens the selection, and the nested run starts inside
    // it.
    program.load("9999");
    EXPECT_EQ(program.host.selections, 1);
    // The nested run is expected to leave a LoadLocation message.
    EXPECT_TRUE(log.take().contains(msg::LoadLocation));
}

TEST_F(FileLoad, NoLoadWhileTheWindowCloses)
{
    program.addLocation(at(data_));
    // With the window closing, the load opens no quotes and posts no message at all.
    program.host.closing = true;
    program.load("0101");
    EXPECT_FALSE(program.db->jobOpen());
    EXPECT_TRUE(log.take().isEmpty());
}

} // namespace
