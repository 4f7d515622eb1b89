/*
 * Drives the locations window through its slots and grid signals against a scratch copy of the
 * locations database, then checks what was stored and which prompts appeared. SetUp rebuilds the
 * Branches table with three known rows before each test, and open() fills the context, builds the
 * window and shows it. The helpers find a row by warehouse code, build a model index from a field
 * name and read a stored value back with SQL on the same connection the window uses. The Branches
 * subclass answers the file and colour dialogs and ScriptedPrompt answers and records message
 * boxes. settle() follows each action that posts events, so queued work such as offering the
 * browser has run before the checks.
 */
#include "locations/ui/TfrmBranches.h"

#include "base/AccessCode.h"
#include "base/Clock.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "locations/BranchesList.h"
#include "locations/ui/BranchesGrid.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using jov::AdminLevels;
using jov::Answer;
using jov::TfrmBranches;
using jov::test::ScriptedPrompt;

namespace {

// The window with its file and colour dialogs answered by the test.
class Branches : public TfrmBranches
{
public:
    using TfrmBranches::TfrmBranches;

    // Returned by chooseFile; the tests that leave it empty treat that as a cancelled browser.
    QString fileAnswer;
    // Collects the start folder of each browser the window opens, so a test can count the openings
    // and check where each one began.
    QStringList fileStarts;
    // Returned by chooseColor; left empty, the window gets no colour back.
    std::optional<QColor> colourAnswer;

protected:
    // Only the start folder is recorded; the other two arguments are ignored.
    QString chooseFile(const QString& start, const QString&, const QString&) override
    {
        fileStarts << start;
        return fileAnswer;
    }
    std::optional<QColor> chooseColor(const QColor&) override { return colourAnswer; }
};

// The native separator as a string, used to build paths in the form the window stores them.
QString sep()
{
    return QString(QDir::separator());
}

// Locations.mdb with three locations: 0053 is selected and its quote file exists, 0101 has
// no folder yet, 0207 is a satellite.
class BranchesWindowTest : public ::testing::Test
{
protected:
    // Copies the template database, empties Branches, copies JOV.mdb into dataFolder so that
    // 0053's folder holds a quote file, then inserts the three rows with SortOrder 1, 2 and 3.
    void SetUp() override
    {
        // A temporary folder that failed to be created would make every path below meaningless, so
        // the test stops here.
        ASSERT_TRUE(programFolder.isValid() && dataFolder.isValid());
        scratch = jov::test::ScratchDatabase::sqliteCopy(QStringLiteral("LocationsInit.mdb"),
                                                         QStringLiteral("Locations.mdb"));
        auto setup = scratch->connect();
        // Removes any rows the template brings, so each test sees exactly the three rows inserted
        // below.
        setup->execute(QStringLiteral("DELETE FROM \"Branches\""));
        jov::test::copyInstallationFile(QStringLiteral("JovInit.mdb"),
                                        dataFolder.filePath(QStringLiteral("JOV.mdb")));
        const QString insert = QStringLiteral(
            "INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"Folder\", \"Selected\", \"SortOrder\", "
            "\"Satellite\", \"Passcode\") VALUES (?, ?, ?, ?, ?, ?, ?)");
        // Only 0053 is selected; its folder ends with a separator, which is the form the window
        // writes folders in.
        setup->execute(insert, {"0053", "Harlow Creek", dataFolder.path() + sep(), true, 1, false, "K7Q2"});
        setup->execute(insert, {"0101", "Brackenridge", "", false, 2, false, ""});
        setup->execute(insert, {"0207", "Millbrook Yard", "", false, 3, true, ""});
    }

    // The default levels grant nothing extra; the tests that need admin columns pass their own.
    // access is handed over by address so a test can see the window grant database access.
    void open(AdminLevels levels = {})
    {
        context.locations = &connection;
        context.locationsFolder = scratch->folder();
        context.programFolder = programFolder.path();
        context.levels = levels;
        context.databaseAccess = &access;
        context.install = jov::InstallSettings::defaults();
        window = std::make_unique<Branches>(context);
        // A window whose rows did not open would fail every later check, so the test stops here.
        ASSERT_TRUE(window->openRows());
        window->show();
        settle();
    }

