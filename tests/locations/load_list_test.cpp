// Opening the locations list and reference files, the passcode of server locations, the
// location buttons and the title.
#include "load_fixture.h"
#include "locations/LocationButtons.h"
#include "locations/LocationPasscode.h"
#include "locations/LocationTitle.h"
#include "support/InjectedFailures.h"
#include "support/ScriptedPrompt.h"

#include <QFile>

using namespace jov;
using namespace jov::test;

namespace {

// Holds only prompts and the log. Each test builds its own Program, because several need their
// settings changed before open.
class LocationsList : public ::testing::Test
{
protected:
    ScriptedPrompt prompts;
    MessageLog log;
};

TEST_F(LocationsList, OpensAndMakesTheListWhereItIsMissing)
{
    Program p;
    QTemporaryDir elsewhere;
    const QString folder = QDir(elsewhere.path()).absolutePath() + "/";
    // Points the list at an empty folder that has no Locations.mdb yet.
    p.settings->set(Key::LocationsFolderPath, folder);
    ASSERT_TRUE(p.open());
    // Both the program folder and the set folder end up with a Locations.mdb, and the branches
    // connection uses the one in the set folder.
    EXPECT_TRUE(QFile::exists(p.folder + "Locations.mdb"));
    EXPECT_TRUE(QFile::exists(folder + "Locations.mdb"));
    EXPECT_EQ(p.db->aconBranches.info().filePath, folder + "Locations.mdb");
    EXPECT_EQ(p.db->adminVersion, 1);
    EXPECT_TRUE(p.db->adsHolidays.isOpen());
    EXPECT_TRUE(p.db->adsAccounts.isOpen());
    EXPECT_TRUE(prompts.shown().empty());
    // Nothing half-written is left beside the copies.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Locations.mdb"});
}

TEST_F(LocationsList, TheNationalAccountsOldCodeIsRenamed)
{
    Program p;
    ASSERT_TRUE(p.open());
    // These rows are added after the first open; the second open reads them and renames the CONT
    // row.
    p.addLocation(Program::place("CONT", "Old", "X"));
    p.addLocation(Program::place("0101", "North", "N"));
    ASSERT_TRUE(p.open());
    // Two rows are counted: CONT, now NNA, and 0101.
    EXPECT_EQ(p.db->branchCount, 2);
    ASSERT_TRUE(p.db->adsBranches.locate("Warehouse", QVariant("NNA")));
    EXPECT_EQ(p.db->adsBranches.value("Name").toString(), "North National Account");
    EXPECT_EQ(p.db->adsBranches.value("VeltraneAccountName").toString(), "NNA");
}

TEST_F(LocationsList, MissingFilesEndTheStartWithTheirMessage)
{
    struct Case
    {
        QString remove;
        QString caption;
        QString text; // start of the text
    };
    // Each case removes one installation file before open, and only the start of the message text
    // is compared.
    const Case cases[] = {
        {"LocationsInit.mdb", "File not available", "Unable to find file:\r\n"},
        {"Holidays.mdb", "File not found",
         "File Holidays.mdb is missing.\r\nPlease re-install the application"},
        {"Accounts.mdb", "File not found",
         "File Accounts.mdb is missing.\r\nPlease re-install the application"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove.toStdString());
        Program p;
        // The file is removed after the constructor copied it, so open is the first to find it
        // missing.
        ASSERT_TRUE(QFile::remove(p.folder + c.remove));
        prompts.clear();
        EXPECT_FALSE(p.open());
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.captions()[0], c.caption);
        EXPECT_TRUE(prompts.texts()[0].startsWith(c.text)) << prompts.texts()[0].toStdString();
    }
}

