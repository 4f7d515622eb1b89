/*
 * Tests GridColumns editing and GridLayoutStore persistence over nine columns in three bands.
 * makeColumns() builds the starting layout. layoutText() saves a layout into a fresh IniFile and
 * returns its text, so layouts are compared by what the store writes. The store tests save, then
 * change the columns, then restore from an IniFile on disk or from QSettings and expect the saved
 * text back. They also check how restore treats a missing collection, unknown columns and bad band
 * numbers.
 */
#include "bandgrid/GridColumns.h"
#include "bandgrid/GridLayoutStore.h"
#include "base/IniFile.h"
#include "grid_test_print.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Two bands of two rows and a band that lends its columns.
GridColumns makeColumns()
{
    GridColumns cols;
    const int dates = cols.addBand({"Dates", 0});
    const int quote = cols.addBand({"Quote", 1});
    GridBand loose{"Daywork", 2};
    // keepsColumns false is what lets colDaywork move into Quote below, while the other two bands
    // hold on to their columns.
    loose.keepsColumns = false;
    const int daywork = cols.addBand(loose);
    // Every column gets minWidth 20, the floor that setWidth() clamps to.
    auto add = [&](const char* name, int band, int row, int width) {
        GridColumn c;
        c.name = name;
        c.caption = name;
        c.place = {band, row, 0};
        c.width = width;
        c.minWidth = 20;
        return cols.addColumn(c);
    };
    add("colRecd", dates, 0, 78);
    add("colComp", dates, 0, 66);
    add("colRecdTime", dates, 1, 78);
    add("colCompTime", dates, 1, 66);
    add("colCompany", quote, 0, 64);
    add("colProject", quote, 0, 120);
    add("colNotes", quote, 1, 120);
    add("colDaywork", daywork, 0, 48);
    // colWeek has no place set; as the grouping column it makes the store keep groupIndex and
    // sortOrder as well.
    GridColumn week;
    week.name = "colWeek";
    week.groupIndex = 0;
    week.sortOrder = GridSortOrder::Descending;
    cols.addColumn(week);
    return cols;
}

QString layoutText(const GridColumns& cols)
{
    jov::IniFile ini;
    // Saves under the same "Layouts" section the store tests use, so texts compare directly.
    GridLayoutStore::save(cols, ini, "Layouts");
    return ini.toText();
}

QStringList rowNames(const GridColumns& cols, int band, int row)
{
    QStringList out;
    for (int c : cols.rowColumns(band, row))
        out << cols.column(c).name;
    return out;
}

} // namespace

TEST(GridColumns, MovesColumnsAndBands)
{
    GridColumns cols = makeColumns();
    const int project = cols.columnIndex("colProject");
    // A place is band, row and position; position 0 of Quote row 0 puts colProject before
    // colCompany.
    cols.moveColumn(project, {1, 0, 0});
    EXPECT_EQ(rowNames(cols, 1, 0), QStringList({"colProject", "colCompany"}));
    // Moving colNotes out of row 1 leaves that row empty, so Quote counts one row.
    cols.moveColumn(cols.columnIndex("colNotes"), {1, 0, 1});
    EXPECT_EQ(rowNames(cols, 1, 0), QStringList({"colProject", "colNotes", "colCompany"}));
    EXPECT_EQ(cols.bandRowCount(1), 1);

    // A band that keeps its columns lets none go; the loose band does.
    EXPECT_FALSE(cols.canMoveTo(project, 0));
    EXPECT_TRUE(cols.canMoveTo(project, 1));
    EXPECT_TRUE(cols.canMoveTo(cols.columnIndex("colDaywork"), 1));

    // Moves band 2, Daywork, to the front of the shown order.
    cols.moveBand(2, 0);
    EXPECT_EQ(cols.shownBands(), std::vector<int>({2, 0, 1}));
    // Width 5 is below minWidth 20 and becomes 20. Raising the minimum to 71 widens the column.
    // Lowering it to 66 leaves 71.
    cols.setWidth(project, 5);
    EXPECT_EQ(cols.column(project).width, 20);
    cols.setMinWidth(project, 71);
    EXPECT_EQ(cols.column(project).width, 71);
    cols.setMinWidth(project, 66);
    EXPECT_EQ(cols.column(project).width, 71);

    // visualOrder() lists shown bands in order, rows top to bottom within a band, and skips hidden
    // bands and columns: Quote and colRecd drop out.
    cols.column(cols.columnIndex("colRecd")).visible = false;
    cols.band(1).visible = false;
    QStringList order;
    for (int c : cols.visualOrder())
        order << cols.column(c).name;
    EXPECT_EQ(order, QStringList({"colDaywork", "colComp", "colRecdTime", "colCompTime"}));
}

