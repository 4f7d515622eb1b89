// The reference lists in the main window: a typed customer number's account lookup, the
// grid menu's "Account selection", and "Edit Holidays" with the offer to re-derive the quotes.
#include "WindowInstallation.h"
#include "app/ui/ListsCommands.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "base/Messages.h"
#include "data/ModDB.h"
#include "data/QuoteRulesContextDb.h"
#include "data/QuoteRulesResync.h"
#include "db/Dataset.h"
#include "grid/ui/QuoteGrid.h"
#include "lists/ui/ListGrid.h"
#include "lists/ui/TfrmAccounts.h"
#include "lists/ui/TfrmHoliday.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::waitUntil;

namespace {

// Acts on the first top-level window of type W once it shows.
template <typename W> void whenShown(std::function<void(W&)> act)
{
    // The timer has no parent and is freed through deleteLater once a window is found; it polls
    // every 50 ms, also inside the nested event loop of a modal window the code under test has
    // opened.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Only a visible window counts, so an instance that exists but is hidden is passed
            // over.
            if (auto* form = qobject_cast<W*>(w); form && form->isVisible()) {
                // Stopped before act runs, so act runs exactly once even when it spins the event
                // loop itself.
                timer->stop();
                timer->deleteLater();
                act(*form);
                return;
            }
        }
    });
    timer->start(50);
}

} // namespace

TEST(ListsWindow, AccountsAndHolidaysReachTheQuotes)
{
    test::WindowInstallation in;
    const QString program = in.program;
    QFile marker(program + "AdminJOV.xxx"); // SysAdmin for "Edit Holidays"
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    {
        // The connections opened in this block close when it ends, before the window opens the
        // same files.
        const auto list = in.locationsList();
        Connection accounts;
        accounts.setInfo(ConnectionInfo::sqliteFile(program + "Accounts.mdb"));
        accounts.open();
        accounts.execute("DELETE FROM \"Accounts\"");
        // Customer 5000 appears in two warehouses with different main accounts, so the row chosen
        // later has to bring its warehouse along.
        accounts.execute(
            "INSERT INTO \"Accounts\" (\"Warehouse\", \"CustomerID\", \"MainAcct\", \"CompanyName\", "
            "\"SalesCode\") VALUES ('0101', 4711, 4700, 'Acme North', 'S1'), "
            "('0101', 5000, 5000, 'Beacon', 'S2'), ('0202', 5000, 5001, 'Beacon West', 'S3')");
        Connection holidaysFile;
        holidaysFile.setInfo(ConnectionInfo::sqliteFile(program + "Holidays.mdb"));
        holidaysFile.open();
        holidaysFile.execute("DELETE FROM \"Holidays\"");
        // Monday 9:00 to Wednesday 9:00, derived as the program would.
        const auto q = in.file->connect();
        q->execute(
            "INSERT INTO \"JobHeader\" (\"Project Name\", \"VeltraneCustomerID\", \"Warehouse\", "
            "\"CompanyName\", \"QuoteBranchRecd\", \"QuoteCompleted\") VALUES ('Mall', '1', '0101', 'typed', "
            "'2014-03-17 09:00:00', '2014-03-19 09:00:00')");
        Dataset holidays(&holidaysFile), branches(list.get());
        QuoteRulesContextDb rules(holidays, branches);
        rules.setBulkMode(true);
        // In bulk mode the resync derives CompTimeHrs for the inserted quote from the holidays and
        // branches; with no holidays, Monday 9:00 to Wednesday 9:00 gives 48 hours.
        QuoteRulesResync::run(*q, rules);
    }
    // The edit range covers March 2014, so the quote falls inside the dates the grid shows.
    in.writeSettings({{"Settings/EditFromDate", "2014-03-01"}, {"Settings/EditToDate", "2014-03-31"}});
    const auto quotes = in.file->connect(QStringLiteral("check"));
    // Reads one field of the Mall quote through a separate connection, so it sees only what the
    // window has written to the file.
    const auto stored = [&](const char* field) {
        return quotes->scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"Project Name\" = 'Mall'")
                .arg(QLatin1String(field)));
    };
    // 48 hours with no holiday in the way.
    ASSERT_NEAR(stored("CompTimeHrs").toDouble(), 48.0, 0.01);
    const qint64 id = stored("ID").toLongLong();

    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;
    TModDB module;
    auto window = in.makeWindow();
    MainDataWiring data(module, *window);
    QuoteGridWiring wiring(module, *window, data);
    auto* lists = new ListsCommands(module, *window, wiring);
    window->resize(1200, 700);
    window->show();
    // Waits until the grid holds the quote; on failure the prompts shown so far are printed.
    ASSERT_TRUE(waitUntil([&] { return wiring.grid()->view().locateKey(id); }))
        << prompts.texts().join(" | ").toStdString();

    // A typed customer number: 0x4D4 brings the account of the location.
    ASSERT_TRUE(module.adsJob.locate("ID", id));
    // The typed number is stored before the message is posted, so the lookup sees 4711.
    module.adsJob.edit();
    module.adsJob.setValue("VeltraneCustomerID", "4711");
    module.adsJob.post();
    postMessage(msg::AccountLookup, id);
    // 4711 in warehouse 0101 is the Acme North row, whose main account is 4700.
    ASSERT_TRUE(waitUntil([&] { return stored("CompanyName").toString() == "Acme North"; }));
    EXPECT_EQ(stored("MainAcct").toString(), "4700");

    // "Account selection": the list is positioned on the quote's account; Enter takes another.
    int shownAt = -1;
    whenShown<TfrmAccounts>([&](TfrmAccounts& form) {
        shownAt = form.grdAccounts->currentDataRow();
        form.grdAccounts->setCurrentDataRow(2); // 0202 / 5000 / Beacon West
        emit form.grdAccounts->chosen(2);
    });
    // The menu acts on the grid's current quote, hence positioning on it first.
    ASSERT_TRUE(wiring.grid()->view().locateKey(id));
    lists->mnuPopUpAccountsClick();
    // Row 0 is 0101 / 4711, the quote's account after the lookup.
    EXPECT_EQ(shownAt, 0);
    EXPECT_EQ(stored("CompanyName").toString(), "Beacon West");
    // Choosing the row carries both its company and its warehouse into the quote.
    EXPECT_EQ(stored("Warehouse").toString(), "0202");

    // A holiday on the Tuesday, and Yes to re-deriving: the completion hours follow.
    whenShown<TfrmHoliday>([&](TfrmHoliday& form) {
        // The new day is set through the module's holidays dataset, the one the window itself
        // uses.
        form.mnuPopUpAddDayClick();
        module.adsHolidays.edit();
        module.adsHolidays.setValue("HolidayDate", QDate(2014, 3, 18));
        module.adsHolidays.post();
        form.done(QDialog::Accepted);
    });
    // Queued before the menu because it asks its question while it runs.
    prompts.answer(Answer::Yes);
    lists->mnuFileEditHolidaysClick();
    EXPECT_TRUE(prompts.texts().join("|").contains("Recalculate every quote of location 0101 now?"))
        << prompts.texts().join(" | ").toStdString();
    // A holiday on Tuesday 18 March takes 24 of the 48 hours out of the completion time.
    EXPECT_NEAR(stored("CompTimeHrs").toDouble(), 24.0, 0.01);
    window->close();
}
