/*
 * Checks the captions QuoteGroupText builds for week and day group rows from a group's value and
 * the chosen primary date, including the texts for a group whose date is null.
 */
#include "bandgrid/GridLayoutPlan.h"
#include "bandgrid/GridText.h"
#include "bandgrid/grid_test_print.h"
#include "base/DayNumber.h"
#include "grid/QuoteGroupText.h"
#include "grid/QuotePrimaryDate.h"

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Builds the info of a group on date d: the value text is GridText's date form of d's day number,
// and the default text puts " : " before it.
GridGroupInfo group(const QDate& d)
{
    GridGroupInfo info;
    info.caption = "";
    info.valueText = GridText::dateTime(jov::days::fromDate(d));
    info.defaultText = " : " + info.valueText;
    return info;
}

// A null group, whose default text carries no value.
GridGroupInfo unassigned()
{
    GridGroupInfo info;
    info.isNull = true;
    info.defaultText = " : ";
    return info;
}

} // namespace

TEST(QuoteGroupText, WeekRowsNameThePrimaryDateAndTheWeek)
{
    const GridGroupInfo week = group(QDate(2014, 3, 16));
    EXPECT_EQ(QuoteGroupText::week(week, QuotePrimaryDate::at(0)),
              "Week Quote Received : 3/10 through 3/16/2014");
    EXPECT_EQ(QuoteGroupText::week(week, QuotePrimaryDate::at(1)),
              "Week Listing Received: 3/10 through 3/16/2014");
    // A week keyed on Sunday 1/4/2015 spans back to Monday 12/29 of the year before; only the end
    // date carries the year.
    EXPECT_EQ(QuoteGroupText::week(group(QDate(2015, 1, 4)), QuotePrimaryDate::at(3)),
              "Week Quote Completed: 12/29 through 1/4/2015");
    EXPECT_EQ(QuoteGroupText::week(unassigned(), QuotePrimaryDate::at(2)),
              "Listing Completed date not yet assigned");
}

TEST(QuoteGroupText, DayRowsShowTheWeekdayWithoutTheYear)
{
    EXPECT_EQ(QuoteGroupText::day(group(QDate(2014, 3, 10)), QuotePrimaryDate::at(0)), "Monday 3/10");
    EXPECT_EQ(QuoteGroupText::day(group(QDate(2014, 3, 16)), QuotePrimaryDate::at(0)), "Sunday 3/16");
    const char* unassignedTexts[] = {"Unassigned Quote Recd Date", "Unassigned Listing Recd Date",
                                     "Unassigned Listing Completed Date", "Unassigned Quote Completed Date"};
    for (int i = 0; i < QuotePrimaryDate::kCount; ++i)
        EXPECT_EQ(QuoteGroupText::day(unassigned(), QuotePrimaryDate::at(i)), unassignedTexts[i]);
}
