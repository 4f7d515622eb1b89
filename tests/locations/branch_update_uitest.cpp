/*
 * Tests the branch update window, which shows the installation's LocationsInit.mdb on the left and
 * a Matl.mdb under the data folder on the right. SetUp lays out the Install and data folders,
 * seeds the left Branches with two rows and sets AdminVersion to 4. version() reopens the file to
 * read that number after the window has saved. The first test opens both sides, checks the yellow
 * marks, adds and edits a row, then accepts and answers Yes to the version question. The second
 * covers a missing left file and a right file without the flag column.
 */
#include "locations/ui/TfrmBranchUpdate.h"

#include "db/Connection.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

class BranchUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.path() + QLatin1Char('/');
        QDir(root).mkpath(QStringLiteral("Install"));
        QDir(root).mkpath(QStringLiteral("data/Tessaron"));
        init = root + QStringLiteral("Install/LocationsInit.mdb");
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"), init);
        // The right file is built fresh from the SQL script on each run.
        test::makeSqliteFile(test::sourceDir() + QStringLiteral("/tests/locations/data/Matl.sql"),
                             root + QStringLiteral("data/Tessaron/Matl.mdb"));
        Connection c(QStringLiteral("init"));
        c.setInfo(ConnectionInfo::sqliteFile(init));
        c.open();
        c.execute(QStringLiteral("DELETE FROM \"Branches\""));
        c.execute(QStringLiteral(
            "INSERT INTO \"Branches\" (\"Warehouse\", \"Name\") VALUES ('0123A', 'Harlow Creek'), "
            "('0300', 'Tarn')"));
        // Starting at 4 makes the save ask whether to raise the version to 5.
        c.execute(QStringLiteral("UPDATE \"system\" SET \"AdminVersion\" = 4"));
        context.programFolder = root;
        context.dataFolder = root + QStringLiteral("data");
        context.settingsPath = root + QStringLiteral("JOV.ini");
        setPrompt(&prompt);
    }
    void TearDown() override { setPrompt(nullptr); }

    // Uses a new connection so the value comes from the file as saved, not from the window's
    // connection.
    int version()
    {
        Connection c(QStringLiteral("v"));
        c.setInfo(ConnectionInfo::sqliteFile(init));
        c.open();
        return c.scalar(QStringLiteral("SELECT \"AdminVersion\" FROM \"system\"")).toInt();
    }

    QTemporaryDir dir;
    QString root;
    QString init;
    TfrmBranchUpdate::Context context;
    test::ScriptedPrompt prompt;
};

TEST_F(BranchUpdateTest, MarksEditsAndTheVersionQuestion)
{
    TfrmBranchUpdate w(context);
    ASSERT_TRUE(w.openLeft());
    ASSERT_TRUE(w.openRight());
    QTableWidget* left = w.leftGrid();
    ASSERT_EQ(left->rowCount(), 2);
    // Yellow marks a row the other list lacks; 0300 gets it on both its code and name cells.
    EXPECT_EQ(left->item(1, TfrmBranchUpdate::lWhse)->background().color(), QColor(255, 255, 128))
        << "0300 lacks";
    EXPECT_EQ(left->item(1, TfrmBranchUpdate::lName)->background().color(), QColor(255, 255, 128));
    EXPECT_NE(left->item(0, TfrmBranchUpdate::lWhse)->background().color(), QColor(255, 255, 128))
        << "0123A counts";
    // The right grid holds the three rows from Matl.sql.
    EXPECT_EQ(w.rightGrid()->rowCount(), 3);

    w.add();
    const int added = left->currentRow();
    ASSERT_GE(added, 0);
    EXPECT_EQ(left->item(added, TfrmBranchUpdate::lWhse)->text(), QStringLiteral("????"));
    // Typing 7 stores 0007, and after processEvents the edited row is found at row 0, ahead of
    // 0123A.
    w.editLeft(added, TfrmBranchUpdate::lWhse, QStringLiteral("7"));
    QCoreApplication::processEvents();
    EXPECT_EQ(left->item(0, TfrmBranchUpdate::lWhse)->text(), QStringLiteral("0007"));
    EXPECT_TRUE(w.changed());

    // Yes to the version question raises AdminVersion from 4 to 5.
    prompt.answer(Answer::Yes);
    w.done(QDialog::Accepted);
    EXPECT_EQ(version(), 5);
    // The last two prompts are the Warning question followed by the web-update reminder.
    ASSERT_GE(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[prompt.shown().size() - 2].caption, QStringLiteral("Warning"));
    EXPECT_EQ(
        prompt.shown().back().text,
        QStringLiteral(
            "Be sure to update the Vesions.TXT file that is placed on the web with JOVLocationsFile=5"));
    QSettings s(context.settingsPath, QSettings::IniFormat);
    // Accepting also stores the right file's folder, with a trailing separator, under
    // Update/MatlDirectory.
    EXPECT_EQ(QDir::fromNativeSeparators(s.value(QStringLiteral("Update/MatlDirectory")).toString()),
              root + QStringLiteral("data/Tessaron/"));
}

TEST_F(BranchUpdateTest, MissingFileDeclinedClosesAndOldMatlIsRefused)
{
    // Without the left file openLeft fails. The inner scope destroys this window before the next
    // one is built.
    QFile::remove(init);
    {
        TfrmBranchUpdate w(context);
        EXPECT_FALSE(w.openLeft());
        EXPECT_TRUE(prompt.sawCaption(QStringLiteral("Problem opening file")));
        // The problem prompt ends by asking whether to search for the file.
        EXPECT_TRUE(
            prompt.texts().back().endsWith(QStringLiteral("\r\n\r\nDo you want to search for the file?")));
    }
    Connection m(QStringLiteral("m"));
    m.setInfo(ConnectionInfo::sqliteFile(root + QStringLiteral("data/Tessaron/Matl.mdb")));
    m.open();
    // Without MissingInOtherTable the right file counts as old, and openRight refuses it with the
    // "Select more current version" prompt.
    m.execute(QStringLiteral("ALTER TABLE \"Branches\" DROP COLUMN \"MissingInOtherTable\""));
    m.close();
    TfrmBranchUpdate w(context);
    EXPECT_FALSE(w.openRight());
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("Select more current version")));
}

} // namespace