    // Runs a fixed six rounds because handling one posted event can post others; sendPostedEvents
    // delivers deferred events and processEvents handles the rest.
    static void settle()
    {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Walks every model column and keeps the header text of those the grid does not hide, in model
    // order, which is the form the column tests compare.
    QStringList visibleCaptions() const
    {
        QStringList out;
        auto* m = window->model();
        for (int i = 0; i < m->columnCount(); ++i) {
            if (!window->grid()->isColumnHidden(i))
                out << m->headerData(i, Qt::Horizontal).toString();
        }
        return out;
    }

    // Searches the window's dataset rather than the model and returns -1 when no row holds the
    // code; cell() uses the dataset row directly as the model row.
    int row(const QString& code) const
    {
        auto& rows = window->list().rows();
        const int f = rows.fieldIndex(QStringLiteral("Warehouse"));
        for (int r = 0; r < rows.recordCount(); ++r) {
            if (rows.text(r, f) == code)
                return r;
        }
        return -1;
    }

    QModelIndex cell(const QString& code, const char* field) const
    {
        // columnOf maps a field name to its model column, so tests never depend on column
        // positions.
        return window->model()->index(row(code), window->model()->columnOf(QLatin1String(field)));
    }

    QVariant stored(const QString& code, const char* field) const
    {
        // Queries the table rather than the model, so the check sees what was actually written; a
        // missing row gives an invalid QVariant, which the delete test relies on.
        return connection.scalar(QStringLiteral("SELECT \"%1\" FROM \"Branches\" WHERE \"Warehouse\" = ?")
                                     .arg(QLatin1String(field)),
                                 {code});
    }

    // Opens the file browser on a row as a press on its folder cell does.
    void pressFolder(const QString& code)
    {
        const QModelIndex index = cell(code, "Folder");
        // The current index is set first, so the window works on this row when it reacts to the
        // pressed signal.
        window->grid()->setCurrentIndex(index);
        Q_EMIT window->grid()->pressed(index);
        settle();
    }

    // Declared before window so the prompt outlives it: members are destroyed in reverse order of
    // declaration.
    ScriptedPrompt prompt;
    QTemporaryDir programFolder;
    QTemporaryDir dataFolder;
    std::unique_ptr<jov::test::ScratchDatabase> scratch;
    // mutable so that the const helper stored() can run queries on it.
    mutable jov::Connection connection{QStringLiteral("aconBranches")};
    // The window sets this through context.databaseAccess once a valid access code has been
    // entered.
    bool access = false;
    TfrmBranches::Context context;
    std::unique_ptr<Branches> window;
};

} // namespace

// Checks three column sets: the default grid, the grid after ticking details, and the grid opened
// with AdminLevels(false, false, true, false), which adds the SQL columns and hides the view-all
// button.
TEST_F(BranchesWindowTest, ColumnsFollowDetailsAndDatabaseAccess)
{
    open();
    EXPECT_EQ(visibleCaptions(),
              QStringList({"Select", "Whse", "Name", "Folder (and file)", "Color", "SqlSvr"}));
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("btnViewAllSQL"))->isVisibleTo(window.get()));

    window->findChild<QCheckBox*>(QStringLiteral("chkDetails"))->click();
    EXPECT_EQ(visibleCaptions(),
              QStringList({"Select", "Whse", "Name", "Address 1", "Address 2", "Phone", "Fax", "Sat"}));

    // The first window is destroyed before the second one opens, so only one window works on the
    // connection.
    window.reset();
    open(AdminLevels(false, false, true, false));
    EXPECT_EQ(visibleCaptions(),
              QStringList({"Select", "Whse", "Name", "Folder (and file)", "Color", "SqlSvr", "SQLServer",
                           "SQL Database", "SQL User", "SQL Password", "Passcode"}));
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("btnViewAllSQL"))->isVisibleTo(window.get()));
    window->findChild<QCheckBox*>(QStringLiteral("chkDetails"))->click();
    // With details on, Passcode stays visible while the server columns are hidden.
    EXPECT_TRUE(visibleCaptions().contains("Passcode"));
    EXPECT_FALSE(visibleCaptions().contains("SQLServer"));
}

