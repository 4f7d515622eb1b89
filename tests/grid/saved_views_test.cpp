/*
 * Tests saving and restoring the quote grid's column layout, first through SavedViewStore and then
 * through the SavedViews buttons built on it. The store writes a layout either to a
 * "View<name>.ini" file, in the program folder or (for Custom) the user's data folder, or to a
 * named group in the settings ini, and stamps it with a version. A restore can be refused as
 * missing, obsolete or incompatible, and a refused restore leaves the grid as it was. SavedViews
 * adds the lock, admin levels, the novice and advanced arrangements, button colours and prompts,
 * which ScriptedPrompt records and answers. Each test builds its own Fixture, so files never carry
 * over between tests.
 */
#include "bandgrid/GridLayoutStore.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "grid/QuoteGridColumns.h"
#include "grid/SavedViews.h"
#include "support/ScriptedPrompt.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// The stamp the store writes, 1000000 by the rule tested below; the refusal cases expect 499 to be
// obsolete and 500 to get past the version check.
const int kVersion = SavedViewStore::versionNumber("1.0.0.0");

// Serialises a layout through the same GridLayoutStore the views use, so two layouts can be
// compared as plain text.
QString layoutText(const GridColumns& cols)
{
    IniFile ini;
    GridLayoutStore::save(cols, ini, "Layouts");
    return ini.toText();
}

// A layout unlike the designed one: a column moved, a width changed, a band hidden.
void rearrange(GridColumns& cols)
{
    // The project column stays in its own band and moves to row 0, slot 0.
    const int project = cols.columnIndex("colProjectName");
    cols.moveColumn(project, {cols.column(project).place.band, 0, 0});
    cols.setWidth(cols.columnIndex("colCompanyName"), 150);
    cols.band(cols.bandIndexOfTag(5)).visible = false;
}

// Each instance owns a fresh temporary folder, so cases in a loop never see each other's files.
struct Fixture
{
    QTemporaryDir dir;
    // dir is declared first, so its path exists when store is built from the program folder, the
    // data folder and the settings ini.
    SavedViewStore store{{dir.path() + "/program/", dir.path() + "/data", dir.path() + "/JOV.ini"}, kVersion};
    GridColumns columns = QuoteGridColumns::create();

    // Program-folder views are written here, and the lock test checks that this folder stays
    // empty.
    Fixture() { QDir(dir.path()).mkpath("program"); }
    QString program(const QString& file) const { return dir.path() + "/program/" + file; }
};

} // namespace

TEST(SavedViewStore, VersionNumberTakesTwoDigitsPerPart)
{
    EXPECT_EQ(SavedViewStore::versionNumber("1.0.0.0"), 1000000);
    EXPECT_EQ(SavedViewStore::versionNumber("4.12.3.7"), 4120307);
    EXPECT_EQ(SavedViewStore::versionNumber("0.5"), 5);
}

TEST(SavedViewStore, LayoutsRoundTripThroughTheFileAndTheSettings)
{
    Fixture f;
    rearrange(f.columns);
    // Taken before either save, so both restores are checked against the rearranged layout and not
    // against each other.
    const QString saved = layoutText(f.columns);
    ASSERT_TRUE(f.store.saveToFile(f.columns, "TAnalysis").ok());
    ASSERT_TRUE(f.store.saveToSettings(f.columns, "SavedLayoutA").ok());
    EXPECT_TRUE(QFile::exists(f.program("ViewTAnalysis.ini")));
    // The saved file must also parse as an ini file on its own.
    EXPECT_EQ(IniFile(f.program("ViewTAnalysis.ini")).load(), true);

    // Restores go into freshly designed grids, so a match shows the saved changes were applied.
    GridColumns fromFile = QuoteGridColumns::create();
    ASSERT_TRUE(f.store.restoreFromFile(fromFile, "TAnalysis").ok());
    EXPECT_EQ(layoutText(fromFile), saved);
    GridColumns fromSettings = QuoteGridColumns::create();
    ASSERT_TRUE(f.store.restoreFromSettings(fromSettings, "SavedLayoutA").ok());
    EXPECT_EQ(layoutText(fromSettings), saved);

    // The settings view sits in its own group beside the user's settings.
    QSettings s(f.dir.path() + "/JOV.ini", QSettings::IniFormat);
    // The settings copy carries its own Version under "<name>/Settings", just as a file does.
    EXPECT_EQ(s.value("SavedLayoutA/Settings/Version").toInt(), kVersion);
    EXPECT_TRUE(s.contains("SavedLayoutA/Layouts/Bands/Count"));
}

