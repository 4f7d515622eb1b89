/*
 * Unit tests of QuoteViewState without a database. They cover loading defaults from a fresh
 * Settings file and storing changes back, how each include box maps to a status in the built
 * ViewFilter, and which colour the date edits get. freshSettings pins the settings' today to
 * 3/20/2014, which fixes the default date range. Both Settings objects in the first test point at
 * the same ini file in a temporary directory, so the second reads what the first saved.
 */
#include "base/Settings.h"
#include "grid/QuoteViewState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

Settings freshSettings(const QTemporaryDir& dir)
{
    SettingsContext ctx;
    ctx.today = QDate(2014, 3, 20); // a Thursday
    return Settings(dir.filePath("JOV.ini"), ctx);
}

} // namespace

TEST(QuoteViewState, StartsFromTheSettingsAndWritesThemBack)
{
    QTemporaryDir dir;
    Settings settings = freshSettings(dir);
    QuoteViewState state;
    state.load(settings);
    for (const ViewOptionInfo& o : QuoteViewState::options())
        EXPECT_EQ(state.option(o.option), o.option != ViewOption::OnstartshowSavedColumnsettings) << o.name;
    EXPECT_EQ(state.primaryIndex(), 0);
    EXPECT_TRUE(state.recentLast());
    // The day after the Sunday ending the week of 30 days ago, and of today.
    EXPECT_EQ(state.from(), QDate(2014, 2, 24));
    EXPECT_EQ(state.to(), QDate(2014, 3, 24));

    // Primary index 2 is stored as the field name QuoteListingCompleted and read back as the "List
    // Comp" caption with its week field.
    state.setPrimaryIndex(2);
    state.setFrom(QDate(2014, 1, 6));
    state.setRecentLast(false);
    state.setOption(ViewOption::IncludeDeclined, false);
    state.setOption(ViewOption::OnstartshowSavedColumnsettings, true);
    state.store(settings);
    // store only fills the Settings object; save writes it to the file the second instance loads.
    ASSERT_TRUE(settings.save());

    Settings again = freshSettings(dir);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.text(Key::PrimaryDate), "QuoteListingCompleted");
    QuoteViewState read;
    read.load(again);
    EXPECT_EQ(read.primaryDateName(), "List Comp");
    EXPECT_EQ(read.primaryWeekField(), "WeekListingCompleted");
    EXPECT_EQ(read.from(), QDate(2014, 1, 6));
    EXPECT_FALSE(read.recentLast());
    EXPECT_FALSE(read.option(ViewOption::IncludeDeclined));
    EXPECT_TRUE(read.option(ViewOption::OnstartshowSavedColumnsettings));
}

TEST(QuoteViewState, EachStatusBoxChoosesItsOwnStatus)
{
    // Each include box paired with the status it controls in the filter.
    const struct
    {
        ViewOption box;
        StatusChoice choice;
    } cases[] = {
        {ViewOption::IncludeWinsBid, StatusChoice::WinsBid},
        {ViewOption::IncludeWinsGo, StatusChoice::WinsGo},
        {ViewOption::IncludeLossPrice, StatusChoice::LossPrice},
        {ViewOption::IncludeLossPOJ, StatusChoice::LossPOJ},
        {ViewOption::IncludeWonFabLostLoose, StatusChoice::WonFabLostLoose},
        {ViewOption::IncludeWonLooseLostFab, StatusChoice::WonLooseLostFab},
        {ViewOption::IncludeCancelled, StatusChoice::Cancelled},
        {ViewOption::IncludeDeclined, StatusChoice::Declined},
        {ViewOption::IncludeUndetermined, StatusChoice::Undetermined},
        {ViewOption::IncludeOther, StatusChoice::Other},
    };
    for (const auto& c : cases) {
        QuoteViewState state;
        // Starting from the default state with every box on, clearing one box must clear exactly
        // its status and leave the other kStatusChoiceCount - 1 statuses set.
        state.setOption(c.box, false);
        const ViewFilter f = state.filter();
        for (int i = 0; i < kStatusChoiceCount; ++i) {
            const auto choice = static_cast<StatusChoice>(i);
            EXPECT_EQ(f.status(choice), choice != c.choice) << QuoteViewState::info(c.box).name << " " << i;
        }
    }
    QuoteViewState state;
    // Dayworks, unassigned and non-completed are separate flags on the filter, outside the status
    // choices.
    state.setOption(ViewOption::Dayworks, false);
    state.setOption(ViewOption::IncludeUnassigned, false);
    EXPECT_FALSE(state.filter().includeDaywork);
    EXPECT_FALSE(state.filter().includeUnassigned);
    EXPECT_TRUE(state.filter().includeNonCompleted);
    // setAllIncludes clears every status and the non-completed flag. As the failure message says,
    // it leaves the grouping boxes alone.
    state.setAllIncludes(false);
    EXPECT_FALSE(state.filter().anyStatus());
    EXPECT_FALSE(state.filter().includeNonCompleted);
    EXPECT_TRUE(state.option(ViewOption::GroupbyDay)) << "only the boxes above the buttons";
}

TEST(QuoteViewState, DateEditColours)
{
    const QDate today(2014, 3, 20);
    const struct
    {
        QDate from;
        int colour;
    } fromCases[] = {
        {today, QuoteViewState::kAmber},
        {today.addDays(-300), QuoteViewState::kAmber},
        {today.addDays(-301), QuoteViewState::kRed},
        {today.addDays(1), QuoteViewState::kRed},
    };
    // From stays amber from today back to 300 days, and turns red at 301 days back or on any day
    // after today.
    for (const auto& c : fromCases)
        EXPECT_EQ(QuoteViewState::fromColour(c.from, today), c.colour) << c.from.toString().toStdString();
    // toColour takes From first: a To on or after From is amber, and one day before it is red.
    EXPECT_EQ(QuoteViewState::toColour(today, today), QuoteViewState::kAmber);
    EXPECT_EQ(QuoteViewState::toColour(today, today.addDays(5)), QuoteViewState::kAmber);
    EXPECT_EQ(QuoteViewState::toColour(today, today.addDays(-1)), QuoteViewState::kRed);
}
