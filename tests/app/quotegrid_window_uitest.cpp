// The quote grid in the main window: it takes the central area over the data module's quotes,
// its controls stand in the header bar, and the view options reach the user's settings file
// when the window closes.
#include "WindowInstallation.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/MainMenus.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "data/ModDB.h"
#include "grid/quote_test_source.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "grid/ui/QuoteHeaderControls.h"
#include "grid/ui/ViewOptionsPanel.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::waitUntil;

namespace {

int recordsShown(const QuoteGrid& g)
{
    int n = 0;
    for (const GridPlanEntry& e : g.view().plan().entries())
        n += e.kind == GridEntryKind::Record;
    return n;
}

} // namespace

TEST(QuoteGridWindow, ShowsTheLocationsQuotesAndKeepsTheViewOptions)
{
    test::WindowInstallation in;
    quotetest::insert(*in.file->connect(), quotetest::sampleQuotes());
    in.writeSettings({{"Settings/EditFromDate", "2014-03-01"},
                      {"Settings/EditToDate", "2014-03-31"},
                      {"Settings/RecentLastWeek", 0}});
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;

    TModDB module;
    auto window = in.makeWindow();
    MainDataWiring data(module, *window);
    QuoteGridWiring wiring(module, *window, data);
    EXPECT_EQ(window->centralWidget(), wiring.grid());
    EXPECT_EQ(wiring.header()->parentWidget(), window->headerBar());
    window->resize(1200, 700);
    window->show();

    ASSERT_TRUE(waitUntil([&] { return recordsShown(*wiring.grid()) == 10; }))
        << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(wiring.grid()->view().emptyText(), "No data available within the specified dates.");
    EXPECT_EQ(wiring.grid()->view().plan().groupText(0), "Week Quote Received : 3/17 through 3/23/2014");
    // The focused quote is the dataset's current one, where the window's commands look.
    const qint64 focused = wiring.grid()->view().focusedKey();
    EXPECT_EQ(module.adsJob.value("ID").toLongLong(), focused);

    // A change in the panel requeries through the window's own messages.
    wiring.controller().panel().box(ViewOption::IncludeUnassigned)->click();
    wiring.controller().panel().box(ViewOption::IncludeCancelled)->click();
    ASSERT_TRUE(waitUntil([&] { return recordsShown(*wiring.grid()) == 9; }));
    wiring.header()->chkRecentLast->click();

    // "Calculate Cost from Sell and Margin" swaps the editable side and the black header at once.
    GridColumns& columns = wiring.grid()->columns();
    const auto header = [&](const char* name) {
        return columns.column(wiring.grid()->column(QLatin1String(name))).headerStyle;
    };
    const GridCellStyle black = wiring.grid()->styles().style(QuoteStyle::cxNonEditable);
    EXPECT_EQ(header("colQFabPercent"), black);
    EXPECT_NE(header("colQFabCost"), black);
    window->menus().mnuOptionsCalculateCostFromSellAndMargin->trigger();
    EXPECT_TRUE(window->settings().boolean(Key::CalculateCostFromSellAndMargin));
    EXPECT_TRUE(module.rulesContext.costFromSellAndMargin());
    EXPECT_EQ(header("colQFabCost"), black);
    EXPECT_EQ(header("colQLooseCost"), black);
    EXPECT_NE(header("colQFabPercent"), black);

    window->close();
    QSettings saved(in.settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Settings/IncludeCancelled").toInt(), 0);
    EXPECT_EQ(saved.value("Settings/IncludeUnassigned").toInt(), 0);
    EXPECT_EQ(saved.value("Settings/RecentLastWeek").toInt(), 1);
    EXPECT_EQ(saved.value("Settings/EditFromDate").toString(), "2014-03-01");
    EXPECT_EQ(saved.value("Settings/CalculateCostFromSellAndMargin").toInt(), 1);
}
