/*
 * UI tests of the view options driven through their widgets on a QuoteGridFixture: the options
 * panel, the Clear All and Check All buttons, the From and To date edits, and the Sort By box.
 * Each test starts the fixture, acts on a widget and delivers the posted messages with
 * target.run(). It then checks the quote IDs in the grid plan, the message numbers the target
 * counted, or the settings the controller stores. ids() reduces the plan to its sorted record IDs,
 * and click() sends a single left press.
 */
#include "quotegrid_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::QuoteGridFixture;

namespace {

// Keeps only lines that parse as integers, which are the record IDs, and drops group texts and "F"
// footer lines. Sorting is by string, so "10" precedes "9".
QStringList ids(QuoteGridFixture& f)
{
    QStringList out;
    for (const QString& line : f.lines()) {
        bool number = false;
        line.toInt(&number);
        if (number)
            out << line;
    }
    out.sort();
    return out;
}

void click(QWidget* w, QPoint at = QPoint(3, 3))
{
    // Only a press is sent, with no release; the tests using it rely on press handling alone.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(QuoteGridOptions, PanelShowsEveryBoxFromTheSettings)
{
    QuoteGridFixture f;
    // Set before start, so the panel's first state comes from them.
    f.settings->set(Key::IncludeCancelled, false);
    f.settings->set(Key::GroupbyDay, false);
    f.start();
    const ViewOptionsPanel& panel = f.controller->panel();
    QStringList captions;
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        captions << box->text();
    // One check box per ViewOption.
    EXPECT_EQ(captions.size(), kViewOptionCount);
    EXPECT_EQ(captions.first(), "Include Unassigned");
    EXPECT_TRUE(captions.contains("Show Times && Notes")); // one ampersand on screen
    EXPECT_TRUE(captions.contains("Display \"View Selection box\""));
    EXPECT_FALSE(f.box(ViewOption::IncludeCancelled)->isChecked());
    EXPECT_FALSE(f.box(ViewOption::OnstartshowSavedColumnsettings)->isChecked());
    // Day subtotals keep their check but are disabled because day grouping is off; week subtotals
    // stay enabled with week grouping on.
    EXPECT_TRUE(f.box(ViewOption::ShowDaysubtotals)->isChecked());
    EXPECT_FALSE(f.box(ViewOption::ShowDaysubtotals)->isEnabled());
    EXPECT_TRUE(f.box(ViewOption::ShowWeeksubtotals)->isEnabled());

    // The state goes back into the settings, as the window writes them when it closes.
    f.box(ViewOption::IncludeCancelled)->click();
    // setCurrentIndex alone does not emit activated, so the test emits it the way a user choice
    // would.
    f.header->cboSortBy->setCurrentIndex(2);
    emit f.header->cboSortBy->activated(2);
    f.controller->store(*f.settings);
    EXPECT_TRUE(f.settings->boolean(Key::IncludeCancelled));
    // Sort By index 2 is stored as QuoteListingCompleted, matching the state test.
    EXPECT_EQ(f.settings->text(Key::PrimaryDate), "QuoteListingCompleted");
    // From is unchanged from the fixture's March range.
    EXPECT_EQ(f.settings->date(Key::EditFromDate), QDate(2014, 3, 1));
}

TEST(QuoteGridOptions, SubtotalBoxesFollowTheirGroupingAndKeepTheirState)
{
    QuoteGridFixture f;
    f.start();
    QCheckBox* days = f.box(ViewOption::ShowDaysubtotals);
    // Turning grouping off disables the subtotal box without unchecking it; turning it on again
    // enables the box with its check kept.
    f.box(ViewOption::GroupbyDay)->click();
    EXPECT_FALSE(days->isEnabled());
    EXPECT_TRUE(days->isChecked());
    f.box(ViewOption::GroupbyDay)->click();
    EXPECT_TRUE(days->isEnabled());
    EXPECT_TRUE(days->isChecked());

    // The footers switch at once, without a requery.
    f.target.run();
    // Cleared so the counts below measure only what the subtotal and totals clicks post.
    f.target.seen.clear();
    days->click();
    EXPECT_EQ(f.lines().count("F1"), 2); // the week footers, now alone under their rows
    f.box(ViewOption::ShowDisplayedtotals)->click();
    EXPECT_FALSE(f.lines().contains("F0"));
    f.target.run();
    // Neither a requery nor a reopen is posted; the footers change in place.
    EXPECT_EQ(f.target.count(msg::Requery), 0);
    EXPECT_EQ(f.target.count(msg::ReopenKeepQuote), 0);
}

TEST(QuoteGridOptions, ClearingEveryStatusKeepsTheQuotesWithoutACompletionDate)
{
    QuoteGridFixture f;
    f.start();
    f.target.seen.clear();
    // Clear All unchecks every include box at once.
    f.controller->panel().btnClearAll->click();
    f.target.run();
    EXPECT_EQ(f.target.count(msg::Requery), 1) << "one requery for the thirteen boxes";
    EXPECT_EQ(f.target.count(msg::ShowViewOptions), 1);
    // Non-completed is among the cleared boxes, so no quote is shown.
    EXPECT_TRUE(ids(f).isEmpty());
    for (int i = 0; i < kIncludeOptionCount; ++i)
        EXPECT_FALSE(f.box(static_cast<ViewOption>(i))->isChecked());

    f.box(ViewOption::IncludeNonCompleted)->click();
    f.target.run();
    // 9 and 10 are the sample quotes without a completion date; the string sort puts "10" first.
    EXPECT_EQ(ids(f), QStringList({"10", "9"}));
    EXPECT_TRUE(f.controller->panel().isVisible()) << "the panel opens again after its refresh";

    f.controller->panel().btnCheckAll->click();
    f.target.run();
    // Check All brings back all ten sample quotes.
    EXPECT_EQ(ids(f).size(), 10);
}

TEST(QuoteGridOptions, DateRangeColoursAndFilters)
{
    QuoteGridFixture f;
    f.start();
    // The fixture's March range lies within 300 days of 3/20 and To follows From, so both edits
    // are amber.
    EXPECT_EQ(f.header->fromColour(), QuoteViewState::kAmber);
    EXPECT_EQ(f.header->toColour(), QuoteViewState::kAmber);

    // From 3/11 drops quotes 1 to 5, which were received on 3/10. The reload happens only when
    // run() delivers the posted messages.
    f.header->cxDateEditFrom->setDate(QDate(2014, 3, 11));
    f.target.run();
    EXPECT_EQ(ids(f), QStringList({"10", "6", "7", "8", "9"}));

    // 301 days back: red, but the range still filters.
    f.header->cxDateEditFrom->setDate(Clock::today().addDays(-301));
    EXPECT_EQ(f.header->fromColour(), QuoteViewState::kRed);
    f.target.run();
    EXPECT_EQ(ids(f).size(), 10);
    f.header->cxDateEditFrom->setDate(Clock::today().addDays(-300));
    EXPECT_EQ(f.header->fromColour(), QuoteViewState::kAmber);

    // "To" before "From": red and no quote.
    f.header->cxDateEditTo->setDate(Clock::today().addDays(-301));
    EXPECT_EQ(f.header->toColour(), QuoteViewState::kRed);
    f.target.run();
    EXPECT_TRUE(ids(f).isEmpty());
}

TEST(QuoteGridOptions, SortByRegroupsByTheChosenMilestone)
{
    QuoteGridFixture f;
    f.start();
    // Index 3 is the quote-completed date.
    f.header->cboSortBy->setCurrentIndex(3);
    emit f.header->cboSortBy->activated(3);
    f.target.run();
    EXPECT_EQ(f.controller->state().primaryDateName(), "Quote Comp");
    const QStringList lines = f.lines();
    // Quotes 9 and 10 have no completion: their groups come last, newest first.
    const qsizetype week = lines.indexOf("Week Quote Completed: 3/10 through 3/16/2014");
    const qsizetype unassigned = lines.indexOf("Quote Completed date not yet assigned");
    EXPECT_EQ(week, 0);
    EXPECT_GT(unassigned, week);
    // The line right after the unassigned group row is the inner group row under it.
    EXPECT_EQ(lines.indexOf("Unassigned Quote Completed Date"), unassigned + 1);
    // The Sort By change posts exactly one FocusGrid message.
    EXPECT_EQ(f.target.count(msg::FocusGrid), 1);

    // Turning off Include Unassigned drops quotes 9 and 10, leaving 8.
    f.box(ViewOption::IncludeUnassigned)->click();
    f.target.run();
    EXPECT_EQ(ids(f).size(), 8);
}

// Quotes closed by a failed statement: a new "Sort By" rebuilds them; "From" and "To" wait
// for open quotes.
TEST(QuoteGridOptions, SortByReopensQuotesClosedByAFailedStatement)
{
    QuoteGridFixture f;
    f.start();
    // The dataset is closed directly, as a failed statement leaves it.
    f.quotes.close();
    f.header->cxDateEditFrom->setDate(QDate(2014, 3, 11));
    f.target.run();
    EXPECT_FALSE(f.quotes.isOpen()) << "the date range carries the guard";

    // Unlike the date edit, a Sort By choice reopens the quotes.
    f.header->cboSortBy->setCurrentIndex(3);
    emit f.header->cboSortBy->activated(3);
    f.target.run();
    ASSERT_TRUE(f.quotes.isOpen());
    EXPECT_EQ(f.controller->state().primaryDateName(), "Quote Comp");
    EXPECT_TRUE(f.lines().contains("Week Quote Completed: 3/10 through 3/16/2014"));
}

TEST(QuoteGridOptions, PanelOpensBelowViewAndClosesOnClicksElsewhere)
{
    QuoteGridFixture f;
    f.start();
    QLabel* view = f.header->lblView;
    click(view);
    ViewOptionsPanel& panel = f.controller->panel();
    ASSERT_TRUE(panel.isVisible());
    const QPoint below = view->mapTo(&f.window, QPoint(0, view->height()));
    // The panel's top edge sits at the bottom of the View label, 4 pixels left of the label's left
    // edge.
    EXPECT_EQ(panel.pos().x(), below.x() - 4);
    EXPECT_EQ(panel.pos().y(), below.y());

    // A press on a box inside the panel keeps it open; a press on the grid viewport closes it.
    click(f.box(ViewOption::IncludeWinsGo));
    EXPECT_TRUE(panel.isVisible());
    click(f.view().viewport(), QPoint(200, 200));
    EXPECT_FALSE(panel.isVisible());

    // In a low window the panel moves up, never above the top.
    f.window.resize(1400, 300);
    // Lets the resize take effect before the panel is placed.
    QApplication::processEvents();
    f.controller->showViewOptions();
    EXPECT_EQ(panel.pos().y(), std::max(0, f.window.height() - panel.height()));
}