TEST_F(LocationsList, UnreadableFilesAreToldAsSuch)
{
    Program p;
    QFile f(p.folder + "Accounts.mdb");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 2048 bytes of x overwrite Accounts.mdb, so the file exists but cannot be opened as a
    // database.
    f.write(QByteArray(2048, 'x'));
    f.close();
    EXPECT_FALSE(p.open());
    EXPECT_EQ(prompts.captions(), QStringList{"Problem opening file"});
    EXPECT_TRUE(prompts.texts()[0].startsWith("The file " + p.folder + "Accounts.mdb could not be opened."));

    Program q;
    QTemporaryDir readOnly;
    const QString folder = QDir(readOnly.path()).absolutePath() + "/";
    q.settings->set(Key::LocationsFolderPath, folder);
    prompts.clear();
    InjectedFailures injected;
    // Creating the list file in the set folder is made to fail.
    injected.fail(FileAccess::Op::Create, folder + "Locations.mdb");
    EXPECT_FALSE(q.open());
    EXPECT_EQ(prompts.captions(), QStringList{"Problem creating " + folder + "Locations.mdb"});
    // The failed create leaves no file behind.
    EXPECT_FALSE(QFile::exists(folder + "Locations.mdb"));
}

// Server locations may carry a passcode; it is checked before anything connects.
TEST_F(LocationsList, PasscodeIsAskedOnceAndNeverOfASysAdmin)
{
    Program p;
    // A server row with every server value filled in, so only the passcode decides the result.
    LocationRow row;
    row.code = "0707";
    row.sqlServer = true;
    row.server = "db.example";
    row.database = "JOV";
    row.user = "JOVUser";
    row.password = "pw";
    row.passcode = "Tulip";

    // Cancelled, then wrong, then right (in another letter case).
    prompts.reply(std::nullopt);
    // nullopt plays a cancelled prompt. Cancelling closes the passcode progress and asks for the
    // location buttons, while a wrong passcode closes it and opens the database selection.
    EXPECT_FALSE(LocationPasscode::check(*p.db, row));
    EXPECT_EQ(log.take(), (QList<int>{msg::CloseProgressPasscode, msg::LocationButtons}));

    prompts.reply(QStringLiteral("rose"));
    EXPECT_FALSE(LocationPasscode::check(*p.db, row));
    EXPECT_EQ(prompts.captions().last(), "INVALID");
    EXPECT_EQ(prompts.texts().last(), "Passcode of rose for warehouse 0707 is incorrect.\r\nContact: "
                                      "passcodes@example.com for SQL passcode.");
    EXPECT_EQ(log.take(), (QList<int>{msg::CloseProgressPasscode, msg::DatabaseSelection}));

    // The list holds Tulip and TULIP passes, so letter case is not compared.
    prompts.reply(QStringLiteral("TULIP"));
    EXPECT_TRUE(LocationPasscode::check(*p.db, row));
    EXPECT_TRUE(log.take().isEmpty());

    // Remembered on this computer (as a hash, never in clear): not asked again.
    prompts.clear();
    // restart reads JOV.ini again, so this pass comes from what the check stored there, not from
    // memory.
    p.restart();
    EXPECT_TRUE(LocationPasscode::check(*p.db, row));
    EXPECT_TRUE(prompts.shown().empty());
    QFile ini(p.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Lowercasing the whole file catches the passcode in any letter case.
    EXPECT_FALSE(ini.readAll().toLower().contains("tulip"));

    // A new passcode in the list is asked for again; a SysAdmin is never asked.
    row.passcode = "Daisy";
    // The stored pass belongs to the old passcode, so Daisy is asked for once and refused.
    EXPECT_FALSE(LocationPasscode::check(*p.db, row));
    EXPECT_EQ(prompts.shown().size(), 1u);
    p.sysAdmin = true;
    prompts.clear();
    EXPECT_TRUE(LocationPasscode::check(*p.db, row));
    EXPECT_TRUE(prompts.shown().empty());

    // Incomplete server values stop even a SysAdmin.
    log.take();
    // An empty password leaves the server values incomplete. The log was emptied just before, so
    // only this refusal's message is compared.
    row.password.clear();
    EXPECT_FALSE(LocationPasscode::check(*p.db, row));
    EXPECT_EQ(prompts.captions(), QStringList{"Please complete parameters"});
    EXPECT_EQ(log.take(), QList<int>{msg::DatabaseSelection});
}

TEST_F(LocationsList, ButtonsOnlyForTwoOrMoreLocationsWithAPlace)
{
    Program p;
    ASSERT_TRUE(p.open());
    p.addLocation(Program::place("0101", "North", "N", "/data/north/"));
    p.addLocation(Program::place("0202", "South", "S"));
    // Only 0101 has a folder and 0202 has neither a folder nor a server, so fewer than two
    // locations have a place and no buttons are made.
    EXPECT_TRUE(
        LocationButtons::layout(LocationButtons::read(p.db->aconBranches), "0101", 1000).buttons.isEmpty());

    Program::Location server = Program::place("0303", "East", "E");
    server.server = true;
    // A server row counts as having a place, so 0101 and 0303 get buttons while 0202 still gets
    // none.
    p.addLocation(server);
    const auto layout = LocationButtons::layout(LocationButtons::read(p.db->aconBranches), "0303", 1000);
    ASSERT_EQ(layout.buttons.size(), 2);
    EXPECT_EQ(layout.buttons[0].name, "btnShop0101");
    EXPECT_EQ(layout.buttons[0].colour, LocationButtons::kNormal);
    // 0303 is both the current code and a server row.
    EXPECT_EQ(layout.buttons[1].colour, LocationButtons::kCurrentServer);
}

TEST(LocationButtonsLayout, RowsWrapAtTheRightEdgeAndPushTheGrid)
{
    QList<LocationButtons::Location> six;
    // Makes codes 0000 to 0005, zero-padded to four digits; only the last is a server row.
    for (int i = 0; i < 6; ++i)
        six.append({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), i == 5});
    // 31 + 38 * 2 + 32 = 139: the third button still fits at 139, not at 138.
    const auto wide = LocationButtons::layout(six, "0000", 139);
    // At 139 a row holds three buttons, 32 wide at x 31, 69 and 107, so six buttons make two rows.
    EXPECT_EQ(wide.rows, 2);
    EXPECT_EQ(wide.gridShift, 0);
    EXPECT_EQ(wide.buttons[2].rect, QRect(107, 0, 32, 20));
    // The fourth button starts the second row back at x 31, 22 below the first.
    EXPECT_EQ(wide.buttons[3].rect, QRect(31, 22, 32, 20));
    EXPECT_EQ(wide.buttons[0].colour, LocationButtons::kCurrent);
    EXPECT_EQ(wide.buttons[5].colour, LocationButtons::kServer);

    // At 138 the third button no longer fits, so each row holds two and six buttons make three
    // rows. The third row pushes the grid down 22. An empty current code marks no button as
    // current.
    const auto narrow = LocationButtons::layout(six, "", 138);
    EXPECT_EQ(narrow.rows, 3);
    EXPECT_EQ(narrow.gridShift, 22);
}

