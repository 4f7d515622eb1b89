// Loading a location from its quote file (SQLite) or its server database (PostgreSQL).
#include "data/LocationCache.h"
#include "data/QuoteLoader.h"
#include "load_fixture.h"
#include "locations/LocationSelection.h"
#include "support/ScriptedPrompt.h"

#include <QFile>

using namespace jov;
using namespace jov::test;

namespace {

// Parameterized over the scratch database's engine, where isServer() marks the server case. Each
// test's program has a list row 0101 that points at that scratch database.
class LocationLoad : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // DbTest::SetUp may skip or fail the test, and nothing more may run in that case.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(program.open());
        program.addLocation(Program::locationOf(QStringLiteral("0101"), scratch()));
        // Drops what opening the list posted.
        log.take();
    }

    void addQuote(Connection& c, const QString& warehouse, const QString& project = QStringLiteral("Job"))
    {
        // Quotes are JobHeader rows with only the project name and warehouse set.
        c.execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES (?, ?)"),
                  {project, warehouse});
    }

    // A second location with a quote file of its own.
    std::unique_ptr<ScratchDatabase> otherFile = ScratchDatabase::sqliteCopy();
    // Adds a second location, 0202, on otherFile, which is a SQLite copy whatever engine the test
    // runs on.
    void addOtherLocation()
    {
        Program::Location l = Program::locationOf(QStringLiteral("0202"), *otherFile);
        program.addLocation(l);
    }

    ScriptedPrompt prompts;
    RecordingProgress progressWindow;
    MessageLog log;
    Program program;
};

