/*
 * Exercises the auto-copy locations window against a temporary installation. SetUp builds a folder
 * tree, copies the installation databases into it, puts three rows in Branches and one logged-in
 * user in a quote file, then gives the window a context that points at all of it. AutoCopyWindow
 * replaces the folder browser so the test supplies the answer. The main test runs one sequence:
 * tick Copy, set targets, copy the highlighted row, check copied status, show user status, then
 * accept. Each step reads grid cells filled by the step before it. A second test drops a Force.Off
 * marker file and checks the count reported through the scripted prompt.
 */
#include "locations/ui/TfrmAutoCopyLocations.h"

#include "db/Connection.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// The window with its folder dialogs answered by the test.
class AutoCopyWindow : public TfrmAutoCopyLocations
{
public:
    using TfrmAutoCopyLocations::TfrmAutoCopyLocations;
    // Set by the test before a browse is triggered; chooseFolder returns it unchanged.
    QString folderAnswer;
    // Collects the start folder of each browse, in call order.
    QStringList folderStarts;

protected:
    // Stands in for the window's folder dialog so no modal window blocks the test: it records the
    // start folder and answers with folderAnswer.
    QString chooseFolder(const QString& start) override
    {
        folderStarts << start;
        return folderAnswer;
    }
};

// Two locations with quote files (one named other than JOV.mdb) and one without a folder.
class AutoCopyWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing slash lets later concatenations such as root + "0053/" form paths directly.
        root = dir.path() + QLatin1Char('/');
        // 0053 and 0118 are the two quote folders, backup is the copy target, and config holds the
        // INI written when the window is accepted.
        for (const char* f : {"0053", "0118", "backup", "config"})
            QDir(root).mkpath(QString::fromLatin1(f));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   root + QStringLiteral("Locations.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), root + QStringLiteral("0053/JOV.mdb"));
        // Because this quote file is not JOV.mdb, 0118's Folder below names the file itself, while
        // 0053's Folder is a bare folder.
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), root + QStringLiteral("0118/Dunmore.mdb"));
        locations.setInfo(ConnectionInfo::sqliteFile(root + QStringLiteral("Locations.mdb")));
        locations.open();
        // Clears the installation rows so the grid holds exactly the three rows below, which the
        // row-count assertion relies on.
        locations.execute(QStringLiteral("DELETE FROM \"Branches\""));
        // The two placeholders bind in order to the Folder values of 0053 and 0118; the third row
        // has a NULL Folder and so has no quote file.
        locations.execute(
            QStringLiteral("INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"Folder\", \"SortOrder\") "
                           "VALUES ('0053', 'Harlow Creek', ?, 1), ('0118', 'Dunmore Falls', ?, 2), "
                           "('0121', 'Dunmore Falls North', NULL, 3)"),
            {root + QStringLiteral("0053/"), root + QStringLiteral("0118/Dunmore.mdb")});
        // A second named connection on 0053's quote file, scoped to SetUp.
        Connection users(QStringLiteral("users"));
        users.setInfo(ConnectionInfo::sqliteFile(root + QStringLiteral("0053/JOV.mdb")));
        users.open();
        // Gives row 0 the single user that userStatus later reports.
        users.execute(QStringLiteral("INSERT INTO \"Users\" (\"UserName\", \"LoggedIn\") VALUES ('Ann', ?)"),
                      {QDateTime::currentDateTime()});
        context.locations = &locations;
        context.programFolder = root;
        context.settingsPath = root + QStringLiteral("config/JOV.ini");
        // A zero pause keeps the window's waits from slowing the test.
        context.hooks.pauseMs = 0;
        // Routes message boxes to the scripted prompt; TearDown clears the routing so nothing
        // keeps pointing at this fixture's prompt after it is destroyed.
        setPrompt(&prompt);
    }
    void TearDown() override { setPrompt(nullptr); }

    // Assumes the cell has an item; a cell without one would dereference null.
    QString cell(AutoCopyWindow& w, int row, int column) { return w.grid()->item(row, column)->text(); }

    QTemporaryDir dir;
    QString root;
    Connection locations{QStringLiteral("locations")};
    TfrmAutoCopyLocations::Context context;
    test::ScriptedPrompt prompt;
};