TEST_F(BranchesWindowTest, TheDaysAccessCodeRevealsTheServerColumns)
{
    // Pins the clock, so the code computed here for the same date is the one the window treats as
    // today's and the code for the day before is stale.
    jov::FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    open();
    const QString today = jov::AccessCode(context.install.accessCodeKey).forDate(QDate(2026, 3, 9));
    const QString yesterday = jov::AccessCode(context.install.accessCodeKey).forDate(QDate(2026, 3, 8));
    const QString address = context.install.sysAdminAddress;
    auto* button = window->findChild<QPushButton*>(QStringLiteral("btnViewAllSQL"));

    // A stale code brings the entry prompt and then the "Incorrect Answer" prompt, two in all, and
    // grants nothing.
    prompt.reply(yesterday);
    button->click();
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[0].caption, "Enter Database Access code");
    EXPECT_EQ(prompt.shown()[0].text,
              "Contact a JOV System Admin:\r\n" + address + "\r\nfor a Database Access code");
    EXPECT_EQ(prompt.shown()[1].caption, "Incorrect Answer");
    EXPECT_EQ(prompt.shown()[1].text, "Invalid code, contact a System Admin:\r\n" + address +
                                          "\r\n\r\nAlso check your computer's Date setting");
    EXPECT_FALSE(access);
    EXPECT_FALSE(visibleCaptions().contains("Passcode"));

    // The current code sets access, reveals the server and passcode columns and hides the button.
    prompt.reply(today);
    button->click();
    EXPECT_TRUE(access);
    EXPECT_TRUE(visibleCaptions().contains("SQL Password"));
    EXPECT_TRUE(visibleCaptions().contains("Passcode"));
    EXPECT_FALSE(button->isVisibleTo(window.get()));
    // The passcode is shown, never edited.
    EXPECT_FALSE(window->model()->flags(cell("0053", "Passcode")) & Qt::ItemIsEditable);
}

// 0101 has no folder, so ticking it must not stick: the window unticks it, explains why, opens the
// browser at the program folder and, with the browser cancelled, asks whether to omit the
// location.
TEST_F(BranchesWindowTest, TickingAnEmptyLocationUnticksItAndOffersTheBrowser)
{
    open();
    ASSERT_TRUE(window->model()->setData(cell("0101", "Selected"), Qt::Checked, Qt::CheckStateRole));
    settle();

    ASSERT_GE(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[0].caption, "Location is empty");
    EXPECT_EQ(
        prompt.shown()[0].text,
        "The Location can not be empty for the selected location.\r\n\"Select\" value has been un-checked.");
    EXPECT_EQ(window->fileStarts, QStringList({programFolder.path() + sep()}));
    EXPECT_EQ(prompt.shown()[1].caption, "Omit Location?"); // the browser was cancelled
    EXPECT_FALSE(stored("0101", "Selected").toBool());
    // 0053 is no longer selected, which shows the tick cleared the other rows before the empty
    // folder was checked.
    EXPECT_FALSE(stored("0053", "Selected").toBool()); // the tick cleared the other rows first
    EXPECT_EQ(prompt.shown().size(), 2u);

    // Accepting with no selected row reports an empty warehouse.
    window->done(QDialog::Accepted);
    EXPECT_EQ(window->selectedWarehouse(), "");
}

