/*
 * Tests GridText formatting of numbers, dates and cells, and GridSummary texts for each summary
 * kind, each as a value against an expected string. Dates are jov::days day numbers, with the
 * fraction as the time of day.
 */
#include "bandgrid/GridColumns.h"
#include "bandgrid/GridMemorySource.h"
#include "bandgrid/GridSummary.h"
#include "bandgrid/GridText.h"
#include "base/DayNumber.h"
#include "grid_test_print.h"

#include <gtest/gtest.h>

using namespace jov;

TEST(GridText, FormatsNumbers)
{
    struct Case
    {
        double value;
        const char* format;
        const char* text;
    };
    // In these formats "," turns on grouping and the zeros after the point fix the decimals. A "#"
    // decimal shows only when nonzero. A part after ";" formats negatives without their sign. Text
    // around the digits is kept, and a format with no digits prints as it stands.
    const Case cases[] = {
        {12345.6, ",0.00", "12,345.60"},
        {1234567, ",0", "1,234,567"},
        {999.5, ",0", "1,000"},
        {2.675, "0.00", "2.68"}, // stored as 2.67499…
        {-2.5, "0", "-3"},       // halves away from zero
        {-5, ",0.00;(,0.00)", "(5.00)"},
        {5, ",0.00;(,0.00)", "5.00"},
        {23.45, "0.0;(0.0)", "23.5"},
        {12.5, "#,##0.##", "12.5"},
        {12, "#,##0.##", "12"},
        {-0.001, "0.00", "0.00"},
        {42, "Displayed Totals", "Displayed Totals"},
        {3, "Total: ,0 quotes.", "Total: 3 quotes."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridText::formatted(c.value, c.format), c.text) << c.format << " " << c.value;

    // With -1 decimals the number prints only the digits it needs, so 0.1 + 0.2 shows "0.3".
    EXPECT_EQ(GridText::number(1234.5, -1, true), "1,234.5");
    EXPECT_EQ(GridText::number(0.1 + 0.2), "0.3");
    EXPECT_EQ(GridText::number(-1234567.891, 2, true), "-1,234,567.89");
}

TEST(GridText, FormatsDatesAndTimes)
{
    const double day = jov::days::fromDate(QDate(2014, 3, 14));
    // date() drops the time and dateTime() omits it at midnight; time() uses a 12-hour clock with
    // a leading zero.
    EXPECT_EQ(GridText::date(day + 0.5), "3/14/2014");
    EXPECT_EQ(GridText::dateTime(day), "3/14/2014");
    EXPECT_EQ(GridText::dateTime(day + (9 * 60 + 5) / 1440.0), "3/14/2014 9:05:00 AM");
    EXPECT_EQ(GridText::time(day + (9 * 60 + 5) / 1440.0), "09:05 AM");
    EXPECT_EQ(GridText::time(day + 0.75), "06:00 PM");
    EXPECT_EQ(GridText::time(day), "12:00 AM");
}

TEST(GridSummary, TextsByKind)
{
    // The value holds the sum and then the count, so "some" averages 2469 / 2 = 1234.5.
    const GridSummaryValue none{};
    const GridSummaryValue some{2469.0, 2};
    EXPECT_EQ((GridSummary{GridSummaryKind::Count, ""}).text(some), "2");
    // Count with no values gives "0", while Sum gives "" unless the third member, the empty text,
    // is set as in the Average case.
    EXPECT_EQ((GridSummary{GridSummaryKind::Count, ""}).text(none), "0");
    EXPECT_EQ((GridSummary{GridSummaryKind::Count, ",0"}).text(GridSummaryValue{0, 12345}), "12,345");
    EXPECT_EQ((GridSummary{GridSummaryKind::Sum, ""}).text(some), "2,469");
    EXPECT_EQ((GridSummary{GridSummaryKind::Sum, ""}).text(none), "");
    EXPECT_EQ((GridSummary{GridSummaryKind::Average, ""}).text(some), "AVG=1,234.5");
    EXPECT_EQ((GridSummary{GridSummaryKind::Average, "", "AVG=0"}).text(none), "AVG=0");
    EXPECT_EQ((GridSummary{GridSummaryKind::Item, "x"}).text(some), "");
}

TEST(GridText, CellTextsFollowTheFieldAndEditor)
{
    GridMemorySource src;
    const int when = src.addField("When", GridFieldKind::Date);
    const int amount = src.addField("Amount", GridFieldKind::Number);
    const int flag = src.addField("Flag", GridFieldKind::Boolean);
    const int row = src.appendRow();
    src.appendRow(); // all null
    // A date field set from text is parsed, so 21:05 shows as 9:05 PM.
    src.setText(row, when, "2014-03-14 21:05:00");
    src.setNumber(row, amount, 1000000.5);
    src.setNumber(row, flag, 1);

    GridColumn col;
    col.fieldName = "When";
    col.field = when;
    col.editor = GridEditorKind::DateTime;
    EXPECT_EQ(GridText::cell(src, row, col), "3/14/2014 9:05:00 PM");
    col.editor = GridEditorKind::Time;
    EXPECT_EQ(GridText::cell(src, row, col), "09:05 PM");
    col.editor = GridEditorKind::Date;
    EXPECT_EQ(GridText::cell(src, row, col), "3/14/2014");
    // Row 1 has only nulls, which give empty text.
    EXPECT_EQ(GridText::cell(src, 1, col), "");
    // With the Date editor still set, a Number field prints its plain value without grouping;
    // Boolean 1 prints "True" and field -1 gives "".
    col.field = amount;
    EXPECT_EQ(GridText::cell(src, row, col), "1000000.5");
    col.field = flag;
    EXPECT_EQ(GridText::cell(src, row, col), "True");
    col.field = -1;
    EXPECT_EQ(GridText::cell(src, row, col), "");
}