TEST_F(AutoCopyWindowTest, TickCopySetTargetsCopyAndCheck)
{
    AutoCopyWindow w(context);
    // The rows appear in SortOrder, including the row without a folder.
    ASSERT_EQ(w.grid()->rowCount(), 3);
    EXPECT_EQ(cell(w, 0, TfrmAutoCopyLocations::colWhse), QStringLiteral("0053"));

    // Ticking "Copy" on a row without a source takes its Folder.
    w.setCopy(0, true);
    w.setCopy(1, true);
    // Lets queued handlers fill the Source cells before they are read.
    QCoreApplication::processEvents();
    // 0053's source keeps its trailing slash, and 0118's keeps the file name from its Folder
    // value.
    EXPECT_EQ(cell(w, 0, TfrmAutoCopyLocations::colSource), root + QStringLiteral("0053/"));
    EXPECT_EQ(cell(w, 1, TfrmAutoCopyLocations::colSource), root + QStringLiteral("0118/Dunmore.mdb"));
    // A target typed with a file name keeps its folder; one chosen in the browser gets a separator.
    w.setTarget(0, root + QStringLiteral("backup/old.mdb"));
    w.folderAnswer = root + QStringLiteral("backup");
    // Row 1's target is focused before it is set, and the value given is folderAnswer, which has
    // no trailing separator.
    w.grid()->setCurrentCell(1, TfrmAutoCopyLocations::colTarget);
    QCoreApplication::processEvents();
    w.setTarget(1, w.folderAnswer);
    QCoreApplication::processEvents();
    // Both targets end as backup/: row 0 drops old.mdb and row 1 gains the separator. Converting
    // from native separators keeps the comparison platform-independent.
    EXPECT_EQ(QDir::fromNativeSeparators(cell(w, 0, TfrmAutoCopyLocations::colTarget)),
              root + QStringLiteral("backup/"));
    EXPECT_EQ(QDir::fromNativeSeparators(cell(w, 1, TfrmAutoCopyLocations::colTarget)),
              root + QStringLiteral("backup/"));

    // copyHighlightedNow acts on the current row, so focus returns to row 0 first.
    w.grid()->setCurrentCell(0, TfrmAutoCopyLocations::colWhse);
    w.copyHighlightedNow();
    // The copy's name joins the warehouse code and the quote file name: 0053 + JOV.mdb gives
    // 0053JOV.mdb.
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("backup/0053JOV.mdb")));
    EXPECT_TRUE(cell(w, 0, TfrmAutoCopyLocations::colLastCopy).startsWith(QStringLiteral("Copied: ")));

    // Row 0 keeps its Copied text. Row 1 was ticked but never copied, so its cell reports the
    // missing verifier on a red background.
    w.checkCopiedStatus();
    EXPECT_TRUE(cell(w, 0, TfrmAutoCopyLocations::colLastCopy).startsWith(QStringLiteral("Copied: ")));
    EXPECT_EQ(cell(w, 1, TfrmAutoCopyLocations::colLastCopy), QStringLiteral("Source verifier not found"));
    EXPECT_EQ(w.grid()->item(1, TfrmAutoCopyLocations::colLastCopy)->background().color(), QColor(255, 0, 0));

    // userStatus swaps the visible columns: Source is hidden and UserName is shown.
    w.userStatus();
    EXPECT_TRUE(w.grid()->isColumnHidden(TfrmAutoCopyLocations::colSource));
    EXPECT_FALSE(w.grid()->isColumnHidden(TfrmAutoCopyLocations::colUserName));
    // Shows the user inserted in SetUp, and Users counts one for that quote file.
    EXPECT_EQ(cell(w, 0, TfrmAutoCopyLocations::colUserName), QStringLiteral("Ann"));
    EXPECT_EQ(cell(w, 0, TfrmAutoCopyLocations::colUsers), QStringLiteral("1"));
    EXPECT_EQ(w.grid()->item(0, TfrmAutoCopyLocations::colLoggedIn)->background().color(),
              QColor(0xc0, 0xff, 0xc0));
    // Row 2 has no folder, so no users are found and the count cell stays blank instead of showing
    // 0.
    EXPECT_EQ(cell(w, 2, TfrmAutoCopyLocations::colUsers), QString()) << "0 users shows blank";

    // Accepting writes the INI. The values read back are 3:00 AM and inactive, neither of which
    // the test changed.
    w.done(QDialog::Accepted);
    QSettings s(context.settingsPath, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("Settings/AutoCopyTime")).toString(), QStringLiteral("3:00 AM"));
    EXPECT_FALSE(s.value(QStringLiteral("Settings/AutoCopyActive")).toBool());
}

TEST_F(AutoCopyWindowTest, RemoveAllSuspensionsReportsTheCount)
{
    AutoCopyWindow w(context);
    w.setCopy(0, true);
    // An empty Force.Off file in 0053's quote folder gives exactly one flag to remove.
    QFile marker(root + QStringLiteral("0053/Force.Off"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    w.removeAllSuspensions();
    ASSERT_FALSE(prompt.shown().empty());
    // The message's count and singular noun come from that one marker.
    EXPECT_EQ(prompt.shown().back().text, QStringLiteral("1 Force off flag removed"));
    EXPECT_EQ(prompt.shown().back().caption, QStringLiteral("COMPLETED"));
    EXPECT_FALSE(marker.exists());
}

} // namespace
