// The main window on two quote files: the first location opens at start, the location
// buttons switch between them, and closing the window deregisters the user.
#include "app/ui/MainDataWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "data/ModDB.h"
#include "grid/ui/QuoteGrid.h"
#include "locations/ui/LocationButtonsBar.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::waitUntil;

namespace {

// Two scratch quote files, north 0101 and south 0202, listed in a fresh Locations.mdb, with Ann as
// the user and 0101 as the warehouse in the settings.
class LocationWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = QDir(programDir.path()).absolutePath() + "/";
        for (const char* f : {"LocationsInit.mdb", "Holidays.mdb", "Accounts.mdb", "JovInit.mdb"})
            test::copyInstallationFile(f, program + f);
        // LocationsInit.mdb is copied a second time as Locations.mdb, the list the branches are
        // inserted into below.
        test::copyInstallationFile("LocationsInit.mdb", program + "Locations.mdb");
        Connection list;
        list.setInfo(ConnectionInfo::sqliteFile(program + "Locations.mdb"));
        list.open();
        int order = 0;
        // Each scratch file becomes one branch: the north file 0101, the south file 0202.
        for (test::ScratchDatabase* file : {north.get(), south.get()}) {
            const QString code = file == north.get() ? "0101" : "0202";
            const QString folder = QDir(file->folder()).absolutePath() + "/";
            // order is pre-incremented, so North gets SortOrder 1 and South 2; both store 0xC0E0FF
            // as MainColor.
            list.execute("INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"Folder\", \"SortOrder\", "
                         "\"MainColor\") "
                         "VALUES (?, ?, ?, ?, ?)",
                         {code, code == "0101" ? "North" : "South", folder, ++order, 0xC0E0FF});
            auto c = file->connect();
            // One quote per file gives each location's grid a row.
            c->execute("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES (?, ?)",
                       {"Job", code});
        }
        QSettings s(configDir.path() + "/JOV.ini", QSettings::IniFormat);
        s.setValue("Settings/UserName", "Ann");
        s.setValue("Settings/UserPhone", "555-0100");
        // Warehouse 0101 makes North the location that opens at start.
        s.setValue("Settings/Warehouse", "0101");
        s.setValue("Settings/LocationsFolderPath", program);
    }

    // Counts Ann's rows in a file's Users table; 1 means she is registered at that location, 0
    // that she is not.
    int users(const test::ScratchDatabase& file)
    {
        auto c = file.connect();
        return c->scalar("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = 'Ann'").toInt();
    }

    QTemporaryDir programDir;
    QTemporaryDir configDir;
    QString program;
    std::unique_ptr<test::ScratchDatabase> north = test::ScratchDatabase::sqliteCopy();
    std::unique_ptr<test::ScratchDatabase> south = test::ScratchDatabase::sqliteCopy();
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;
};

TEST_F(LocationWindow, OpensTheLocationAndSwitchesByItsButtons)
{
    TModDB module;
    MainWindowContext ctx;
    ctx.startup = StartupInfo::detect(program, {}, program + "data", "1.0.0.0");
    ctx.settingsPath = configDir.path() + "/JOV.ini";
    auto window = std::make_unique<TfrmMain>(std::move(ctx));
    MainDataWiring wiring(module, *window);
    QuoteGridWiring grid(module, *window, wiring);
    window->resize(1000, 600);
    window->show();

    ASSERT_TRUE(waitUntil([&] { return module.quotesOpen(); })) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(module.state.lastLoaded, "0101");
    EXPECT_EQ(window->title(), "Corvanth Fire - North 0101");
    // The stored 0xC0E0FF is read with its low byte as red: red FF, green E0, blue C0.
    EXPECT_EQ(window->locationColour(), QColor(0xFF, 0xE0, 0xC0));
    EXPECT_GT(module.adsJob.recordCount(), 0);
    EXPECT_EQ(grid.grid()->view().emptyText(), "No data available within the specified dates.");
    EXPECT_EQ(users(*north), 1);

    // The buttons bar is filled in after the load, so the test waits for the South button.
    ASSERT_TRUE(waitUntil([&] { return wiring.buttonsBar()->button("0202") != nullptr; }));
    QPushButton* southButton = wiring.buttonsBar()->button("0202");
    EXPECT_EQ(southButton->text(), "0202");
    EXPECT_EQ(southButton->size(), QSize(32, 20));
    EXPECT_EQ(southButton->pos(), QPoint(31 + 38, 0));
    // The button of the open location is marked with green.
    EXPECT_TRUE(wiring.buttonsBar()->button("0101")->styleSheet().contains("#00ff00"));

    southButton->click();
    ASSERT_TRUE(waitUntil([&] { return module.state.lastLoaded == "0202" && module.quotesOpen(); }));
    EXPECT_EQ(window->title(), "Corvanth Fire - South 0202");
    // Switching moves Ann's registration from the North file to the South file.
    EXPECT_EQ(users(*north), 0);
    EXPECT_EQ(users(*south), 1);
    EXPECT_TRUE(wiring.buttonsBar()->button("0202")->styleSheet().contains("#00ff00"));

    window->close();
    // Closing removes her from the location that is open and closes the job data.
    EXPECT_EQ(users(*south), 0);
    EXPECT_FALSE(module.jobOpen());
}

} // namespace
