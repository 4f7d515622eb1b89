/*
 * Tests that the quote colour file round-trips through QuoteColours, how loading treats absent or
 * unreadable keys, and that QuoteColours::store copies styles into Settings; a last test checks
 * where QuoteLegendLayout places the legend items. Each colour test works inside its own
 * QTemporaryDir and checks the results both through QuoteStyleTable and by reading the file back
 * with IniFile.
 */
#include "base/IniFile.h"
#include "grid/QuoteColours.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Writes raw bytes so a test can plant hand-made INI text, bad values included; ASSERT_TRUE inside
// this void helper returns from the helper, not from the calling test.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(QuoteColours, SaveWritesEveryColourButUndeterminedAndLoadReadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QuoteColours::kFileName);
    QuoteStyleTable styles;
    styles.setBackground(QuoteStyle::cxStyleLostPrice, 0xFF0000); // blue
    styles.setBackground(QuoteStyle::cxStyleUndetermined, 123);
    ASSERT_TRUE(QuoteColours::saveFile(styles, path));

    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    // Nineteen keys under Settings: each entry except the undetermined one, which saveFile leaves
    // out even though it was set to 123.
    EXPECT_EQ(ini.keys("Settings").size(), 19);
    EXPECT_FALSE(ini.contains("Settings", "ColorUndetermined"));
    // Colours are written as decimal integers: 0xFF0000 becomes 16711680.
    EXPECT_EQ(ini.value("Settings", "ColorLostPrice"), "16711680");

    QuoteStyleTable other;
    ASSERT_TRUE(QuoteColours::loadFile(other, path));
    // Only entries flagged inFile are compared; the swatch is streamed so a failure names the
    // entry.
    for (const QuoteColours::Entry& e : QuoteColours::entries()) {
        if (e.inFile) {
            EXPECT_EQ(other.background(e.style), styles.background(e.style)) << e.swatch;
        }
    }
    // The undetermined colour is not read from the file, so it keeps the value the
    // default-constructed table already had, not the 123 saved from styles.
    EXPECT_EQ(other.background(QuoteStyle::cxStyleUndetermined), 9821672);
}

TEST(QuoteColours, KeysMissingFromTheFileTakeTheFileDefaultsNotTheUsersColours)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QuoteColours::kFileName);
    writeText(path, "[Settings]\r\nColorMargin=255\r\nColorComp48=oops\r\n");
    // The constructor takes a function giving each Key its starting colour; every key starts at 42
    // here, so styles the load leaves alone stand out.
    QuoteStyleTable styles([](Key) { return 42; }); // the user's own colours
    ASSERT_TRUE(QuoteColours::loadFile(styles, path));

    EXPECT_EQ(styles.background(QuoteStyle::cxMargin), 255);
    // The file's defaults differ from the settings' defaults for these.
    EXPECT_EQ(styles.background(QuoteStyle::cxCompGtr48), 8388863);
    EXPECT_EQ(styles.background(QuoteStyle::cxStyleWonGo), 8454016);
    EXPECT_EQ(styles.background(QuoteStyle::cxStyleWonLooseLostFab), 8388863);
    EXPECT_EQ(styles.background(QuoteStyle::cxComp48), 65535); // unreadable value
    // Daywork keeps its current colour; undetermined is not the file's.
    EXPECT_EQ(styles.background(QuoteStyle::cxStyleDaywork), 42);
    EXPECT_EQ(styles.background(QuoteStyle::cxStyleUndetermined), 42);
}

TEST(QuoteColours, MissingFileLeavesTheColoursAndSaveKeepsOtherSections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QuoteColours::kFileName);
    QuoteStyleTable styles([](Key) { return 7; });
    // With no file, loadFile reports false and changes nothing.
    EXPECT_FALSE(QuoteColours::loadFile(styles, path));
    EXPECT_EQ(styles.background(QuoteStyle::cxComp24), 7);

    // The file holds only another section, so saveFile has to merge into it rather than overwrite
    // it.
    writeText(path, "[Notes]\r\nWho=branch 12\r\n");
    ASSERT_TRUE(QuoteColours::saveFile(styles, path));
    IniFile ini(path);
    ini.load();
    EXPECT_EQ(ini.value("Notes", "Who"), "branch 12");
    // The table's own colour, 7, is written as a decimal string.
    EXPECT_EQ(ini.value("Settings", "ColorComp24"), "7");
}

TEST(QuoteColours, StoreCopiesEveryStyleIntoTheUsersSettings)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath("JOV.ini"), SettingsContext{});
    QuoteStyleTable styles;
    styles.setBackground(QuoteStyle::cxStyleUndetermined, 5);
    styles.setBackground(QuoteStyle::cxStylePipePercent, 6);
    // Unlike saveFile, store includes the undetermined colour.
    QuoteColours::store(styles, settings);
    EXPECT_EQ(settings.integer(Key::ColorUndetermined), 5);
    EXPECT_EQ(settings.integer(Key::ColorPipePercent), 6);
}

#include "grid/QuoteLegendLayout.h"

TEST(QuoteLegendLayout, HiddenStatusColumnsCloseTheGap)
{
    std::array<QuoteLegendLayout::Item, QuoteLegendLayout::kItems> items;
    for (auto& i : items)
        i.captionWidth = 40;
    items[0].captionWidth = 50; // Won-Bid wider than Won-Go below it
    const QuoteLegendLayout::Plan all = QuoteLegendLayout::jobs(items, 30);
    EXPECT_TRUE(all.shown);
    // Items 0 and 1 share the left edge 30, with item 1 on the second row.
    EXPECT_EQ(all.items[0].x, 30);
    EXPECT_EQ(all.items[1].x, 30);
    EXPECT_EQ(all.items[1].row, 1);
    // Item 2 starts after the pair's column: 30 + 16 + 1 + the wider caption 50 + 1 = 98, so the
    // wider caption of the pair sets the column width.
    EXPECT_EQ(all.items[2].x, 30 + 16 + 1 + 50 + 1);
    EXPECT_EQ(all.items[10].row, 0);
    // The total width runs to the end of item 10: its x plus 16 + 1 + its caption 40 + 3.
    EXPECT_EQ(all.width, all.items[10].x + 16 + 1 + 40 + 3);

    // "Include Cancelled" and "Include Declined" unchecked: Undetermined moves into their place.
    items[6].visible = items[7].visible = false;
    const QuoteLegendLayout::Plan fewer = QuoteLegendLayout::jobs(items, 30);
    // Hidden items take no space: item 8 lands where item 6 was, and the width shrinks by exactly
    // the gap that was closed.
    EXPECT_EQ(fewer.items[8].x, all.items[6].x);
    EXPECT_EQ(fewer.width, all.width - (all.items[8].x - all.items[6].x));

    for (auto& i : items)
        i.visible = false;
    // With nothing visible, the plan reports the legend as not shown.
    EXPECT_FALSE(QuoteLegendLayout::jobs(items, 30).shown);
}