TEST_P(LocationLoad, OpensTheQuotesRegistersTheUserAndAsksForTheGrid)
{
    // One quote for 0101, so the reload at the end has a row to count.
    addQuote(db(), QStringLiteral("0101"), QStringLiteral("Alpha"));
    program.load(QStringLiteral("0101"));

    TModDB& m = *program.db;
    ASSERT_TRUE(m.jobOpen()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(m.state.lastLoaded, "0101");
    // sqlServerMode follows the engine of the loaded location.
    EXPECT_EQ(m.sqlServerMode(), isServer());
    // Loading registers the program's user in the location's Users table, once.
    EXPECT_EQ(usersNamed(db(), "Ann"), 1);
    EXPECT_TRUE(m.adsSystem.isOpen());
    EXPECT_TRUE(m.adsSalespeople.isOpen());
    EXPECT_EQ(program.host.gridText, "No data available within the specified dates.");
    // The title is built from locationOf: the name "Location 0101", the code 0101 and the region
    // R0101.
    EXPECT_EQ(program.host.title, "Corvanth Fire - Location 0101 0101  Region: R0101");
    EXPECT_TRUE(program.host.timersRunning);
    EXPECT_EQ(program.host.notifyInterval, 10000);
    // These are the percent captions the load hands to the host; the next test shows the second
    // one coming from the system row's QHeadsPercentCaption.
    EXPECT_EQ(program.host.captions, (QStringList{"Grvd %", "Heads %", "Seismic %", "Pipe %"}));
    EXPECT_EQ(program.host.sqlLabel, isServer());
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    const QList<int> posted = log.take();
    for (int m : {msg::Requery, msg::LocationButtons, msg::CloseProgress, msg::SplashClose})
        EXPECT_TRUE(posted.contains(m)) << std::hex << m;

    // What 0x402 does with it.
    ASSERT_TRUE(QuoteLoader::reload(m).ok);
    // The test runs the reload itself, because no window acts on Requery; the single 0101 quote
    // comes back.
    EXPECT_EQ(m.adsJob.recordCount(), 1);
}

TEST_P(LocationLoad, ReadsTheChangeCountAndCaptionsOfTheSystemRow)
{
    // One UPDATE over the system table sets the change count, the second caption and the version.
    db().execute(QStringLiteral("UPDATE ") + Dialect::quote(systemTable()) +
                     QStringLiteral(" SET \"ChangeCnt\" = ?, \"QHeadsPercentCaption\" = ?, \"Version\" = ?"),
                 {41, QStringLiteral("Sprinkler %"), 5031});
    program.load(QStringLiteral("0101"));
    EXPECT_EQ(program.db->state.localChangeCount, 41);
    // The version is stored as the number 5031 and read back as the text "5031".
    EXPECT_EQ(program.db->state.databaseVersion, "5031");
    EXPECT_EQ(program.host.captions.value(1), "Sprinkler %");
}

TEST_P(LocationLoad, ACodeMissingFromTheListOpensTheSelectionInstead)
{
    // 9999 is not in the list.
    program.load(QStringLiteral("9999"));
    EXPECT_EQ(program.host.selections, 1);
    EXPECT_FALSE(program.db->jobOpen());
    EXPECT_EQ(program.host.gridText, "No database loaded.");
    EXPECT_TRUE(log.take().contains(msg::SplashClose));
}

TEST_P(LocationLoad, TheButtonOfTheShownLocationDoesNotReload)
{
    program.load(QStringLiteral("0101"));
    // The load may leave the quotes unopened, in which case the reload opens them.
    ASSERT_TRUE(program.db->quotesOpen() || QuoteLoader::reload(*program.db).ok);
    log.take();
    // Clicking the location already shown returns false and posts no LoadLocation.
    EXPECT_FALSE(LocationSelection::buttonClicked(*program.db, program.host, QStringLiteral("0101")));
    EXPECT_FALSE(log.take().contains(msg::LoadLocation));
    EXPECT_TRUE(program.db->quotesOpen());

    // The same location loaded again (nothing changed) keeps its connection.
    Connection* before = program.db->aconJob();
    program.load(QStringLiteral("0101"));
    // Loading 0101 again with nothing changed reuses both the connection and the single cache
    // entry.
    EXPECT_EQ(program.db->aconJob(), before);
    EXPECT_EQ(program.db->cache.size(), 1);
    EXPECT_TRUE(program.db->quotesOpen());
}

TEST_P(LocationLoad, SwitchingMarksTheRowSelectedAndMovesTheUserRow)
{
    addOtherLocation();
    program.load(QStringLiteral("0101"));
    ASSERT_EQ(usersNamed(db(), "Ann"), 1);
    log.take();

    // The click does not load. It readies the host, marks 0202 selected and posts LoadLocation,
    // and the test then runs the loader itself.
    ASSERT_TRUE(LocationSelection::buttonClicked(*program.db, program.host, QStringLiteral("0202")));
    EXPECT_EQ(program.host.gridText, "Loading Data");
    EXPECT_EQ(program.host.title, "");
    // The colour is set back to the row default, 16777215.
    EXPECT_EQ(program.host.colour, 16777215);
    EXPECT_TRUE(log.take().contains(msg::LoadLocation));
    EXPECT_EQ(countOf(program.db->aconBranches,
                      "SELECT COUNT(*) FROM \"Branches\" WHERE \"Selected\" AND \"Warehouse\" = '0202'"),
              1);
    // Exactly one row in the list is selected after the switch.
    EXPECT_EQ(countOf(program.db->aconBranches, "SELECT COUNT(*) FROM \"Branches\" WHERE \"Selected\""), 1);

    LocationLoader(*program.db, program.host).run();
    ASSERT_TRUE(program.db->jobOpen());
    EXPECT_EQ(program.db->state.lastLoaded, "0202");
    // The user row moves: it is gone from 0101's database and present in 0202's file.
    EXPECT_EQ(usersNamed(db(), "Ann"), 0);
    auto other = otherFile->connect();
    EXPECT_EQ(usersNamed(*other, "Ann"), 1);
    EXPECT_EQ(program.db->cache.size(), 2);
    // Each location gets its own cache entry, and the second entry's connection is named aconJOV1.
    EXPECT_EQ(program.db->cache.at(1).connection->name(), "aconJOV1");

    // And back: the first location's entry is used again.
    program.load(QStringLiteral("0101"));
    // Going back reuses 0101's entry, so the cache still holds two, and the user row moves back.
    EXPECT_EQ(program.db->cache.size(), 2);
    EXPECT_EQ(usersNamed(db(), "Ann"), 1);
    EXPECT_EQ(usersNamed(*other, "Ann"), 0);
}

TEST_P(LocationLoad, TwoProgramsOfOneUserShareOneRowThatGoesWithEither)
{
    // A second program of the same user, for the same location.
    Program second;
    ASSERT_TRUE(second.open());
    second.addLocation(Program::locationOf(QStringLiteral("0101"), scratch()));
    program.load(QStringLiteral("0101"));
    second.load(QStringLiteral("0101"));
    ASSERT_TRUE(second.db->jobOpen());
    // Both programs loading 0101 leave one row for the user, not two.
    EXPECT_EQ(usersNamed(db(), "Ann"), 1);

    // The closing steps of the program.
    second.db->closeLocationConnections();
    // Closing either program's connections removes the shared row, even though the first program
    // still has the location loaded.
    EXPECT_EQ(usersNamed(db(), "Ann"), 0);
    EXPECT_FALSE(second.db->aconJob()->isOpen());
}

TEST_P(LocationLoad, AUserWithANewNameMovesItsRow)
{
    program.load(QStringLiteral("0101"));
    program.user.name = QStringLiteral("Bea");
    // Moves the user's row from the old name to the new one.
    program.db->reRegisterUser(QStringLiteral("Ann"), QStringLiteral("Bea"));
    EXPECT_EQ(usersNamed(db(), "Ann"), 0);
    EXPECT_EQ(usersNamed(db(), "Bea"), 1);
}

TEST_P(LocationLoad, AMoveThatCannotInsertTheNewNameKeepsTheOldRow)
{
    program.load(QStringLiteral("0101"));
    // Another user's row holds the phone a unique index then refuses to the new row.
    db().execute(QStringLiteral("INSERT INTO \"Users\" (\"UserName\", \"Phone\") VALUES (?, ?)"),
                 {QStringLiteral("Zed"), QStringLiteral("555-0199")});
    // From here on, no two Users rows may share a phone.
    db().execute(QStringLiteral("CREATE UNIQUE INDEX \"UsersPhoneOnce\" ON \"Users\" (\"Phone\")"));
    program.user.name = QStringLiteral("Bea");
    // The new name takes the phone that Zed's row already holds, so inserting the new row fails.
    program.user.phone = QStringLiteral("555-0199");
    program.db->reRegisterUser(QStringLiteral("Ann"), QStringLiteral("Bea"));
    // The failed insert leaves the old row in place and adds no row under the new name.
    EXPECT_EQ(usersNamed(db(), "Ann"), 1);
    EXPECT_EQ(usersNamed(db(), "Bea"), 0);
}

TEST_P(LocationLoad, ALongProgramFolderStillRegisters)
{
    // A 60-character location for the user.
    program.user.location = QString(60, QLatin1Char('L'));
    // The context is copied, its folder replaced and set back, so only the folder changes.
    program.db->setContext([&] {
        ModDBContext c = program.db->context();
        c.programFolder = QStringLiteral("/srv/a/very/long/program/folder/that/goes/on/and/on/JOV/");
        return c;
    }());
    program.load(QStringLiteral("0101"));
    ASSERT_TRUE(program.db->jobOpen());
    EXPECT_EQ(usersNamed(db(), "Ann"), 1);
    // Ident is the version, three spaces and the program folder, cut to 50 characters.
    EXPECT_EQ(db().scalar("SELECT \"Ident\" FROM \"Users\"").toString(),
              QStringLiteral("1.0.0   /srv/a/very/long/program/folder/that/goes/on/and/on/JOV/").left(50));
}

// Quote files hold one location each; a server database holds several.
TEST_P(LocationLoad, OnTheServerOnlyTheLocationsOwnQuotesShow)
{
    // The quotes of 0101 and 0102 share one scratch database.
    for (int i = 0; i < 2; ++i)
        addQuote(db(), QStringLiteral("0101"));
    for (int i = 0; i < 3; ++i)
        addQuote(db(), QStringLiteral("0102"));
    // 0102 points at the same scratch database as 0101.
    Program::Location neighbour = Program::locationOf(QStringLiteral("0102"), scratch());
    program.addLocation(neighbour);

    program.load(QStringLiteral("0101"));
    ASSERT_TRUE(QuoteLoader::reload(*program.db).ok);
    // On the server 0101 sees only its own 2 quotes, while a quote file shows all 5 whatever their
    // warehouse.
    EXPECT_EQ(program.db->adsJob.recordCount(), isServer() ? 2 : 5);

    ASSERT_TRUE(LocationSelection::buttonClicked(*program.db, program.host, QStringLiteral("0102")));
    // The click only posts LoadLocation, so the loader is run here.
    LocationLoader(*program.db, program.host).run();
    ASSERT_TRUE(program.db->quotesOpen());
    Dataset& quotes = program.db->adsJob;
    EXPECT_EQ(quotes.recordCount(), isServer() ? 3 : 5);
    if (isServer()) {
        for (int r = 0; r < quotes.recordCount(); ++r)
            EXPECT_EQ(quotes.text(r, quotes.fieldIndex("Warehouse")), "0102");
    }
    EXPECT_EQ(program.db->state.lastLoaded, "0102");
    // Once 0102 is loaded, its own button no longer reloads.
    EXPECT_FALSE(LocationSelection::buttonClicked(*program.db, program.host, QStringLiteral("0102")));
}

// Old quotes of location 0053 carried the code 2522 on the server; they are moved once per
// computer. A quote file is never rewritten.
TEST_P(LocationLoad, TheWarehouseFixRunsOncePerComputer)
{
    program.addLocation(Program::locationOf(QStringLiteral("0053"), scratch()));
    // One old quote is filed under 2522 before the first load of 0053.
    addQuote(db(), QStringLiteral("2522"));
    program.load(QStringLiteral("0053"));
    ASSERT_TRUE(program.db->jobOpen());
    const QString count = QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Warehouse\" = ?");
    // The server moves the quote, leaving none under 2522, and records Ckd2522 in the settings.
    // The quote file keeps the quote and the flag stays false.
    EXPECT_EQ(countOf(db(), count, {"2522"}), isServer() ? 0 : 1);
    EXPECT_EQ(program.settings->boolean(Key::Ckd2522), isServer());

    // Another start on this computer leaves new 2522 quotes alone.
    addQuote(db(), QStringLiteral("2522"));
    program.restart();
    // restart reads the saved setting again, and open reads the list again.
    ASSERT_TRUE(program.open());
    EXPECT_EQ(program.settings->boolean(Key::Ckd2522), isServer());
    program.load(QStringLiteral("0053"));
    ASSERT_TRUE(program.db->jobOpen());
    // On the server the new 2522 quote stays because the flag is set. In the file both 2522 quotes
    // remain.
    EXPECT_EQ(countOf(db(), count, {"2522"}), isServer() ? 1 : 2);
}