// Two cases: a picked file named JOV.mdb stores only its folder, while any other file name is
// stored with the folder; either way 0101 becomes the only selected row and no prompt appears.
TEST_F(BranchesWindowTest, APickedFileSetsTheFolderAndSelectsTheLocation)
{
    struct Case
    {
        const char* file;
        bool folderOnly;
    };
    for (const Case& c : {Case{"JOV.mdb", true}, Case{"Other.mdb", false}}) {
        QTemporaryDir target;
        const QString picked = target.filePath(QLatin1String(c.file));
        jov::test::copyInstallationFile(QStringLiteral("JovInit.mdb"), picked);
        // Restores the table before each case: the comparison marks only 0053 as selected, and
        // 0101 again has no folder.
        auto reset = scratch->connect();
        reset->execute(QStringLiteral("UPDATE \"Branches\" SET \"Selected\" = (\"Warehouse\" = ?)"),
                       {"0053"});
        reset->execute(QStringLiteral("UPDATE \"Branches\" SET \"Folder\" = ? WHERE \"Warehouse\" = ?"),
                       {"", "0101"});
        prompt.clear();
        open();
        window->fileAnswer = picked;
        pressFolder("0101");
        // The expected folder uses native separators and ends with one, the form the window
        // writes.
        const QString folder = QDir::toNativeSeparators(target.path()) + sep();
        EXPECT_EQ(stored("0101", "Folder").toString(), c.folderOnly ? folder : folder + QLatin1String(c.file))
            << c.file;
        EXPECT_TRUE(stored("0101", "Selected").toBool());
        EXPECT_FALSE(stored("0053", "Selected").toBool());
        EXPECT_TRUE(prompt.shown().empty()) << qPrintable(prompt.texts().join(" | "));
        window->done(QDialog::Accepted);
        EXPECT_EQ(window->selectedWarehouse(), "0101");
        // The window goes before the next case opens a new one; target is removed at the end of
        // each pass.
        window.reset();
    }
}

// The picked file holds 4096 'x' bytes and no database; the window refuses it with one "Security
// Problem" prompt and leaves 0101 without a folder and unselected.
TEST_F(BranchesWindowTest, AFileThatCannotBeWrittenIsRefused)
{
    open();
    const QString picked = dataFolder.filePath(QStringLiteral("Notes.mdb"));
    QFile f(picked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    window->fileAnswer = picked;
    pressFolder("0101");
    EXPECT_EQ(prompt.captions(), QStringList({"Security Problem"}));
    EXPECT_EQ(stored("0101", "Folder").toString(), "");
    EXPECT_FALSE(stored("0101", "Selected").toBool());
}

// With AdminLevels(false, true, false, false) warehouse codes are editable; "12" is stored padded
// to "0012" and "abc" as "ABC", and stored() finds the row by its new code each time.
TEST_F(BranchesWindowTest, TypedValuesAreNormalised)
{
    open(AdminLevels(false, true, false, false));
    auto* m = window->model();
    EXPECT_TRUE(m->setData(cell("0101", "Warehouse"), QStringLiteral("12")));
    EXPECT_EQ(stored("0012", "Name").toString(), "Brackenridge");
    EXPECT_TRUE(m->setData(cell("0012", "Warehouse"), QStringLiteral("abc")));
    EXPECT_EQ(stored("ABC", "Name").toString(), "Brackenridge");

    // A folder without a file name gets a separator; its missing quote file is reported and
    // the browser offered.
    const QString typed = dataFolder.filePath(QStringLiteral("Elsewhere"));
    // The typed folder has no trailing separator and holds no JOV.mdb, so it is stored with a
    // separator, the missing file is reported and the browser opens once.
    EXPECT_TRUE(m->setData(cell("ABC", "Folder"), typed));
    settle();
    const QString folder = QDir::toNativeSeparators(typed) + sep();
    EXPECT_EQ(stored("ABC", "Folder").toString(), folder);
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_EQ(prompt.shown()[0].caption, "File not found");
    EXPECT_EQ(prompt.shown()[0].text, "Could not find file for JOV data:\r\n" + folder + "JOV.mdb");
    EXPECT_EQ(window->fileStarts.size(), 1);

    // The colour is taken on the clicked signal; red 255 is stored as 0x0000FF, with red in the
    // low byte.
    window->colourAnswer = QColor(255, 0, 0);
    Q_EMIT window->grid()->clicked(cell("ABC", "MainColor"));
    EXPECT_EQ(stored("ABC", "MainColor").toInt(), 0x0000FF); // red in the low byte

    // Reopened with default levels, existing rows keep their warehouse code and name read-only
    // while the folder stays editable.
    window.reset();
    open();
    EXPECT_FALSE(window->model()->flags(cell("0053", "Warehouse")) & Qt::ItemIsEditable);
    EXPECT_FALSE(window->model()->setData(cell("0053", "Name"), QStringLiteral("Renamed")));
    EXPECT_TRUE(window->model()->flags(cell("0053", "Folder")) & Qt::ItemIsEditable);
}

// After a Yes to the one confirmation, 0053 is gone, the rows after it close the gap by
// renumbering from 1, and the dataset's current row moves on to 0101.
TEST_F(BranchesWindowTest, DeleteAsksAndLeavesNoGap)
{
    open();
    window->grid()->setCurrentIndex(cell("0053", "Name"));
    prompt.answer(Answer::Yes);
    window->popupMenu()->findChild<QAction*>(QStringLiteral("mnuPopUpDelete"))->trigger();
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].caption, "Confirmation");
    EXPECT_EQ(prompt.shown()[0].text,
              "Are you sure you want to remove: \"0053: Harlow Creek\" from the table?");
    EXPECT_FALSE(stored("0053", "ID").isValid());
    EXPECT_EQ(stored("0101", "SortOrder").toInt(), 1);
    EXPECT_EQ(stored("0207", "SortOrder").toInt(), 2);
    EXPECT_EQ(window->list().rows().value(QStringLiteral("Warehouse")).toString(), "0101");
}

