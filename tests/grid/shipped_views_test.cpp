/*
 * Checks the shipped grid views in two ways. The first test writes every view to a temporary
 * folder, restores each one into a fresh quote-grid column set, and compares the result with the
 * layout the view was built from. The second test checks that each view shows and hides particular
 * columns. Layouts are compared as text: `text` saves the columns through `GridLayoutStore` into
 * an `IniFile`, so two layouts are equal when everything the store writes is equal.
 */
#include "bandgrid/GridLayoutStore.h"
#include "base/IniFile.h"
#include "grid/QuoteGridColumns.h"
#include "grid/SavedViewStore.h"
#include "grid/ShippedViews.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Looks up the column's index by name with `columnIndex`, then asks `isShown` about that index.
bool shown(const GridColumns& cols, const char* name)
{
    return cols.isShown(cols.columnIndex(name));
}

QString text(const GridColumns& cols)
{
    jov::IniFile ini;
    // Every layout is saved under the same "Layouts" section, so two texts differ only where the
    // columns differ.
    GridLayoutStore::save(cols, ini, "Layouts");
    return ini.toText();
}

} // namespace

TEST(ShippedViews, EveryViewIsWrittenAndRestoresAsBuilt)
{
    QTemporaryDir dir;
    // Every view must be written before the store below can read any of them.
    ASSERT_TRUE(ShippedViews::writeAll(dir.path(), SavedViewStore::versionNumber("1.0.0.0")));
    // The store reads the same folder that `writeAll` just filled.
    SavedViewStore store({dir.path() + "/", dir.path(), QString()}, 0);
    for (const QString& name : ShippedViews::names()) {
        GridColumns cols = QuoteGridColumns::create();
        // Counted first, so a restore that adds or drops columns is caught.
        const int before = cols.columnCount();
        ASSERT_TRUE(store.restoreFromFile(cols, name).ok()) << name.toStdString();
        EXPECT_EQ(cols.columnCount(), before);
        EXPECT_EQ(text(cols), text(ShippedViews::layout(name))) << name.toStdString();
        // Each view must differ from the default columns, so a view that restores to nothing fails
        // here.
        EXPECT_NE(text(cols), text(QuoteGridColumns::create())) << name.toStdString();
    }
}

TEST(ShippedViews, EachViewShowsWhatItsReadersLookFor)
{
    struct Case
    {
        const char* view;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // Each case names a few columns that must be visible and a few that must be hidden; columns
    // not listed are not checked.
    const Case cases[] = {
        {"SAnalysis",
         {"colCompanyName", "colQFabSell", "colQFabPercent", "colQOverallPercent"},
         {"colQFabCost", "colQuoteBranchRecdTime"}},
        {"SAnalysis_Adv",
         {"colCompanyName", "colQFabCost", "colQFabPercent", "colWinDifPercent"},
         {"colQNotes"}},
        {"TAnalysis",
         {"colQuoteBranchRecd", "colQuoteCompletedTime", "colQuoteCompletedPerson"},
         {"colQFabSell"}},
        {"Sales",
         {"colCompanyName", "colQOverallSell", "colQOverallPercent", "colQuoteFollowup"},
         {"colQFabCost"}},
        {"Sales_Adv", {"colCompanyName", "colQFabPercent", "colWinBidAmt"}, {"colQFabCost"}},
        {"Mgrs",
         {"colQFabCost", "colQFabSell", "colQLooseCost", "colQOverallSell", "colWinBidAmt"},
         {"colCustPhone"}},
        {"Ariba", {"colCustomerID", "colBidNumber", "colLooseBidNumber"}, {"colQFabCost"}},
        {"InsideSales", {"colCustPhone", "colQuoteFollowup"}, {"colQFabCost"}},
    };
    for (const Case& c : cases) {
        const GridColumns cols = ShippedViews::layout(c.view);
        for (const char* name : c.shown)
            EXPECT_TRUE(shown(cols, name)) << c.view << " " << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(shown(cols, name)) << c.view << " " << name;
    }
    // The user-captioned percent columns stay hidden in every view.
    for (const QString& name : ShippedViews::names())
        EXPECT_FALSE(shown(ShippedViews::layout(name), "colQGroovedPercent")) << name.toStdString();
}