// A connection that fails: a corrupt quote file, a server that refuses the login.
TEST_P(LocationLoad, AFailedConnectMarksTheEntryIgnoreAndOffersTheWayOut)
{
    Program::Location l = Program::locationOf(QStringLiteral("0303"), scratch());
    QTemporaryDir broken;
    // The server case breaks the login with a wrong password. The file case writes 4096 bytes of x
    // as JOV.mdb in a fresh folder.
    if (isServer()) {
        l.sqlPassword = QStringLiteral("not-the-password");
    } else {
        QFile f(broken.path() + "/JOV.mdb");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        l.folder = broken.path() + "/";
    }
    program.addLocation(l);
    int repairs = 0;
    // Counts repair calls instead of repairing anything.
    program.db->hooks.repair = [&](const QString&) { ++repairs; };
    if (isServer())
        prompts.answer(Answer::Ok); // the exception message
    // Answers Yes to the last prompt: error recovery on the server, and the corrupted-file
    // question for a quote file.
    prompts.answer(Answer::Yes);
    program.load(QStringLiteral("0303"));

    EXPECT_FALSE(program.db->jobOpen());
    ASSERT_EQ(program.db->cache.size(), 1);
    // The failed entry stays in the cache under the code Ignore, so find("0303") no longer returns
    // it.
    EXPECT_EQ(program.db->cache.at(0).code, "Ignore");
    EXPECT_EQ(program.db->cache.find("0303"), nullptr);
    EXPECT_EQ(program.host.gridText, "No database loaded.");
    EXPECT_FALSE(progressWindow.isVisible());
    const QList<int> posted = log.take();
    EXPECT_TRUE(posted.contains(msg::CloseProgress));
    EXPECT_TRUE(posted.contains(msg::SplashClose));
    if (isServer()) {
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_TRUE(prompts.texts()[0].startsWith("Exception message = "));
        // The exception text must not carry the password.
        EXPECT_FALSE(prompts.texts()[0].contains("not-the-password"));
        EXPECT_EQ(prompts.captions()[1], "Error recovery");
        EXPECT_TRUE(posted.contains(msg::HideSplash));
    } else {
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.texts()[0].contains("Appears to be corrupted."));
        EXPECT_EQ(prompts.captions()[0], "Possible Security Problem");
        // The repair hook runs once, and a LoadLocation is posted.
        EXPECT_EQ(repairs, 1);
        EXPECT_TRUE(posted.contains(msg::LoadLocation));
    }

    // The next load gets a new entry instead of the ignored one.
    prompts.clear();
    program.load(QStringLiteral("0303"));
    // The Ignore entry is not reused; a second entry is added instead.
    EXPECT_EQ(program.db->cache.size(), 2);
}

// Instantiates the LocationLoad tests, and isServer() tells the engines apart inside each one.
JOV_INSTANTIATE_DB_TEST(LocationLoad);

} // namespace
