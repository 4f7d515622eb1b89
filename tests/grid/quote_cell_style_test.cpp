/*
 * Checks how QuoteCellStyle picks a QuoteStyle for a cell and how QuoteStyleTable turns a style
 * into colours. decide reads a Cell's column name, tag, completion hours, win status and focus,
 * posting and editing flags; a reader builds such Cells from a grid source row and a resolved
 * column, and groupRow picks styles for group rows by level. A table given a settings function
 * takes user colours from it, while fixed styles keep built-in colours.
 */
#include "bandgrid/GridColumns.h"
#include "grid/QuoteCellStyle.h"
#include "grid/QuoteGridColumns.h"
#include "quote_test_source.h"

#include <gtest/gtest.h>

using namespace jov;
using S = QuoteStyle;

namespace {

// Builds a Cell from the four fields the first test varies; the other fields keep their defaults.
QuoteCellStyle::Cell cell(const char* column, int tag, double hours, int status)
{
    QuoteCellStyle::Cell c;
    c.column = QLatin1String(column);
    c.tag = tag;
    c.compTimeHrs = hours;
    c.winStatus = status;
    return c;
}

} // namespace

// Tags 0 and -1 pick by hours: up to 24 gives cxComp24, above that up to 48 cxComp48, beyond
// cxCompGtr48, and 0 or less undetermined. Tag 1 maps statuses 1 to 9 and -1 to their styles and
// an unknown one such as 42 to undetermined. Tag 2 columns keep their tint only while the status
// is 0.
TEST(QuoteCellStyle, DatesByCompletionTimeOthersByWinStatus)
{
    struct Case
    {
        const char* column;
        int tag;
        double hours;
        int status;
        std::optional<S> style;
    } cases[] = {
        {"colQuoteBranchRecd", 0, 24.0, 1, S::cxComp24},
        {"colQuoteBranchRecd", 0, 24.01, 1, S::cxComp48},
        {"colQuoteBranchRecd", 0, 48.0, 1, S::cxComp48},
        {"colQuoteBranchRecd", 0, 48.01, 1, S::cxCompGtr48},
        {"colQuoteBranchRecd", 0, 0, 1, S::cxStyleUndetermined},
        {"colQuoteBranchRecd", 0, -3, 1, S::cxStyleUndetermined},
        {"colQGroovedPercent", -1, 30, 1, S::cxComp48}, // tag -1 counts as the dates side
        {"colCompanyName", 1, 10, 1, S::cxStyleWonBid},
        {"colCompanyName", 1, 10, 2, S::cxStyleWonGo},
        {"colCompanyName", 1, 10, 3, S::cxStyleLostPrice},
        {"colCompanyName", 1, 10, 4, S::cxStyleLostPOJ},
        {"colCompanyName", 1, 10, 5, S::cxStyleCancelled},
        {"colCompanyName", 1, 10, 6, S::cxStyleDeclined},
        {"colCompanyName", 1, 10, 7, S::cxStyleWonFabLostLoose},
        {"colCompanyName", 1, 10, 8, S::cxStyleWonLooseLostFab},
        {"colCompanyName", 1, 10, 9, S::cxStyleDaywork},
        {"colCompanyName", 1, 10, -1, S::cxStyleOther},
        {"colCompanyName", 1, 10, 42, S::cxStyleUndetermined},
        // Empty time cells and notes.
        {"colQuoteBranchRecdTime", 0, 0.4, 1, S::cxSFabTime},
        {"colQuoteBranchRecdTime", 0, 0.6, 1, S::cxComp24},
        {"colQNotes", 1, 10, 1, S::cxSFabTime},
        // Undetermined quotes tint their value columns; decided ones do not.
        {"colQOverallSell", 2, 10, 0, S::cxOverallSell},
        {"colQFabPercent", 2, 10, 0, S::cxMargin},
        {"colQOverallPercent", 2, 10, 0, S::cxMargin},
        {"colQOverallSell", 2, 10, 1, S::cxStyleWonBid},
        {"colQFabPercent", 2, 10, 1, S::cxStyleWonBid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteCellStyle::decide(cell(c.column, c.tag, c.hours, c.status)), c.style)
            << c.column << " " << c.hours << " " << c.status;
}

TEST(QuoteCellStyle, FocusPostingAndUserPercentColumns)
{
    // Posting gives no style at all; the focused cell takes cxNavyBlueWht unless it is being
    // edited.
    QuoteCellStyle::Cell c = cell("colQFabPercent", 2, 10, 0);
    c.posting = true;
    EXPECT_EQ(QuoteCellStyle::decide(c), std::nullopt);

    c = cell("colQFabPercent", 2, 10, 0);
    c.focusedRow = c.focusedColumn = true;
    EXPECT_EQ(QuoteCellStyle::decide(c), S::cxNavyBlueWht);
    c.editing = true; // the editor's cell keeps its colour
    EXPECT_EQ(QuoteCellStyle::decide(c), S::cxMargin);

    // In the focused row the notes cell shows its status colour.
    c = cell("colQNotes", 1, 10, 3);
    c.focusedRow = true;
    EXPECT_EQ(QuoteCellStyle::decide(c), S::cxStyleLostPrice);

    // cxStyleHeadsPercent needs a value in the cell; without one the column stays undetermined.
    c = cell("colQHeadsPercent", -1, 0, 0);
    EXPECT_EQ(QuoteCellStyle::decide(c), S::cxStyleUndetermined);
    c.value = 2.5;
    EXPECT_EQ(QuoteCellStyle::decide(c), S::cxStyleHeadsPercent);
}

// The first quote has notes, so its project cell shows NotesMarker while the second shows its
// win-status colour; focus still overrides the marker.
TEST(QuoteCellStyle, ReadsTheRowAndMarksProjectsWithNotes)
{
    quotetest::Quote withNotes{1, QDate(2014, 3, 10), 30, 1};
    withNotes.notes = "call back";
    GridMemorySource src = quotetest::source({withNotes, {2, QDate(2014, 3, 10), 30, 1}});
    GridColumns cols = QuoteGridColumns::create();
    cols.resolveFields(src);
    const QuoteCellStyle reader(&src);
    const GridColumn& project = cols.column(cols.columnIndex("colProjectName"));
    const GridColumn& recd = cols.column(cols.columnIndex("colQuoteBranchRecd"));

    EXPECT_EQ(QuoteCellStyle::decide(reader.cell(0, project)), S::NotesMarker);
    EXPECT_EQ(QuoteCellStyle::decide(reader.cell(1, project)), S::cxStyleWonBid);
    EXPECT_EQ(QuoteCellStyle::decide(reader.cell(0, recd)), S::cxComp48);
    QuoteCellStyle::Cell focused = reader.cell(0, project);
    focused.focusedRow = focused.focusedColumn = true;
    EXPECT_EQ(QuoteCellStyle::decide(focused), S::cxNavyBlueWht);
}

TEST(QuoteCellStyle, GroupRowsAndStyleColours)
{
    // Level 0 is OuterGroup whatever the flag; level 1 is GroupUnassigned only when the flag is
    // set.
    EXPECT_EQ(QuoteCellStyle::groupRow(0, false), S::OuterGroup);
    EXPECT_EQ(QuoteCellStyle::groupRow(0, true), S::OuterGroup);
    EXPECT_EQ(QuoteCellStyle::groupRow(1, false), S::GroupDefault);
    EXPECT_EQ(QuoteCellStyle::groupRow(1, true), S::GroupUnassigned);

    const QuoteStyleTable defaults;
    EXPECT_EQ(defaults.background(S::GroupDefault), 9821672);
    EXPECT_EQ(defaults.background(S::GroupUnassigned), 0xFF00FF);
    EXPECT_EQ(defaults.style(S::OuterGroup), defaults.style(S::cxNavyBlueWht));
    EXPECT_EQ(defaults.style(S::NotesMarker), (GridCellStyle{0x800080, 0xFFFFFF, false}));
    EXPECT_EQ(defaults.background(S::cxSFabTime), gridRgb(220, 220, 201));

    // The user's colours come from the settings; the fixed ones do not.
    const QuoteStyleTable user([](jov::Key k) { return k == jov::Key::ColorWonLostDaywork ? 123 : 7; });
    // The settings function returns 123 for ColorWonLostDaywork and 7 for any other key, so 7
    // marks a colour read from settings; cxSFabTime keeps its fixed colour.
    EXPECT_EQ(user.background(S::cxStyleDaywork), 123);
    EXPECT_EQ(user.background(S::cxComp24), 7);
    EXPECT_EQ(user.background(S::cxStylePipePercent), 7);
    EXPECT_EQ(user.background(S::cxSFabTime), gridRgb(220, 220, 201));
}
