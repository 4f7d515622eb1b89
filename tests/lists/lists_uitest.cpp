/*
 * GUI tests for three list windows, each run on a Dataset opened over a copied or freshly built
 * SQLite file. Each test opens a connection, sets the Dataset's statement, opens it and builds the
 * form on it. It then drives the form through model setData, popup actions or key presses sent to
 * the grid, and checks the result with scalar queries on the same connection. A ScriptedPrompt
 * kept in scope records the texts and captions of any prompts and gives the answers a test sets
 * with answer().
 */
#include "ListsTestSupport.h"
#include "data/AccountLookup.h"
#include "data/ModDB.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "lists/ui/ListGrid.h"
#include "lists/ui/TfrmAccounts.h"
#include "lists/ui/TfrmHoliday.h"
#include "lists/ui/TfrmUsers.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Sends only a key press, with no release and no modifiers, straight to the widget and
// synchronously, so the handler has run before the test checks anything. Only Qt::Key_Plus carries
// event text ("+"); every other key is sent with empty text.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                    key == Qt::Key_Plus ? QStringLiteral("+") : QString());
    QApplication::sendEvent(w, &press);
}

} // namespace

// The users grid is read-only apart from the Force Off check column (index 6). Ticking it writes
// to the database at once, and Remove deletes the current row without a prompt.
TEST(TfrmUsers, RemovesAnEntryWithoutAskingAndStoresForceOff)
{
    const auto quotes = test::ScratchDatabase::sqliteCopy();
    const auto c = quotes->connect();
    // All three rows get the same Ident text, so the grid starts with data rows 0 to 2.
    for (const char* name : {"Ann", "Bob", "Cy"})
        c->execute(QStringLiteral(
                       "INSERT INTO \"Users\" (\"UserName\", \"Ident\") VALUES (?, '1.0.0.0   /opt/jov')"),
                   {QLatin1String(name)});
    Dataset users(c.get());
    users.setStatement(TModDB::usersStatement());
    users.open();
    test::ScriptedPrompt prompt;

    TfrmUsers form(users);
    EXPECT_EQ(
        form.lblInfo->text(),
        QStringLiteral("Users that are probably using this database at this time (including yourself)"));
    // The caption order fixes the column indexes used below, so Force Off is column 6.
    const QStringList captions{"User Name", "Phone",   "Email",    "Location",
                               "Logged In", "Version", "Force Off"};
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(form.model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
    EXPECT_FALSE(form.model()->flags(form.model()->index(0, 0)) & Qt::ItemIsEditable);

    // Force Off is written when ticked, and does nothing else.
    const QModelIndex forceOff = form.model()->index(0, 6);
    // Row 0 is expected to be the first user inserted, whose ForceOff column becomes 1 right after
    // setData and before any other action.
    EXPECT_TRUE(form.model()->setData(forceOff, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(
        c->scalar(QStringLiteral("SELECT \"ForceOff\" FROM \"Users\" WHERE \"UserName\" = 'Ann'")).toInt(),
        1);

    // Row 1 is expected to be the second user inserted. Removing it leaves 2 rows both in the
    // table and in the model, with nothing shown by the prompt.
    form.grdUsers->setCurrentDataRow(1);
    form.mnuPopUpRemove->trigger();
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Users\"")).toInt(), 2);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = 'Bob'")).toInt(),
              0);
    EXPECT_EQ(form.model()->rowCount(), 2);
}

// The fixture builds Accounts.mdb from an SQL script in a temporary folder and adds two accounts.
// It opens the lookup Dataset and fills the Context with the connection, the Dataset and the
// folder. Declaration order matters: accounts is built with &connection and is destroyed before
// it, and connection goes before dir is removed.
class AccountsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Accounts.mdb"));
        test::makeSqliteFile(QStringLiteral("Accounts.sql"), path);
        connection.setInfo(ConnectionInfo::sqliteFile(path));
        connection.open();
        // The second argument is the value the delete prompt later quotes and the CustomerID it
        // matches (600 for the second account).
        addAccount(connection, "0012", 500, 1, "Acme", "A");
        addAccount(connection, "0053", 600, 2, "Beacon", "B");
        accounts.setStatement(AccountLookup::statement());
        accounts.open();
        // The folder is passed with a trailing '/' so that a file name can be appended to it
        // directly.
        context = {&connection, &accounts, dir.path() + '/', {}};
    }

    QTemporaryDir dir;
    Connection connection;
    Dataset accounts{&connection};
    TfrmAccounts::Context context;
    test::ScriptedPrompt prompt;
};