TEST_F(BranchesWindowTest, InsertAndDragKeepTheOrderOverHiddenSatellites)
{
    open();
    // Hiding satellites leaves two grid rows, while 0207 keeps its place in the order.
    window->findChild<QCheckBox*>(QStringLiteral("chkIncludeSatellites"))->click();
    ASSERT_EQ(window->model()->rowCount(), 2);
    window->grid()->setCurrentIndex(cell("0053", "Name"));
    // Inserting after 0053 gives the new row SortOrder 2 and shifts every later row by one, the
    // hidden 0207 included.
    window->popupMenu()->findChild<QAction*>(QStringLiteral("mnuPopUpInsertAfter"))->trigger();
    EXPECT_EQ(window->grid()->currentIndex().row(), 1); // on the new row, right after 0053
    EXPECT_EQ(stored("0101", "SortOrder").toInt(), 3);
    EXPECT_EQ(stored("0207", "SortOrder").toInt(), 4);

    // Dropping 0101 onto 0053's row swaps their orders to 1 and 2 and moves the current row to the
    // top, while 0207 keeps 4.
    Q_EMIT window->grid()->rowDropped(row("0101"), row("0053"));
    EXPECT_EQ(stored("0101", "SortOrder").toInt(), 1);
    EXPECT_EQ(stored("0053", "SortOrder").toInt(), 2);
    EXPECT_EQ(stored("0207", "SortOrder").toInt(), 4);
    EXPECT_EQ(window->grid()->currentIndex().row(), 0);
}

// A locations folder that does not exist makes openRows fail with one "FILE UNAVAILABLE" prompt
// naming Locations.mdb in that folder.
TEST_F(BranchesWindowTest, AListThatCannotBeOpenedIsReported)
{
    context.locations = &connection;
    context.locationsFolder = dataFolder.filePath(QStringLiteral("gone"));
    context.programFolder = programFolder.path();
    Branches w(context);
    EXPECT_FALSE(w.openRows());
    EXPECT_EQ(prompt.captions(), QStringList({"FILE UNAVAILABLE"}));
    EXPECT_EQ(prompt.texts().value(0), "The file " + QDir::toNativeSeparators(context.locationsFolder) +
                                           sep() + "Locations.mdb can not be accessed.");
}
