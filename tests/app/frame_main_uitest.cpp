/*
 * Drives the main window's start, close, placement, settings, admin and user-details behaviour
 * through its menus, timers and message table, with no quote database behind it. The MainFrame
 * fixture builds each window over a temporary program folder and a separate temporary settings
 * file. The hooks it passes in append their names to trace. It can also swap the handlers of the
 * start's posted messages for ones that append message numbers to posted. Settings must be written
 * before makeWindow, because the window reads them while it is built, and the start only runs once
 * drain delivers the events posted by show.
 */
#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "base/IniFile.h"
#include "base/Platform.h"
#include "lists/ui/TfrmUser.h"
#include "support/EventWait.h"
#include "support/InjectedFailures.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace jov;
using jov::test::waitUntil;

namespace {

// Delivers posted events and then processes pending ones, three rounds in a row, so the start's
// chain of posted messages has run by the time a test checks what was recorded.
void drain()
{
    // Each round also handles any message posted while the round before was being handled; a chain
    // more than three posts deep would still be queued when drain returns.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A program folder, a settings file and scripted answers for one main window.
class MainFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ends with a slash so file names can be appended directly, as in program +
        // "Locations.mdb".
        program = QDir(programDir.path()).absolutePath() + "/";
        // Keep the creation steps quiet: the locations list is there.
        QFile list(program + "Locations.mdb");
        // Opening for writing creates the file empty; the assertion only checks that it could be
        // created.
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    }

