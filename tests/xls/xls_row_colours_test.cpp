/*
 * Tests XlsRowColours, the palette colour number for each quote status, kept in the [XLSrows]
 * section of an ini file. load reads the numbers for the window, with a flag that applies the
 * undetermined repair. reportSlots reads the same section in status-code order for the report, and
 * save writes the section while keeping the rest of the file. The static helpers map colour
 * numbers to palette indexes and RGB values, and status codes to report slots.
 */
#include "xls/XlsRowColours.h"

#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

using namespace jov;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(XlsRowColours, MissingKeysTakeTheWindowsAndTheReportsOwnDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("JOV.ini"));
    // A file that does not exist yet loads as the defaults.
    const XlsRowColours w = XlsRowColours::load(ini, false);
    EXPECT_EQ(w, XlsRowColours::defaults());
    const int window[] = {35, 4, 3, 38, 45, 6, 15, 48, 44, 57, 8};
    for (int i = 0; i < XlsRowColours::kCount; ++i)
        EXPECT_EQ(w.number(XlsRowColours::Status(i)), window[i]) << i;
    // By status code 0..9, then -1; the report's undetermined default differs from the window's.
    const std::array<int, 11> report{19, 35, 4, 3, 38, 15, 48, 45, 6, 8, 57};
    // Slots 0 to 9 are status codes 0 to 9, and slot 10 is code -1, as slotOf shows further down.
    EXPECT_EQ(XlsRowColours::reportSlots(ini), report);
}

TEST(XlsRowColours, SavedNumbersComeBackInTheWindowAndTheReportSlots)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("JOV.ini"));
    writeText(ini, "[Settings]\nUserName=Kim\n");
    XlsRowColours c = XlsRowColours::defaults();
    c.setNumber(XlsRowColours::Other, XlsRowColours::kNoColour);
    c.setNumber(XlsRowColours::Cancelled, 22);
    c.setNumber(XlsRowColours::Undetermined, 48);
    ASSERT_TRUE(c.save(ini));

    EXPECT_EQ(XlsRowColours::load(ini, false), c);
    // The undetermined repair shows a stored 48 as 44 in the window.
    EXPECT_EQ(XlsRowColours::load(ini, true).number(XlsRowColours::Undetermined), 44);
    const std::array<int, 11> bySlot = XlsRowColours::reportSlots(ini);
    EXPECT_EQ(bySlot[5], 22); // status 5: Cancelled
    // Slot 0 is status code 0, which holds the Undetermined number set above.
    EXPECT_EQ(bySlot[0], 48); // the stored value, no repair in the report
    EXPECT_EQ(bySlot[10], 57);

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[XLSrows]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cancelled=22")));
    EXPECT_TRUE(text.contains(QStringLiteral("UserName=Kim"))) << "other sections are kept";
}

TEST(XlsRowColours, AnUnreadableValueKeepsItsDefault)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("JOV.ini"));
    // A value that is not a number keeps the default 35, while the next key is still read.
    writeText(ini, "[XLSrows]\nWonBid=green\nWongo=12\n");
    const XlsRowColours c = XlsRowColours::load(ini, false);
    EXPECT_EQ(c.number(XlsRowColours::WonBid), 35);
    EXPECT_EQ(c.number(XlsRowColours::Wongo), 12);
}

TEST(XlsRowColours, PaletteNumbersMapToThePublishedDefaultPalette)
{
    struct Case
    {
        int number;
        int index;
        quint32 rgb;
    } cases[] = {
        {1, 8, 0x000000},   {2, 9, 0xFFFFFF},   {3, 10, 0xFF0000},  {4, 11, 0x00FF00},  {5, 12, 0x0000FF},
        {6, 13, 0xFFFF00},  {8, 15, 0x00FFFF},  {19, 26, 0xFFFFCC}, {35, 42, 0xCCFFCC}, {44, 51, 0xFFCC00},
        {56, 63, 0x333333}, {57, -1, 0xFFFFFF}, {60, -1, 0xFFFFFF}, {0, -1, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XlsRowColours::paletteIndex(c.number), c.index) << c.number;
        EXPECT_EQ(XlsRowColours::rgb(c.number), c.rgb) << c.number;
    }
    EXPECT_EQ(XlsRowColours::slotOf(-1), 10);
    EXPECT_EQ(XlsRowColours::slotOf(5), 5);
    // 11 is no status code, so it has no slot.
    EXPECT_EQ(XlsRowColours::slotOf(11), -1);
}

TEST(XlsRowColours, TheSwatchBlockOffersFortySixColoursAndNoColour)
{
    std::set<int> distinct;
    // A set, so each number counts once however often it appears in the block.
    for (const auto& row : XlsRowColours::kSwatches)
        distinct.insert(std::begin(row), std::end(row));
    EXPECT_EQ(distinct.size(), 47u); // 46 colours and 57; 2 (white) shows twice
    EXPECT_EQ(XlsRowColours::kSwatches[5][7], XlsRowColours::kNoColour);
}