TEST_F(AccountsWindowTest, SelectionModeIsReadOnlyAndEnterPicksTheRow)
{
    TfrmAccounts form(context, TfrmAccounts::Mode::Selection);
    EXPECT_EQ(form.lblInfo->text(),
              QStringLiteral("Double click or press Enter to select replacement in Quote"));
    EXPECT_FALSE(form.btnImport->isVisibleTo(&form));
    EXPECT_FALSE(form.mnuPopUpAddAccount->isVisible());
    EXPECT_FALSE(form.model()->flags(form.model()->index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_EQ(form.width(), TfrmAccounts::kWidth);
    // Enter on the grid picks the current row. The test accepts either a pending result or an
    // already accepted dialog.
    form.setCurrentRow(1);
    pressKey(form.grdAccounts, Qt::Key_Return);
    EXPECT_EQ(form.selectedRow(), 1);
    EXPECT_TRUE(form.hasPendingResult() || form.result() == QDialog::Accepted);
}

TEST_F(AccountsWindowTest, EditModeAddsWithPlusAndDeletesAfterAsking)
{
    TfrmAccounts form(context, TfrmAccounts::Mode::Edit);
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("Assigned Accounts"));
    EXPECT_TRUE(form.btnImport->isVisibleTo(&form));
    // Plus adds a record (2 becomes 3) and moves to it. The new empty row sorts first, so it is
    // data row 0.
    pressKey(form.grdAccounts, Qt::Key_Plus);
    EXPECT_EQ(accounts.recordCount(), 3);
    EXPECT_EQ(form.grdAccounts->currentDataRow(), 0); // the empty row sorts first

    // A typed warehouse is padded as the import pads it.
    EXPECT_TRUE(form.model()->setData(form.model()->index(0, 0), QStringLiteral("7")));
    EXPECT_EQ(
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Accounts\" WHERE \"Warehouse\" = '0007'"))
            .toInt(),
        1);

    // With the new row at 0, data row 2 is the account quoted as "600". Answering No leaves all 3
    // records and records exactly one prompt text, and only the second call, answered Yes, deletes
    // the row.
    form.grdAccounts->setCurrentDataRow(2);
    prompt.answer(Answer::No);
    form.mnuPopUpDeleteClick();
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(prompt.texts().front(),
              QStringLiteral("Are you sure you want to remove Account: \"600\" from the table?"));
    EXPECT_EQ(accounts.recordCount(), 3);
    prompt.answer(Answer::Yes);
    form.mnuPopUpDeleteClick();
    EXPECT_EQ(
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Accounts\" WHERE \"CustomerID\" = 600"))
            .toInt(),
        0);
}

// The holiday form reports changed() only after an edit. A row added with Plus appears at model
// row 0 with its column 2 checked.
TEST(TfrmHoliday, ANewDayIsTickedAndTheChangeIsReported)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Holidays.mdb"));
    test::makeSqliteFile(QStringLiteral("Holidays.sql"), path);
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(path));
    c.open();
    Dataset holidays(&c);
    holidays.setStatement(QStringLiteral("SELECT * FROM \"Holidays\" ORDER BY \"HolidayDate\""));
    holidays.open();
    const int before = holidays.recordCount();
    test::ScriptedPrompt prompt;
    TfrmHoliday form(holidays);
    EXPECT_FALSE(form.changed());
    pressKey(form.grdHolidays, Qt::Key_Plus);
    EXPECT_TRUE(form.changed());
    EXPECT_EQ(holidays.recordCount(), before + 1);
    EXPECT_EQ(form.model()->data(form.model()->index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}