    void setting(const QString& name, const QVariant& value)
    {
        // Each call opens the ini on its own; the QSettings destructor writes the value out, so it
        // is on disk before the next call or makeWindow reads the file.
        QSettings s(settingsPath(), QSettings::IniFormat);
        s.setValue("Settings/" + name, value);
    }
    // All four details are set; the tests expect a window started on them to count Ann as known
    // and register her at start.
    void knownUser()
    {
        setting("UserName", "Ann");
        setting("UserPhone", "555-0100");
        setting("UserEmail", "ann@example.com");
        setting("UserLocation", "Dallas");
    }
    void marker(const char* name)
    {
        QFile f(program + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Kept in its own temporary folder, apart from the program folder, so removing it between
    // cases leaves the program folder's files in place.
    QString settingsPath() const { return configDir.path() + "/JOV/JOV.ini"; }

    // Every hook appends its own name to trace, so a test can check which hooks ran and in what
    // order.
    std::unique_ptr<TfrmMain> makeWindow()
    {
        MainWindowContext ctx;
        ctx.startup = StartupInfo::detect(program, {}, program + "data", "1.0.0.0");
        ctx.settingsPath = settingsPath();
        // Answers with locationsOpen at the time of the call, which lets a test make the locations
        // list fail.
        ctx.hooks.openLocationsList = [this] {
            trace << "openLocationsList";
            return locationsOpen;
        };
        ctx.hooks.restoreDefaultView = [this] { trace << "restoreDefaultView"; };
        ctx.hooks.restoreLastLayout = [this] { trace << "restoreLastLayout"; };
        ctx.hooks.closeLocationConnections = [this] { trace << "closeLocationConnections"; };
        ctx.hooks.reRegisterUser = [this](const QString& o, const QString& n) {
            trace << "reRegister " + o + ">" + n;
        };
        auto w = std::make_unique<TfrmMain>(std::move(ctx));
        return w;
    }
    // Replaces the handlers of the messages the start posts by recorders.
    void recordStartMessages(TfrmMain& w)
    {
        // Called after construction but before show, so the messages the start posts are stored in
        // posting order instead of running their real steps; messages outside this list keep their
        // own handlers.
        for (int m : {msg::AskUserDetails, msg::LoadLocation, msg::HideSplash, msg::EmailTimerCheck,
                      msg::AutoCopyCheck})
            w.messages().setHandler(m, [this](const MessageEvent& e) { posted.push_back(e.number()); });
    }
    // Reads the Users section by user name; the tests expect an empty value for an unregistered
    // user, "Exited" after a close or rename, and "*Active*  phone, email" while registered.
    QString exeUsers(const QString& name) const
    {
        IniFile ini(program + "JOV_ExeUsers.ini");
        ini.load();
        return ini.value("Users", name);
    }

    QTemporaryDir programDir;
    QTemporaryDir configDir;
    QString program;
    test::ScriptedPrompt prompt;
    QStringList trace;
    std::vector<int> posted;
    // Stays true unless a test sets it false, which must happen before show, when the start calls
    // the hook.
    bool locationsOpen = true;
};

} // namespace

TEST_F(MainFrame, ShownStepsPostTheNextStepByUserDetailsAndOption)
{
    // name is added to every failure message so a failing row can be told apart.
    struct Case
    {
        const char* name;
        bool userKnown;
        bool askLocation;
        std::vector<int> expected;
    };
    // Missing details always lead to AskUserDetails, whatever AskforBranchLocation says; a known
    // user gets LoadLocation, or HideSplash when the option is 1; EmailTimerCheck is posted second
    // in every case.
    for (const Case& c :
         {Case{"details missing", false, false, {msg::AskUserDetails, msg::EmailTimerCheck}},
          Case{"details missing, ask", false, true, {msg::AskUserDetails, msg::EmailTimerCheck}},
          Case{"known user", true, false, {msg::LoadLocation, msg::EmailTimerCheck}},
          Case{"known user, ask", true, true, {msg::HideSplash, msg::EmailTimerCheck}}}) {
        // Each case starts from only the settings it writes itself, not from the previous case's
        // file.
        QFile::remove(settingsPath());
        if (c.userKnown)
            knownUser();
        setting("AskforBranchLocation", c.askLocation ? 1 : 0);
        posted.clear();
        trace.clear();
        auto w = makeWindow();
        recordStartMessages(*w);
        w->show();
        // The start only posts its messages from the show event; they are handled later, in drain.
        EXPECT_TRUE(posted.empty()) << c.name << ": nothing runs inside the show event";
        drain();
        EXPECT_EQ(posted, c.expected) << c.name;
        EXPECT_EQ(w->userDetailsNeeded(), !c.userKnown) << c.name;
        // The three hooks run in this order in every case, also when the details are missing.
        EXPECT_EQ(trace, (QStringList{"openLocationsList", "restoreDefaultView", "restoreLastLayout"}))
            << c.name;
        // Only a known user is registered in JOV_ExeUsers.ini at start; with missing details Ann's
        // entry stays empty.
        EXPECT_EQ(exeUsers("Ann").isEmpty(), !c.userKnown) << c.name;
        // The window is hidden before the unique_ptr destroys it at the end of the iteration, and
        // the next case builds a fresh one.
        w->hide();
    }
}

TEST_F(MainFrame, LocationsListFailureClosesTheWindowBeforeAnyLoad)
{
    knownUser();
    // The openLocationsList hook now returns false.
    locationsOpen = false;
    auto w = makeWindow();
    recordStartMessages(*w);
    w->show();
    drain();
    // A failed locations list hides the window, and none of the recorded start messages is posted.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(posted.empty());
}

TEST_F(MainFrame, TimersAfterShowDependOnSharedProgramMode)
{
    // The unshared pass runs first, because the marker file written for the shared pass stays in
    // the program folder for the rest of the test.
    for (bool shared : {false, true}) {
        // A Virtual.xxx file in the program folder is what switches the window into shared program
        // mode here.
        if (shared)
            marker("Virtual.xxx");
        knownUser();
        auto w = makeWindow();
        recordStartMessages(*w);
        w->show();
        drain();
        MainTimers& t = w->timers();
        EXPECT_TRUE(t.RequestTimer->isActive());
        EXPECT_TRUE(t.TimerUpdateCk->isActive());
        EXPECT_EQ(t.TerminateTimer->isActive(), shared);
        // LoadLocation is recorded instead of handled, so the load that switches this timer on
        // never runs.
        EXPECT_FALSE(t.ChangeCntTimer->isActive()) << "the location load switches the timers on";
        EXPECT_EQ(w->menus().mnuOptionsUpdateCheck->isVisible(), !shared);
        // isVisibleTo answers for the label relative to the window itself, so a label hidden
        // inside the shown window reads false.
        EXPECT_EQ(w->findChild<QLabel*>("lblShared")->isVisibleTo(w.get()), shared);
        w->hide();
    }
}

TEST_F(MainFrame, CloseWritesSettingsDeregistersAndClosesConnections)
{
    knownUser();
    auto w = makeWindow();
    recordStartMessages(*w);
    w->show();
    drain();
    // Changed after the start, so the value read back below can only have been written by the
    // close.
    w->menus().mnuOptionsAskForBranchLocation->setChecked(true);
    w->close();
    EXPECT_TRUE(w->isClosing());
    // Closing the location connections is the last hook the close calls.
    EXPECT_EQ(trace.last(), QStringLiteral("closeLocationConnections"));
    EXPECT_EQ(exeUsers("Ann"), QStringLiteral("Exited"));
    QSettings s(settingsPath(), QSettings::IniFormat);
    // The checked menu item is stored as 1, which reads back as the string "1".
    EXPECT_EQ(s.value("Settings/AskforBranchLocation").toString(), QStringLiteral("1"));
    EXPECT_EQ(s.value("Settings/MainState").toString(), QStringLiteral("Normal"));
    // The stored width is at least 800.
    EXPECT_GE(s.value("Settings/MainWidth").toInt(), 800);
}

TEST_F(MainFrame, PlacementIsKeptInsideTheScreen)
{
    knownUser();
    // A position far off to the left and below the screen, and a width under 800.
    setting("Left", -3000);
    setting("Top", 9000);
    setting("MainWidth", 600);
    auto w = makeWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // No show is needed: the constructor has already moved the window inside the primary screen's
    // available area; on failure the x,y it chose is printed.
    EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    // The width of 600 is raised to at least 800.
    EXPECT_GE(w->width(), 800);
}

TEST_F(MainFrame, UnreadableSettingsRaiseTheRegistryAlert)
{
    QDir().mkpath(settingsPath()); // a folder where the file should be
    auto w = makeWindow();
    // The alert comes from the constructor alone, with no show and no event loop.
    EXPECT_TRUE(prompt.sawCaption("Registry Repair may be needed"));
    EXPECT_TRUE(prompt.texts().contains("A problem occurred while reading the Windows Registry"));
}

TEST_F(MainFrame, AdministrativeCapabilitiesGrantAndClear)
{
    knownUser();
    auto w = makeWindow();
    QAction* admin = w->menus().mnuOptionsAdministrativeCapabilities;
    auto* level = w->findChild<QLabel*>("lblLevel");

    // Replies are queued before trigger because the password prompt is answered while trigger is
    // still running.
    prompt.reply(QStringLiteral("nothing"));
    admin->trigger();
    EXPECT_TRUE(prompt.sawCaption("Admin not set"));
    // A wrong password shows "Admin not set" and leaves the action unchecked.
    EXPECT_FALSE(admin->isChecked());

    // clear drops the earlier captions so the check below sees only this exchange.
    prompt.clear();
    prompt.reply(QStringLiteral("GLIMMERAH"));
    admin->trigger();
    // On the right password only the password prompt is shown.
    EXPECT_EQ(prompt.captions(), QStringList{"Administrators Password"});
    EXPECT_TRUE(admin->isChecked());
    EXPECT_EQ(level->text(), QStringLiteral("SysAdmin"));
    EXPECT_TRUE(w->menus().mnuOptionsDatabaseAccessCode->isVisible());
    // Granting the SysAdmin level sets NotifyCheckTimer's interval to 10000 ms.
    EXPECT_EQ(w->timers().NotifyCheckTimer->interval(), 10000);

    prompt.clear();
    admin->trigger(); // a level is on: everything off, no password asked
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_FALSE(admin->isChecked());
    EXPECT_FALSE(w->menus().mnuOptionsDatabaseAccessCode->isVisible());
    EXPECT_TRUE(level->text().isEmpty());

    // Triggering a QAction runs it even while its menu entry is hidden.
    w->menus().mnuOptionsDatabaseAccessCode->trigger();
    ASSERT_EQ(prompt.captions(), QStringList{"Today's code (valid for today)"});
    // Only the form of the shown code is checked, exactly four digits, not a particular value.
    EXPECT_TRUE(QRegularExpression("^\\d{4}$").match(prompt.texts().first()).hasMatch());
}

namespace {
// Fills the user data window once it is up and leaves it with "Exit".
void answerUserWindow(const TfrmUser::Details& d)
{
    // The user window is modal, so this timer fires inside its event loop once trigger or the
    // start has opened it; until it is active the lambda schedules another try 20 ms later through
    // answerUserWindow, and d is captured by value because the caller's argument is gone by then.
    QTimer::singleShot(20, [d] {
        auto* w = qobject_cast<TfrmUser*>(QApplication::activeModalWidget());
        if (!w) {
            answerUserWindow(d);
            return;
        }
        w->edtUserName->setText(d.name);
        w->edtPhone->setText(d.phone);
        w->edtEmail->setText(d.email);
        w->edtLocation->setText(d.location);
        // Exit closes the window, and the tests show the typed details are taken on this path.
        w->btnExit->click();
    });
}
} // namespace

TEST_F(MainFrame, FirstStartAsksForDetailsRegistersAndLoads)
{
    auto w = makeWindow();
    // Only LoadLocation is recorded, so AskUserDetails keeps its real handler and opens the user
    // window that answerUserWindow fills in.
    w->messages().setHandler(msg::LoadLocation,
                             [this](const MessageEvent& e) { posted.push_back(e.number()); });
    // Scheduled before show because the user window opens during the start.
    answerUserWindow({"Ann", "555-0100", "ann@example.com", "Dallas"});
    w->show();
    // waitUntil keeps the event loop turning until the load is posted, which happens only after
    // the details were taken.
    ASSERT_TRUE(waitUntil([&] { return !posted.empty(); }));
    EXPECT_EQ(posted, std::vector<int>{msg::LoadLocation});
    EXPECT_FALSE(w->userDetailsNeeded());
    // The registration value is "*Active*", two spaces, then the phone and email separated by a
    // comma.
    EXPECT_EQ(exeUsers("Ann"), QStringLiteral("*Active*  555-0100, ann@example.com"));
    // The menu text carries the current user name.
    EXPECT_EQ(w->menus().mnuOptionsChangeUserDetails->text(),
              QStringLiteral("Change user details (currently: Ann)"));
    QSettings s(settingsPath(), QSettings::IniFormat);
    // The location typed into the window is stored in the settings file.
    EXPECT_EQ(s.value("Settings/UserLocation").toString(), QStringLiteral("Dallas"));
}

TEST_F(MainFrame, ChangingTheNameMovesTheRegistration)
{
    knownUser();
    auto w = makeWindow();
    recordStartMessages(*w);
    w->show();
    drain();
    // Scheduled before trigger because trigger returns only after the user window has closed.
    answerUserWindow({"Bob", "555-0199", "bob@example.com", "Austin"});
    w->menus().mnuOptionsChangeUserDetails->trigger();
    // The old name's entry turns to Exited, the new name is registered, and the reRegister hook
    // receives "Ann>Bob".
    EXPECT_EQ(exeUsers("Ann"), QStringLiteral("Exited"));
    EXPECT_EQ(exeUsers("Bob"), QStringLiteral("*Active*  555-0199, bob@example.com"));
    EXPECT_TRUE(trace.contains("reRegister Ann>Bob"));
    EXPECT_TRUE(w->timers().RequestTimer->isActive()) << "timers back on after the window";
}

TEST_F(MainFrame, AnEmptyNameIsTheComputersNameAtStartAndInTheDetailsWindow)
{
    // No UserName is set; phone, email and location are.
    setting("UserPhone", "555-0100");
    setting("UserEmail", "ann@example.com");
    setting("UserLocation", "Dallas");
    auto w = makeWindow();
    recordStartMessages(*w);
    w->show();
    drain();
    // An empty name does not count as missing: the start posts no AskUserDetails.
    EXPECT_FALSE(w->userDetailsNeeded());
    EXPECT_EQ(std::count(posted.begin(), posted.end(), msg::AskUserDetails), 0);

    // "unset" tells a window that never showed apart from one that showed an empty name.
    QString shownName = "unset";
    // readName captures itself by reference so it can reschedule itself every 20 ms until the
    // modal user window is active; it stays alive because trigger below returns only after that
    // window closes.
    std::function<void()> readName = [&] {
        auto* u = qobject_cast<TfrmUser*>(QApplication::activeModalWidget());
        if (!u) {
            QTimer::singleShot(20, readName);
            return;
        }
        shownName = u->edtUserName->text();
        u->btnExit->click();
    };
    QTimer::singleShot(20, readName);
    w->menus().mnuOptionsChangeUserDetails->trigger();
    // The name field was filled with platform::computerName().
    EXPECT_EQ(shownName, platform::computerName());
}

TEST_F(MainFrame, ChangingDetailsSavesTheCurrentOptionsAndAFailedSaveIsTold)
{
    knownUser();
    auto w = makeWindow();
    recordStartMessages(*w);
    w->show();
    drain();
    QAction* changes = w->menus().mnuOptionsCheckForChanges;
    // Inverting the current state makes sure the saved value differs from whatever the start
    // loaded.
    const bool ticked = !changes->isChecked();
    changes->setChecked(ticked);
    answerUserWindow({"Ann", "555-0101", "ann@example.com", "Dallas"});
    w->menus().mnuOptionsChangeUserDetails->trigger();
    // Changing the user details also saves this option, as 1 or 0.
    EXPECT_EQ(QSettings(settingsPath(), QSettings::IniFormat).value("Settings/Checkforchanges").toInt(),
              ticked ? 1 : 0);
    EXPECT_FALSE(prompt.sawCaption("Settings not saved"));

    // injected lives to the end of the test, so every later write of the settings file fails.
    test::InjectedFailures injected;
    injected.fail(FileAccess::Op::Write, settingsPath());
    answerUserWindow({"Ann", "555-0102", "ann@example.com", "Dallas"});
    w->menus().mnuOptionsChangeUserDetails->trigger();
    // The failed write is reported under "Settings not saved".
    EXPECT_TRUE(prompt.sawCaption("Settings not saved"));
}
