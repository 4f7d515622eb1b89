// Saved views and colour legends in the main window: the shipped views change the grid, a
// moved column takes the current view's colour away, the last layout comes back at the next
// start, and a colour saved to the shared file reaches the next copy of the program.
#include "WindowInstallation.h"
#include "app/ui/ColourLegendsWiring.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/SavedViewsWiring.h"
#include "app/ui/TfrmMain.h"
#include "data/ModDB.h"
#include "grid/QuoteColours.h"
#include "grid/SavedViews.h"
#include "grid/quote_test_source.h"
#include "grid/ui/LegendPanels.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "grid/ui/ViewOptionsPanel.h"
#include "grid/ui/ViewsPanel.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::waitUntil;

namespace {

// Builds the installation with the four shipped view files, the sample quotes and a March 2014
// date range. SysAdmin 1 gives the advanced arrangement that the first test expects, and
// DisplayViewSelectionbox 1 is set with it.
struct Installation : test::WindowInstallation
{
    Installation()
        : WindowInstallation({"ViewTAnalysis.ini", "ViewSales.ini", "ViewSales_Adv.ini", "ViewMgrs.ini"})
    {
        // The quotes are written through their own connection before any copy starts, so every
        // copy's first load finds them.
        quotetest::insert(*file->connect(), quotetest::sampleQuotes());
        // The first test later rewrites SysAdmin to 0 in the same settings file, between copies,
        // to reach the novice arrangement.
        writeSettings({{"Settings/EditFromDate", "2014-03-01"},
                       {"Settings/EditToDate", "2014-03-31"},
                       {"Settings/SysAdmin", 1},
                       {"Settings/DisplayViewSelectionbox", 1}});
    }
};

// One running copy of the program over the installation.
struct Copy
{
    // Declared before the window and the wirings, so it is built first and outlives all of them;
    // each wiring is handed it by reference.
    TModDB module;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<MainDataWiring> data;
    std::unique_ptr<QuoteGridWiring> grid;
    std::unique_ptr<SavedViewsWiring> views;
    std::unique_ptr<ColourLegendsWiring> legends;

