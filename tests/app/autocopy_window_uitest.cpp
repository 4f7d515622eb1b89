// The daily copy in the main window: the schedule armed from the settings at start-up, and
// the timer's run copying the open location's quote file and opening it again afterwards.
#include "WindowInstallation.h"
#include "app/ui/AutoCopyCommands.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "base/Clock.h"
#include "base/MainTimers.h"
#include "data/ModDB.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::waitUntil;

TEST(AutoCopyMainWindow, ScheduleAndTimerRun)
{
    qputenv("JOV_MAINTENANCE_PAUSE_MS", "0");
    FixedClock clock(QDateTime(QDate::currentDate(), QTime(2, 0)));
    QTemporaryDir backupDir;
    test::WindowInstallation in;
    const QString folder = in.folder();
    in.file->connect(QStringLiteral("fill"))
        ->execute("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES ('Alpha', '0101')");
    in.locationsList()->execute("UPDATE \"Branches\" SET \"ActiveCopy\" = 1, \"FolderCopySource\" = ?, "
                                "\"FolderCopyTarget\" = ? WHERE \"Warehouse\" = '0101'",
                                {folder, backupDir.path() + "/"});
    in.writeSettings({{"Settings/AutoCopy", true},
                      {"Settings/AutoCopyActive", true},
                      {"Settings/AutoCopyTime", "3:00 AM"}});
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;
    TModDB module;
    auto window = in.makeWindow();
    MainDataWiring data(module, *window);
    QuoteGridWiring grid(module, *window, data);
    window->resize(1200, 700);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return module.quotesOpen(); })) << prompts.texts().join(" | ").toStdString();
    auto* commands = window->findChild<AutoCopyCommands*>();
    ASSERT_TRUE(commands);
    QTimer* timer = window->timers().AutoCopyTimer;
    ASSERT_TRUE(waitUntil([&] { return timer->isActive(); }));
    EXPECT_EQ(timer->interval(), 3600000);
    EXPECT_FALSE(commands->lblAutoCopy->isHidden());
    EXPECT_EQ(commands->lblAutoCopy->text(), "Auto Copy @ 3:00 AM");

    // While the SQL import window is open the run does nothing.
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(3, 0, 1)));
    {
        QWidget import(window.get());
        import.setObjectName(QStringLiteral("frmSQLimport"));
        commands->timerRun();
        EXPECT_FALSE(QFileInfo::exists(backupDir.path() + "/0101JOV.mdb"));
    }

    // The run: the open quote file is let go, copied, and opened again; the next day armed.
    commands->timerRun();
    EXPECT_TRUE(QFileInfo::exists(backupDir.path() + "/0101JOV.mdb"));
    EXPECT_TRUE(module.aconBranches.scalar("SELECT \"CopyComment\" FROM \"Branches\"")
                    .toString()
                    .startsWith("Copied: "));
    EXPECT_FALSE(QFileInfo::exists(folder + "Force.Off"));
    ASSERT_TRUE(waitUntil([&] { return module.quotesOpen() && timer->isActive(); }));
    EXPECT_EQ(timer->interval(), 86400000 - 1000);

    // The Options item asks for the password (letter case ignored) and shows or hides the
    // File menu's entry.
    prompts.reply(QStringLiteral("wrong"));
    commands->optionsAutoCopyClick();
    EXPECT_FALSE(commands->mnuOptionsAutoCopy->isChecked());
    EXPECT_FALSE(commands->mnuFileAutoCopy->isVisible());
    EXPECT_TRUE(prompts.sawCaption("Privileges not set"));
    prompts.reply(QStringLiteral("TALLOWED58"));
    commands->optionsAutoCopyClick();
    EXPECT_TRUE(commands->mnuOptionsAutoCopy->isChecked());
    EXPECT_TRUE(commands->mnuFileAutoCopy->isVisible());
    window->close();
    qunsetenv("JOV_MAINTENANCE_PAUSE_MS");
}