TEST(LocationTitleText, NameCodeAndRegion)
{
    // The name and code are followed by two spaces and the region.
    EXPECT_EQ(LocationTitle::title("Dallas", "0101", "SW"), "Corvanth Fire - Dallas 0101  Region: SW");
    // With an empty name and region, only the code follows the prefix.
    EXPECT_EQ(LocationTitle::title("", "0101", ""), "Corvanth Fire - 0101");
    // For ariba and ENGN the code is left out of the title.
    EXPECT_EQ(LocationTitle::title("Ariba Quotes", "ariba", "NA"),
              "Corvanth Fire - Ariba Quotes   Region: NA");
    EXPECT_EQ(LocationTitle::title("Engineering", "ENGN", ""), "Corvanth Fire - Engineering ");
}

TEST_F(LocationsList, PickListPadsCodesAndPreselectsTheCurrentOne)
{
    Program p;
    ASSERT_TRUE(p.open());
    p.addLocation(Program::place("53", "Tulsa"));
    p.addLocation(Program::place("ARIBA", "Ariba"));
    auto list = LocationTitle::pickList(p.db->adsBranches, "ariba");
    // Codes are cut or padded to four characters, followed by " : " and the name, after the
    // leading All.
    EXPECT_EQ(list.items, (QStringList{"All", "53   : Tulsa", "ARIB : Ariba"}));
    // The current code ariba matches ARIBA whatever the case, so item 2 is preselected.
    EXPECT_EQ(list.current, 2);
    // An unknown code selects item 0, All.
    EXPECT_EQ(LocationTitle::pickList(p.db->adsBranches, "9999").current, 0);
}

} // namespace
