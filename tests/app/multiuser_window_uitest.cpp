// The main window sharing a quote file with another user: the change poll reloads without
// touching an edit in progress and keeps the focused quote, "Force.Off" closes the file and
// its removal opens it again, and the exit request reaches the system row.
#include "WindowInstallation.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/MultiUserWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "bandgrid/ui/BandedGridView.h"
#include "base/ui/SecondaryWindow.h"
#include "data/ModDB.h"
#include "grid/ui/QuoteGrid.h"
#include "multiuser/SuspensionMarker.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace jov;

using jov::test::waitUntil;

TEST(MultiUserWindow, FollowsAnotherUserAndTheMaintenanceMarker)
{
    test::WindowInstallation in;
    auto other = in.file->connect(QStringLiteral("other user"));
    for (const char* name : {"Alpha", "Bravo", "Charlie"})
        other->execute("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES (?, '0101')",
                       {name});
    in.writeSettings({{"Settings/Admin", 1}});
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;

    TModDB module;
    auto window = in.makeWindow();
    MainDataWiring data(module, *window);
    QuoteGridWiring grid(module, *window, data);
    MultiUserWiring multiUser(module, *window, data, nullptr);
    window->resize(1200, 700);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return module.quotesOpen() && module.adsJob.recordCount() == 3; }))
        << prompts.texts().join(" | ").toStdString();
    ASSERT_TRUE(module.adsJob.locate(QStringLiteral("Project Name"), QStringLiteral("Bravo")));
    const qint64 focused = module.adsJob.value("ID").toLongLong();

    // Another user adds a quote and counts it.
    other->execute("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES ('Delta', '0101')");
    other->execute("UPDATE \"System\" SET \"ChangeCnt\" = \"ChangeCnt\" + 1");

    // An edit in progress is never interrupted by the poll.
    module.adsJob.edit();
    module.adsJob.setValue(QStringLiteral("Project Name"), QStringLiteral("Bravo typed"));
    multiUser.changeTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(module.adsJob.state(), Dataset::State::Edit);
    EXPECT_EQ(module.adsJob.value("Project Name").toString(), "Bravo typed");
    EXPECT_EQ(module.adsJob.recordCount(), 3);
    module.adsJob.cancel();

    multiUser.changeTick();
    ASSERT_TRUE(waitUntil([&] { return module.adsJob.recordCount() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return module.adsJob.value("ID").toLongLong() == focused; }))
        << "the focused quote stays focused";
    EXPECT_EQ(multiUser.watcher().localCount(),
              other->scalar("SELECT \"ChangeCnt\" FROM \"System\"").toLongLong());

    // The maintenance marker closes the open administration windows and the file until it
    // is gone; the closing window asks for the file to close.
    SecondaryWindow users(window.get(), QStringLiteral("Users"), QStringLiteral("Users"));
    users.show();
    ASSERT_TRUE(SuspensionMarker::create(in.file->folder()));
    multiUser.requestTick();
    EXPECT_TRUE(users.forcedShutdown());
    EXPECT_TRUE(waitUntil([&] { return !users.isVisible(); }, 3000)) << "closed at its next check";
    ASSERT_TRUE(waitUntil([&] { return !module.jobOpen(); }));
    EXPECT_EQ(grid.grid()->view().emptyText(), "Data is currently unavailable due to maintenance");
    EXPECT_TRUE(window->timers().RequestTimer->isActive());
    EXPECT_FALSE(window->timers().ChangeCntTimer->isActive());
    multiUser.requestTick();
    EXPECT_FALSE(module.jobOpen());
    SuspensionMarker::remove(in.file->folder());
    multiUser.requestTick();
    ASSERT_TRUE(waitUntil([&] { return module.quotesOpen() && module.adsJob.recordCount() == 4; }));

    // Ctrl+R in a cell editor: the typed value is posted, the row another program wrote
    // without the rules is re-derived, and the grid comes back at the focused quote.
    const qint64 outside =
        other
            ->scalar(
                "INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\", \"QFabCost\", "
                "\"QFabSell\", \"OutsideChange\") VALUES ('Echo', '0101', 750, 1000, 1) RETURNING \"ID\"")
            .toLongLong();
    BandedGridView& view = grid.grid()->view();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(view.locateKey(focused));
    view.setFocusedColumn(grid.grid()->column(QStringLiteral("colQFabCost")));
    ASSERT_TRUE(view.startEditing(QStringLiteral("500")));
    auto* typing = view.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(typing);
    // Sent as a program's key press, which meets the window's shortcuts first.
    QKeyEvent ctrlR(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, QStringLiteral("\x12"));
    QApplication::sendEvent(typing, &ctrlR);
    ASSERT_TRUE(waitUntil([&] { return module.adsJob.recordCount() == 5; }));
    EXPECT_FALSE(view.isEditing());
    const auto field = [&](qint64 id, const char* name) {
        return other->scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?").arg(QLatin1String(name)),
            {id});
    };
    EXPECT_DOUBLE_EQ(field(focused, "QFabCost").toDouble(), 500);
    EXPECT_DOUBLE_EQ(field(outside, "QFabPercent").toDouble(), 25.001);
    EXPECT_FALSE(field(outside, "OutsideChange").toBool());
    EXPECT_TRUE(waitUntil([&] { return view.focusedKey() == focused; }));

    // The exit request is written and shown; without the system row it does not stick.
    multiUser.exitRequestItem()->setChecked(true);
    multiUser.requestToggled(ExitRequests::Flag::ExitRequest, true);
    EXPECT_TRUE(other->scalar("SELECT \"ExitRequest\" FROM \"System\"").toBool());
    EXPECT_FALSE(window->pleaseExitLabel()->isHidden());
    module.adsSystem.close();
    multiUser.leaveOnItem()->setChecked(true);
    multiUser.requestToggled(ExitRequests::Flag::LeaveOn, true);
    EXPECT_FALSE(multiUser.leaveOnItem()->isChecked());
    EXPECT_TRUE(multiUser.leaveOnLabel()->isHidden());
    window->close();
}