// Unlike the other views, Custom is written to the data folder, and the result reports that path
// and a message naming the file.
TEST(SavedViewStore, TheCustomFileLivesInTheUsersDataFolder)
{
    Fixture f;
    const ViewResult r = f.store.saveToFile(f.columns, "Custom");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.path, f.dir.path() + "/data/ViewCustom.ini");
    ASSERT_TRUE(r.message);
    EXPECT_EQ(r.message->caption, "FILE SAVED");
    EXPECT_TRUE(r.message->text.endsWith("ViewCustom.ini"));
}

// One fresh Fixture per case; an empty file field means nothing is written, which gives the
// missing case.
TEST(SavedViewStore, RefusedRestoresLeaveTheGridAsItWas)
{
    struct Case
    {
        const char* what;
        QByteArray file; // empty: no file
        ViewResult::Outcome outcome;
        const char* caption;
    };
    const Case cases[] = {
        {"missing", "", ViewResult::Outcome::Missing, "View not changed"},
        {"old", "[Settings]\r\nVersion=499\r\n[Layouts\\Bands]\r\nCount=6\r\n", ViewResult::Outcome::Obsolete,
         "Old Stored View"},
        {"no version", "[Layouts\\Bands]\r\nCount=6\r\n", ViewResult::Outcome::Obsolete, "Old Stored View"},
        {"no bands", "[Settings]\r\nVersion=500\r\n[Layouts\\Columns]\r\nCount=1\r\n",
         ViewResult::Outcome::Incompatible, "Can not load"},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (!c.file.isEmpty()) {
            QFile out(f.program("ViewTAnalysis.ini"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.file);
        }
        // Snapshot before the restore, so the last check proves a refused restore changes nothing.
        const QString before = layoutText(f.columns);
        const ViewResult r = f.store.restoreFromFile(f.columns, "TAnalysis");
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        ASSERT_TRUE(r.message) << c.what;
        EXPECT_EQ(r.message->caption, c.caption) << c.what;
        EXPECT_EQ(layoutText(f.columns), before) << c.what;
    }
    // The not-found text gives the path with native separators, so it must be built the same way
    // here.
    Fixture f;
    const ViewResult missing = f.store.restoreFromFile(f.columns, "TAnalysis");
    EXPECT_EQ(missing.message->text,
              "File: " + QDir::toNativeSeparators(f.program("ViewTAnalysis.ini")) + " not found.");
}

TEST(SavedViewStore, AnObsoleteLastIsSkippedSilentlyOtherViewsSaySo)
{
    Fixture f;
    {
        QSettings s(f.dir.path() + "/JOV.ini", QSettings::IniFormat);
        for (const char* name : {"Last", "SavedLayoutA"}) {
            s.setValue(QString(name) + "/Settings/Version", 400);
            s.setValue(QString(name) + "/Layouts/Bands/Count", 6);
        }
    }
    // An obsolete "Last" still reports Obsolete but carries no message, while any other obsolete
    // name tells the user to recreate it.
    const ViewResult last = f.store.restoreFromSettings(f.columns, "Last");
    EXPECT_EQ(last.outcome, ViewResult::Outcome::Obsolete);
    EXPECT_FALSE(last.message);
    const ViewResult custom = f.store.restoreFromSettings(f.columns, "SavedLayoutA");
    ASSERT_TRUE(custom.message);
    EXPECT_EQ(custom.message->text, "Saved view is obsolete.\r\nPlease recreate and save again.");
}

// ---- the buttons ----------------------------------------------------------------------------

namespace {

// Adds the SavedViews layer, with hooks that count requeries and finished restores so tests can
// see what a click did.
struct Views : Fixture
{
    Settings settings{dir.path() + "/JOV.ini", SettingsContext{}};
    int requeries = 0;
    int finished = 0;
    bool started = true;
    // Declared last because hooks() reads store, settings and the counters, and members are
    // initialised in declaration order.
    SavedViews views{store, settings, hooks()};

    SavedViewHooks hooks()
    {
        SavedViewHooks h;
        // Returns the fixture's own columns, so restores show up directly in this object and in
        // companyWidth().
        h.columns = [this]() -> GridColumns& { return columns; };
        h.requery = [this] { ++requeries; };
        h.finishRestore = [this] { ++finished; };
        h.started = [this] { return started; };
        return h;
    }
    // Saves the designed layout with only the company width changed, so that width shows which
    // file a click restored.
    void writeView(const QString& name, int width)
    {
        GridColumns cols = QuoteGridColumns::create();
        cols.setWidth(cols.columnIndex("colCompanyName"), width);
        ASSERT_TRUE(store.saveToFile(cols, name).ok());
    }
    int companyWidth() const { return columns.column(columns.columnIndex("colCompanyName")).width; }
};

} // namespace

// Once locked, each view and both mouse buttons refuse to save, showing only a single "NOT SAVED"
// prompt and writing no file.
TEST(SavedViews, LockedSavesAreRefusedByEveryButton)
{
    Views v;
    test::ScriptedPrompt prompt;
    v.views.toggleLock();
    EXPECT_EQ(v.views.lockLabel(), "Locked");
    EXPECT_EQ(v.views.saveHotColour(), SavedViews::kSilver);
    for (SavedView view : kAllSavedViews) {
        for (bool right : {false, true}) {
            prompt.clear();
            EXPECT_FALSE(v.views.saveClicked(view, right));
            EXPECT_EQ(prompt.captions(), QStringList{"NOT SAVED"});
        }
    }
    EXPECT_TRUE(QDir(v.dir.path() + "/program").isEmpty());
    // Toggling again unlocks: the label and the save colour come back.
    v.views.toggleLock();
    EXPECT_EQ(v.views.lockLabel(), "Views:");
    EXPECT_EQ(v.views.saveHotColour(), SavedViews::kRed);
}

TEST(SavedViews, AdminInTheAdvancedArrangementSalesButtons)
{
    Views v;
    test::ScriptedPrompt prompt;
    // Advanced needs both this setting and a level; the arrangement test shows Admin alone stays
    // novice.
    v.settings.set(Key::Advanced, 9);
    v.views.setLevels(AdminLevels(true, false, false, false));
    ASSERT_TRUE(v.views.advanced());
    v.writeView("Sales_Adv", 111);
    v.writeView("Sales", 122);

    // In the advanced arrangement a left click restores the "_Adv" file, so width 111, marks it
    // current in lime and requeries once.
    v.views.restoreClicked(SavedView::Sales, false, false);
    EXPECT_EQ(v.companyWidth(), 111);
    EXPECT_EQ(v.views.current(), "Sales_Adv");
    EXPECT_EQ(v.views.restoreColour(SavedView::Sales), SavedViews::kLime);
    EXPECT_EQ(v.requeries, 1);

    // A right click restores the plain novice file instead, and the button takes the novice tint.
    v.views.restoreClicked(SavedView::Sales, true, false);
    EXPECT_EQ(v.companyWidth(), 122);
    EXPECT_EQ(v.views.restoreColour(SavedView::Sales), SavedViews::kNoviceTint);

    // Ctrl with the left button saves the advanced view instead of restoring.
    v.columns.setWidth(v.columns.columnIndex("colCompanyName"), 133);
    prompt.answer(Answer::Yes);
    v.views.restoreClicked(SavedView::Sales, false, true);
    EXPECT_TRUE(prompt.sawCaption("Save file: ViewSales_Adv.ini"));
    EXPECT_TRUE(prompt.sawCaption("FILE SAVED"));
    // An Admin who is not SysAdmin is warned after the save.
    EXPECT_TRUE(prompt.sawCaption("WARNING")); // not SysAdmin
    GridColumns check = QuoteGridColumns::create();
    ASSERT_TRUE(v.store.restoreFromFile(check, "Sales_Adv").ok());
    EXPECT_EQ(check.column(check.columnIndex("colCompanyName")).width, 133);

    // Novice arrangement: the same button restores the plain name; Ctrl does not save for
    // a user who is not Admin.
    Views n;
    // A new fixture starts novice, where Ctrl with the left button just restores the plain "Sales"
    // file.
    n.writeView("Sales", 144);
    n.views.restoreClicked(SavedView::Sales, false, true);
    EXPECT_EQ(n.companyWidth(), 144);
    EXPECT_EQ(n.views.current(), "Sales");
}

// The captions show which saves warn: Mgrs warns only a user who is not SysAdmin, while Inside
// Sales warns even a SysAdmin.
TEST(SavedViews, SavesAskFirstAndWarnAsTheirViewSays)
{
    struct Case
    {
        SavedView view;
        bool sysAdmin;
        const char* file;
        QStringList captions;
    };
    const Case cases[] = {
        {SavedView::Mgrs, false, "ViewMgrs.ini", {"Save file: ViewMgrs.ini", "FILE SAVED", "WARNING"}},
        {SavedView::Mgrs, true, "ViewMgrs.ini", {"Save file: ViewMgrs.ini", "FILE SAVED"}},
        {SavedView::InsideSales,
         true,
         "ViewInsideSales.ini",
         {"Save file: ViewInsideSales.ini", "FILE SAVED", "WARNING"}},
    };
    for (const Case& c : cases) {
        Views v;
        test::ScriptedPrompt prompt;
        v.views.setLevels(AdminLevels(true, false, c.sysAdmin, false));
        prompt.answer(Answer::Yes);
        EXPECT_TRUE(v.views.saveClicked(c.view, false));
        EXPECT_EQ(prompt.captions(), c.captions) << c.file;
        EXPECT_TRUE(QFile::exists(v.program(c.file)));
    }
    Views v;
    test::ScriptedPrompt prompt;
    // Answering No to the save question makes saveClicked return false and writes no file.
    prompt.answer(Answer::No);
    EXPECT_FALSE(v.views.saveClicked(SavedView::TAnalysis, false));
    EXPECT_FALSE(QFile::exists(v.program("ViewTAnalysis.ini")));
}

// After a restore only the current view's button is lime; clearing the name turns every button
// white.
TEST(SavedViews, ClearingTheCurrentNameTakesTheLimeAway)
{
    Views v;
    test::ScriptedPrompt prompt;
    v.writeView("TAnalysis", 90);
    v.views.restoreClicked(SavedView::TAnalysis, false, false);
    EXPECT_EQ(v.views.restoreColour(SavedView::TAnalysis), SavedViews::kLime);
    EXPECT_EQ(v.views.restoreColour(SavedView::Ariba), SavedViews::kWhite);
    v.views.clearCurrent();
    for (SavedView view : kAllSavedViews)
        EXPECT_EQ(v.views.restoreColour(view), SavedViews::kWhite);
}

// Custom's left button saves to the "SavedLayoutA" settings group after a confirmation; the right
// button writes the data-folder file without asking.
TEST(SavedViews, CustomViewsThroughTheSettingsAndTheLocalFile)
{
    Views v;
    test::ScriptedPrompt prompt;
    v.columns.setWidth(v.columns.columnIndex("colCompanyName"), 177);
    prompt.answer(Answer::Yes);
    ASSERT_TRUE(v.views.saveClicked(SavedView::Custom, false));
    EXPECT_EQ(v.views.current(), "SavedLayoutA");
    ASSERT_TRUE(v.views.saveClicked(SavedView::Custom, true)); // no question
    // Across both saves only these two captions appear.
    EXPECT_EQ(prompt.captions(), (QStringList{"Confirmation", "FILE SAVED"}));

    v.columns = QuoteGridColumns::create();
    v.views.restoreClicked(SavedView::Custom, false, false);
    EXPECT_EQ(v.companyWidth(), 177);

    v.columns = QuoteGridColumns::create();
    prompt.clear();
    prompt.answer(Answer::Yes);
    // Restoring Custom from the file asks for confirmation first; restoring from the settings
    // asked nothing.
    v.views.restoreClicked(SavedView::Custom, true, false);
    EXPECT_EQ(prompt.captions(), QStringList{"Confirmation"});
    EXPECT_EQ(v.companyWidth(), 177);

    // With the file gone, the right click reports "FILE NOT FOUND" and does not ask first.
    QFile::remove(v.dir.path() + "/data/ViewCustom.ini");
    prompt.clear();
    v.views.restoreClicked(SavedView::Custom, true, false);
    EXPECT_EQ(prompt.captions(), QStringList{"FILE NOT FOUND"});
}

TEST(SavedViews, LastLayoutSurvivesARestartAndDefaultIsTheDesign)
{
    Views first;
    test::ScriptedPrompt prompt;
    // With no stored "Last" yet, showing the window restores nothing and says nothing.
    first.views.windowShown(); // nothing stored yet: silent
    EXPECT_TRUE(prompt.shown().empty());
    rearrange(first.columns);
    first.views.windowClosing();

    // A second SavedViews on the same store and settings stands in for a restart.
    SavedViews again(first.store, first.settings, first.hooks());
    GridColumns designed = QuoteGridColumns::create();
    // Reset to the design before showing, so matching the rearranged layout proves that "Last" was
    // applied.
    first.columns = designed;
    again.windowShown();
    EXPECT_TRUE(prompt.shown().empty());
    GridColumns expected = QuoteGridColumns::create();
    rearrange(expected);
    EXPECT_EQ(layoutText(first.columns), layoutText(expected));
    EXPECT_TRUE(again.current().isEmpty()); // "Last" is never the current view

    // "Default" still gives back the designed layout after "Last" has been applied.
    ASSERT_TRUE(again.restoreFromSettings("Default").ok());
    EXPECT_EQ(layoutText(first.columns), layoutText(designed));
}

TEST(SavedViews, ArrangementDecidesWhichButtonsShow)
{
    Views v;
    // Novice, no levels: restore-only Sales Analysis, Sales and Inside Sales.
    EXPECT_FALSE(v.views.advanced());
    EXPECT_TRUE(v.views.shown(SavedView::Sales).restore);
    EXPECT_FALSE(v.views.shown(SavedView::Sales).save);
    EXPECT_FALSE(v.views.shown(SavedView::TAnalysis).label);
    EXPECT_FALSE(v.views.shown(SavedView::Custom).label);
    EXPECT_EQ(v.views.viewName(SavedView::SAnalysis), "SAnalysis");

    v.views.setLevels(AdminLevels(false, true, false, false)); // Manager: advanced
    EXPECT_TRUE(v.views.advanced());
    EXPECT_EQ(v.views.viewName(SavedView::SAnalysis), "SAnalysis_Adv");
    // Passing true asks for the plain, novice name even in the advanced arrangement.
    EXPECT_EQ(v.views.viewName(SavedView::SAnalysis, true), "SAnalysis");
    EXPECT_FALSE(v.views.shown(SavedView::Mgrs).save);
    EXPECT_TRUE(v.views.shown(SavedView::Custom).save);
    EXPECT_EQ(v.views.restoreHint(SavedView::Sales, "Sales"),
              "Restore view: Sales\r\n(Right click for Novice view)");
    EXPECT_EQ(v.views.saveHint(SavedView::Mgrs, "Mgrs"), "Save Manager's view");

    v.views.setLevels(AdminLevels(true, false, false, false)); // Admin without "Advanced Views"
    EXPECT_FALSE(v.views.advanced());
    // The third level lets a user save Inside Sales, which the novice arrangement shows as
    // restore-only.
    v.views.setLevels(AdminLevels(false, false, true, false));
    EXPECT_TRUE(v.views.shown(SavedView::InsideSales).save);
}

TEST(SavedViews, SwitchingAdvancedViewsRestoresTheSameViewInTheNewArrangement)
{
    Views v;
    test::ScriptedPrompt prompt;
    v.views.setLevels(AdminLevels(true, false, false, false));
    v.writeView("SAnalysis", 101);
    v.writeView("SAnalysis_Adv", 202);
    v.views.restoreClicked(SavedView::SAnalysis, false, false);
    EXPECT_EQ(v.companyWidth(), 101);
    // Changing the advanced level restores the current view again under its name in the new
    // arrangement, so width 101 becomes 202.
    v.views.setAdvancedLevel(9);
    EXPECT_EQ(v.companyWidth(), 202);
    EXPECT_EQ(v.views.current(), "SAnalysis_Adv");
}

TEST(SavedViews, RenamingTheCustomLabel)
{
    Views v;
    test::ScriptedPrompt prompt;
    // The reply is trimmed, so "  Mine  " becomes "Mine"; an all-blank reply is refused and the
    // old label kept.
    prompt.reply(QString("  Mine  "));
    EXPECT_TRUE(v.views.renameCustom());
    EXPECT_EQ(v.views.customLabel(), "Mine");
    prompt.reply(QString("   "));
    EXPECT_FALSE(v.views.renameCustom());
    EXPECT_EQ(v.views.customLabel(), "Mine");
    v.views.toggleLock();
    prompt.clear();
    // While locked, renaming is refused before any prompt is shown.
    EXPECT_FALSE(v.views.renameCustom());
    EXPECT_TRUE(prompt.shown().empty());
}

TEST(SavedViews, RepairLeavesTheDesignedBandsAloneAndBringsAStrayColumnHome)
{
    const GridColumns designed = QuoteGridColumns::create();
    GridColumns cols = QuoteGridColumns::create();
    // Repairing an untouched designed grid must change nothing.
    SavedViews::repairBands(cols);
    EXPECT_EQ(layoutText(cols), layoutText(designed));

    // The user put "Names" where "Quote" was, and "Salesman" stands in the lower row of the
    // "Quote" band: it goes to the band now at the "Quote" band's designed place, and the
    // last column of that band's first row takes the row it left.
    const int quote = cols.bandIndexOfTag(1);
    const int names = cols.bandIndexOfTag(3);
    // These two moves give the "Names" band position 1 and the "Quote" band position 3.
    cols.moveBand(names, 1);
    cols.moveBand(quote, 3);
    ASSERT_EQ(cols.band(names).position, 1);
    const int salesman = cols.columnIndex("colQuoteSalesman");
    cols.moveColumn(salesman, {quote, 1, 99});
    // Recorded before the repair: this column should drop to row 1 when the stray Salesman column
    // takes a place in row 0 of "Names".
    const int lastOfNames = cols.rowColumns(names, 0).back();
    SavedViews::repairBands(cols);
    EXPECT_EQ(cols.column(salesman).place.band, names);
    EXPECT_EQ(cols.column(salesman).place.row, 0);
    EXPECT_EQ(cols.column(lastOfNames).place.band, names);
    EXPECT_EQ(cols.column(lastOfNames).place.row, 1);
}