    // Each wiring is handed the pieces made before it: data needs the window, the grid needs data,
    // and views and legends need the grid and data. So the order of these lines cannot change, and
    // the window is shown only once all of them exist.
    explicit Copy(const Installation& in)
    {
        window = in.makeWindow();
        data = std::make_unique<MainDataWiring>(module, *window);
        grid = std::make_unique<QuoteGridWiring>(module, *window, *data);
        views = std::make_unique<SavedViewsWiring>(*window, *grid, *data);
        legends = std::make_unique<ColourLegendsWiring>(module, *window, *grid, *data);
        window->resize(1400, 700);
        window->show();
    }
    // Tears down in the reverse of construction, legends first and the window last, so no wiring
    // outlives what it was handed.
    ~Copy()
    {
        legends.reset();
        views.reset();
        grid.reset();
        data.reset();
        window.reset();
    }
    // True once the quote dataset is open with at least one record; the tests poll it through
    // waitUntil after the window is shown.
    bool loaded() const { return module.adsJob.isOpen() && module.adsJob.recordCount() > 0; }
    // Looks the column up by name in the grid's columns, then asks whether that index is shown.
    bool shown(const char* column) const
    {
        const GridColumns& c = grid->grid()->columns();
        return c.isShown(c.columnIndex(column));
    }
    // The buttons and label that the views panel holds for one saved view.
    const ViewsPanel::Row& row(SavedView v) const { return views->panel()->row(v); }
};

// Sends a press and then a release at the widget's centre, with the global point mapped from it.
// The release carries Qt::NoButton as the held buttons, since none is held any more. sendEvent
// delivers both at once, without the event loop.
void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, mods);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, mods);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// With JOV_SCREENSHOT_DIR set, the window is kept as a picture there (for the issue).
void snapshot(QWidget* w, const char* name)
{
    // Nothing happens unless the variable names a folder.
    const QString dir = qEnvironmentVariable("JOV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Deferred deletions and pending events are handled first, so widgets already scheduled to go
    // and any waiting repaints are settled before the grab.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

} // namespace

// Three copies run one after another over one installation. The first changes the view and leaves
// a moved column, the second checks that this layout comes back, and the third runs after SysAdmin
// is set to 0. Each copy lives in its own block, so it is destroyed before the next one starts.
TEST(SavedViewsWindow, ShippedViewsMovedColumnsAndTheLastLayout)
{
    Installation in;
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;
    {
        Copy copy(in);
        ASSERT_TRUE(waitUntil([&] { return copy.loaded(); })) << prompts.texts().join(" | ").toStdString();
        ASSERT_TRUE(copy.views->panel()->isVisible());
        // SysAdmin: the advanced arrangement with every button.
        EXPECT_TRUE(copy.row(SavedView::TAnalysis).restore->isVisible());
        EXPECT_TRUE(copy.row(SavedView::InsideSales).save->isVisible());
        EXPECT_TRUE(copy.shown("colQFabSell"));

        // The restore is finished once no override cursor is left. Only then are the columns and
        // the Show Times/Notes box checked.
        click(copy.row(SavedView::TAnalysis).restore);
        ASSERT_TRUE(waitUntil([&] { return !QApplication::overrideCursor(); }));
        EXPECT_TRUE(copy.shown("colQuoteCompletedTime"));
        EXPECT_FALSE(copy.shown("colQFabSell"));
        // Lime marks the button of the current view.
        EXPECT_EQ(copy.row(SavedView::TAnalysis).restore->normalColour(), SavedViews::kLime);
        EXPECT_TRUE(copy.grid->controller().panel().box(ViewOption::ShowTimesNotes)->isChecked());
        snapshot(copy.window.get(), "views-advanced-TAnalysis");

        // Right button on Sales: the novice view in the advanced arrangement.
        click(copy.row(SavedView::Sales).restore, Qt::RightButton);
        EXPECT_EQ(copy.views->views().current(), "Sales");
        // The novice tint, not lime, marks the current view when it was restored with the right
        // button. TAnalysis falls back to white, since only one button is current at a time.
        EXPECT_EQ(copy.row(SavedView::Sales).restore->normalColour(), SavedViews::kNoviceTint);
        EXPECT_EQ(copy.row(SavedView::TAnalysis).restore->normalColour(), SavedViews::kWhite);
        EXPECT_TRUE(copy.shown("colQuoteFollowup"));

        // The user moves a column: no button is the current view any more.
        GridColumns& cols = copy.grid->grid()->columns();
        // The project column keeps its band and gets zeros for the rest of its place.
        const int project = cols.columnIndex("colProjectName");
        cols.moveColumn(project, {cols.column(project).place.band, 0, 0});
        // The signal is emitted by hand, as a user's drag would emit it; the views wiring then
        // clears the current view.
        emit copy.grid->grid()->layoutChangedByUser();
        EXPECT_EQ(copy.views->views().current(), "");
        EXPECT_EQ(copy.row(SavedView::Sales).restore->normalColour(), SavedViews::kWhite);

        // The lock label refuses saves.
        click(copy.views->panel()->lblViews);
        EXPECT_EQ(copy.views->panel()->lblViews->text(), "Locked");
        // Cleared so the captions hold only what the refused save shows.
        prompts.clear();
        click(copy.row(SavedView::Mgrs).save);
        EXPECT_EQ(prompts.captions(), QStringList{"NOT SAVED"});
        // Unlocked again before closing; the next copy expects the views not to be locked.
        click(copy.views->panel()->lblViews);
        // The layout left at this close is Sales with the moved project column, and that is what
        // the next copy checks.
        copy.window->close();
    }
    {
        Copy again(in);
        ASSERT_TRUE(waitUntil([&] { return again.loaded(); }));
        EXPECT_TRUE(again.shown("colQuoteFollowup")); // the Sales layout as left
        const GridColumns& cols = again.grid->grid()->columns();
        // First in its row after "Q", which every restore puts first.
        EXPECT_EQ(cols.column(cols.columnIndex("colProjectName")).place.position, 1);
        EXPECT_FALSE(again.views->views().locked());
        again.window->close();
    }
    // Without a level: the novice arrangement, restore buttons only.
    QSettings(in.settingsPath(), QSettings::IniFormat).setValue("Settings/SysAdmin", 0);
    {
        Copy novice(in);
        ASSERT_TRUE(waitUntil([&] { return novice.loaded(); }));
        // The three novice views show a restore button without a save button.
        for (SavedView v : {SavedView::SAnalysis, SavedView::Sales, SavedView::InsideSales}) {
            EXPECT_TRUE(novice.row(v).restore->isVisible());
            EXPECT_FALSE(novice.row(v).save->isVisible());
        }
        // The four other views hide their whole label, not just the buttons.
        for (SavedView v : {SavedView::TAnalysis, SavedView::Ariba, SavedView::Mgrs, SavedView::Custom})
            EXPECT_FALSE(novice.row(v).label->isVisible());
        // The colour legend strip is hidden too when there is no level.
        EXPECT_FALSE(novice.legends->legends()->pnlColors->isVisible());
        click(novice.row(SavedView::Sales).restore);
        EXPECT_EQ(novice.views->views().current(), "Sales");
        snapshot(novice.window.get(), "views-novice-Sales");
        novice.window->close();
    }
}

// The first copy turns the Lost Price colour blue and saves the colours to JOVColors.ini in the
// program folder. The second copy starts with a different colour of the user's own and Mgrs as its
// start-up view, and must show both the shared blue and that view.
TEST(SavedViewsWindow, AColourSavedToTheSharedFileReachesTheNextCopy)
{
    Installation in;
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;
    // The blue the grid's styles report, in the grid's own integer colour form.
    const int blue = gridRgb(0, 0, 255);
    {
        Copy copy(in);
        ASSERT_TRUE(waitUntil([&] { return copy.loaded(); }));
        LegendPanels* legends = copy.legends->legends();
        EXPECT_TRUE(legends->pnlColors->isVisible());
        EXPECT_EQ(legends->swatch(QuoteStyle::cxStyleLostPrice)->toolTip(), "Click to change color");
        // Replacing the chooser avoids a colour dialog: whatever colour it is offered, it returns
        // blue.
        copy.legends->chooseColour = [](const QColor&) { return QColor(0, 0, 255); };
        click(legends->swatch(QuoteStyle::cxStyleLostPrice));
        EXPECT_EQ(copy.grid->grid()->styles().background(QuoteStyle::cxStyleLostPrice), blue);

        // "Include Cancelled" and "Include Declined" off: their swatches go, Undetermined takes
        // their place.
        const int cancelledX = legends->swatch(QuoteStyle::cxStyleCancelled)->x();
        copy.grid->controller().panel().box(ViewOption::IncludeCancelled)->click();
        copy.grid->controller().panel().box(ViewOption::IncludeDeclined)->click();
        EXPECT_FALSE(legends->swatch(QuoteStyle::cxStyleCancelled)->isVisible());
        EXPECT_TRUE(legends->swatch(QuoteStyle::cxStyleUndetermined)->isVisible());
        EXPECT_EQ(legends->swatch(QuoteStyle::cxStyleUndetermined)->x(), cancelledX);

        snapshot(copy.window.get(), "legends-blue-lost-price");
        snapshot(legends, "legends-strip");
        // This button writes the shared file, so the file's existence is asserted before the copy
        // closes.
        click(legends->btnSaveColors);
        ASSERT_TRUE(QFile::exists(in.program + "JOVColors.ini"));
        copy.window->close();
    }
    // The user's own colour differs, yet the shared file wins at the next start; the start-up
    // view is restored after the first load.
    {
        // Scoped so that QSettings writes to disk when it is destroyed, before the next copy reads
        // the file.
        QSettings s(in.settingsPath(), QSettings::IniFormat);
        s.setValue("Settings/ColorLostPrice", 255);
        s.setValue("Settings/OnstartshowSavedColumnsettings", 1);
        s.setValue("Settings/StartupView", "Mgrs");
    }
    {
        Copy again(in);
        ASSERT_TRUE(waitUntil([&] { return again.loaded(); }));
        EXPECT_EQ(again.grid->grid()->styles().background(QuoteStyle::cxStyleLostPrice), blue);
        // Polled, because the start-up view is restored only after the first load. Once it is
        // current, the Mgrs layout shows the fab cost column.
        ASSERT_TRUE(waitUntil([&] { return again.views->views().current() == "Mgrs"; }));
        EXPECT_TRUE(again.shown("colQFabCost"));
        again.window->close();
    }
}