TEST(GridLayoutStore, RoundTripRestoresTheSavedLayoutExactly)
{
    GridColumns cols = makeColumns();
    cols.moveColumn(cols.columnIndex("colProject"), {1, 0, 0});
    cols.setWidth(cols.columnIndex("colComp"), 91);
    cols.band(0).caption = "Milestones";
    jov::IniFile ini;
    GridLayoutStore::save(cols, ini, "Layouts");
    // Written to another section after the save; the check below shows restore leaves it alone.
    ini.setValue("Settings", "Version", "600");
    // Taken from a fresh IniFile, so it holds only the layout.
    const QString saved = layoutText(cols);

    // Change everything the store keeps, then restore.
    cols.moveBand(0, 2);
    // These changes touch band order, visibility and caption, column place, visibility, width and
    // grouping; ASSERT_NE ensures restore has work to do.
    cols.band(1).visible = false;
    cols.band(0).caption = "Other";
    cols.moveColumn(cols.columnIndex("colDaywork"), {1, 1, 0});
    cols.column(cols.columnIndex("colNotes")).visible = false;
    cols.setWidth(cols.columnIndex("colRecdTime"), 200);
    cols.column(cols.columnIndex("colWeek")).groupIndex = -1;
    cols.column(cols.columnIndex("colWeek")).sortOrder = GridSortOrder::Ascending;
    ASSERT_NE(layoutText(cols), saved);

    // Through a file on disk, as views are shared.
    QTemporaryDir dir;
    ini.setPath(dir.filePath("ViewTest.ini"));
    ASSERT_TRUE(ini.save());
    jov::IniFile read(ini.path());
    ASSERT_TRUE(read.load());
    ASSERT_TRUE(GridLayoutStore::hasBandCollection(read, "Layouts"));
    ASSERT_TRUE(GridLayoutStore::restore(cols, read, "Layouts"));
    EXPECT_EQ(layoutText(cols), saved);
    EXPECT_EQ(read.value("Settings", "Version"), "600"); // other sections are not the store's

    // Saving again replaces the old layout instead of mixing with it.
    cols.column(cols.columnIndex("colNotes")).visible = false;
    // A second save over the same IniFile must overwrite colNotes' Visible key.
    GridLayoutStore::save(cols, read, "Layouts");
    EXPECT_EQ(read.value("Layouts\\Columns\\colNotes", "Visible"), "0");
}

TEST(GridLayoutStore, SettingsRoundTripAndIncompatibleStores)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("JOV.ini"), QSettings::IniFormat);
    GridColumns cols = makeColumns();
    cols.moveColumn(cols.columnIndex("colCompTime"), {0, 1, 0});
    // A caption with "=", ";" and quotes checks that QSettings escaping survives the round trip.
    cols.band(2).caption = "Day = work; \"x\"";
    const QString saved = layoutText(cols);
    GridLayoutStore::save(cols, settings, "Software\\JOV\\Last\\Layouts");
    settings.sync();

    GridColumns other = makeColumns();
    QSettings reread(dir.filePath("JOV.ini"), QSettings::IniFormat);
    ASSERT_TRUE(GridLayoutStore::restore(other, reread, "Software\\JOV\\Last\\Layouts"));
    EXPECT_EQ(layoutText(other), saved);

    // Without a band collection nothing changes; unknown columns are skipped, missing ones kept.
    GridColumns untouched = makeColumns();
    const QString before = layoutText(untouched);
    // The Default path holds no band collection, so restore returns false and leaves the columns
    // as they were.
    EXPECT_FALSE(GridLayoutStore::restore(untouched, reread, "Software\\JOV\\Default\\Layouts"));
    jov::IniFile partial;
    // A Bands Count alone is enough for restore to find a collection.
    partial.setValue("Layouts\\Bands", "Count", "3");
    partial.setValue("Layouts\\Columns\\colGone", "Band", "0");
    partial.setValue("Layouts\\Columns\\colNotes", "Width", "150");
    partial.setValue("Layouts\\Columns\\colNotes", "Band", "9"); // no such band: place kept
    ASSERT_TRUE(GridLayoutStore::restore(untouched, partial, "Layouts"));
    // colGone names no column and is skipped, so there are still nine columns.
    EXPECT_EQ(untouched.columnCount(), 9);
    EXPECT_EQ(untouched.column(untouched.columnIndex("colNotes")).width, 150);
    EXPECT_EQ(untouched.column(untouched.columnIndex("colNotes")).place, (GridColumnPlace{1, 1, 0}));
    // The new width alone makes the layout text differ.
    EXPECT_NE(layoutText(untouched), before);
}
