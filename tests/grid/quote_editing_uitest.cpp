/*
 * UI tests for editing the quote grid: typed cells, the location combo, the context and win status
 * menus, deleting, adding, notes, the filter bar, the details window and customer lookup. Most
 * tests run in EditingFixture, which installs QuoteRules on the quote model and attaches a
 * QuoteEditController before start opens the grid. Actions queue messages on target.dispatcher and
 * target.run delivers them, so each test runs it before reading results. Results are then read
 * straight from the database, and ChangeCounter tallies each change the editing reports.
 */
#include "bandgrid/ui/BandedGridPainter.h"
#include "base/ui/AppArtwork.h"
#include "base/ui/TitleStrip.h"
#include "data/ChangeCounter.h"
#include "data/QuoteRules.h"
#include "data/rules_fake_context.h"
#include "grid/ui/GridFilterBar.h"
#include "grid/ui/NotesBox.h"
#include "grid/ui/QuoteEditController.h"
#include "grid/ui/TfrmJOV.h"
#include "quotegrid_fixture.h"
#include "support/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// The quote grid with its editing, for an Admin unless told otherwise.
struct EditingFixture : jov::test::QuoteGridFixture
{
    FakeRulesContext rules;
    // Answers confirmations from a script and records their texts and captions.
    jov::test::ScriptedPrompt prompt;
    std::unique_ptr<QuoteEditController> editing;

    EditingFixture()
    {
        // The rules are installed before the controller exists, and start runs last, so the grid
        // opens with both in place.
        QuoteRules::install(quotes, rules);
        editing = std::make_unique<QuoteEditController>(*grid, *controller, &window);
        // The hooks stand in for the session: a fixed user name and location, the fixture
        // database's open state, and two locations as code and name pairs.
        QuoteEditController::Hooks h;
        h.userName = [] { return QStringLiteral("Pat"); };
        h.location = [] { return QStringLiteral("053"); };
        h.connectionOpen = [this] { return db->isOpen(); };
        h.locations = [] { return QList<std::pair<QString, QString>>{{"053", "North"}, {"0101", "South"}}; };
        editing->setHooks(h);
        editing->registerOn(target.dispatcher);
        // The main window's change detection counts each change the editing reports.
        target.dispatcher.setHandler(msg::CountChange,
                                     [this](const MessageEvent&) { ChangeCounter::increment(*db); });
        // Admin level, not view-only, with cost-from-sell off: the fixture's default rights.
        editing->setRights(QuoteEditRights(true, false, false, false, false), false);
        start();
    }

    QVariant stored(qint64 id, const char* field)
    {
        // Field names are quoted because some, such as Project Name, contain spaces; the id is
        // bound as a parameter.
        return db->scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?").arg(QLatin1String(field)),
            {id});
    }
    void focus(qint64 id) { ASSERT_TRUE(view().locateKey(id)); }
    // Actions are found by object name because their captions change with the selection.
    QAction* action(QMenu* menu, const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); }
    qint64 changeCount() { return ChangeCounter::read(*db); }
};

} // namespace

TEST(QuoteEditing, TypedCellsArePostedThroughTheRulesAndCounted)
{
    EditingFixture f;
    const qint64 before = f.changeCount();
    // The row is looked up again after each run, so every commit targets quote 9 by its key rather
    // than by an old row index.
    const int row = f.grid->source()->rowOfKey(9);
    ASSERT_GE(row, 0);
    BandedGridHooks& h = f.view().hooks();
    // An Admin may type the fab cost but never the fab percent, and not the SysAdmin-only branch
    // received column.
    EXPECT_TRUE(h.canEdit(row, f.col("colQFabCost")));
    EXPECT_FALSE(h.canEdit(row, f.col("colQFabPercent")));
    EXPECT_FALSE(h.canEdit(row, f.col("colQuoteBranchRecd"))) << "SysAdmin only";
    ASSERT_TRUE(h.commitEdit(row, f.col("colQFabCost"), 750.0));
    f.target.run();
    ASSERT_TRUE(h.commitEdit(f.grid->source()->rowOfKey(9), f.col("colQFabSell"), 1000.0));
    f.target.run();
    // Cost 750 against sell 1000 is stored as a margin of 25.001.
    EXPECT_DOUBLE_EQ(f.stored(9, "QFabPercent").toDouble(), 25.001);
    EXPECT_DOUBLE_EQ(f.quotes.number(f.grid->source()->rowOfKey(9), f.quotes.fieldIndex("QOverallSell")),
                     1000)
        << "the grid's rows hold the posted values";
    EXPECT_EQ(f.changeCount(), before + 2) << "one count per post";
    // The posted row changed the footers by its difference: the same figures a full rebuild gives.
    const int sell = f.col("colQFabSell");
    const int week = f.plan().groupOfRow(f.grid->source()->rowOfKey(9), 0);
    const double total = f.plan().summary(-1, sell).sum;
    const double weekTotal = f.plan().summary(week, sell).sum;
    // The fixture's fab sells total 1000, as the filter test below shows, and quote 9's new sell
    // adds 1000 to make 2000.
    EXPECT_DOUBLE_EQ(total, 2000);
    // A full reload has to reproduce both the grand total and quote 9's week total that the
    // incremental update gave.
    f.grid->reload();
    EXPECT_DOUBLE_EQ(f.plan().summary(-1, sell).sum, total);
    EXPECT_DOUBLE_EQ(f.plan().summary(f.plan().groupOfRow(f.grid->source()->rowOfKey(9), 0), sell).sum,
                     weekTotal);

    // Typing a differential recomputes the winning bid from the overall sell.
    ASSERT_TRUE(h.commitEdit(f.grid->source()->rowOfKey(9), f.col("colWinDifDollar"), 100.0));
    f.target.run();
    // The winning bid is the overall sell minus the differential: 1000 − 100 = 900.
    EXPECT_DOUBLE_EQ(f.stored(9, "WinBidAmt").toDouble(), 900);
    EXPECT_DOUBLE_EQ(f.stored(9, "WinDifPercent").toDouble(), 10.0001);

    // Ticking Daywork gives status 9 and the missing completion date.
    ASSERT_TRUE(h.commitEdit(f.grid->source()->rowOfKey(9), f.col("colDaywork"), true));
    f.target.run();
    EXPECT_EQ(f.stored(9, "QWinStatus").toInt(), 9);
    EXPECT_FALSE(f.stored(9, "QuoteCompleted").isNull());
}

TEST(QuoteEditing, WhseListsTheLocationsAndMovesOneColumnRight)
{
    EditingFixture f;
    f.focus(4);
    const int whse = f.col("colWarehouse");
    f.view().setFocusedColumn(whse);
    ASSERT_TRUE(f.view().startEditing(QString()));
    // The Whse editor is a combo on the viewport, filled from the locations hook, with each item
    // showing code and name separated by two spaces.
    auto* combo = f.view().viewport()->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("0101  South"));
    combo->setCurrentIndex(1);
    f.view().commitEditing();
    f.target.run();
    // Qt's own event queue is drained as well before the stored value and the focus are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.stored(4, "Warehouse").toString(), QStringLiteral("0101")) << "the code is stored";
    const std::vector<int> order = f.grid->columns().visualOrder();
    const auto at = std::find(order.begin(), order.end(), whse);
    ASSERT_NE(at + 1, order.end());
    // After the commit, the focus moves to the next column in visual order, not in index order.
    EXPECT_EQ(f.view().focusedColumn(), *(at + 1));
}

TEST(QuoteEditing, ContextMenuFollowsSelectionStatusAndLevels)
{
    EditingFixture f;
    f.focus(1);
    // popupMenu rebuilds the menu for the current focus and selection, so the test calls it again
    // after changing either.
    QMenu* menu = f.editing->popupMenu();
    EXPECT_EQ(menu->objectName(), QStringLiteral("PopupMenuGrid"));
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Add Quote", "Delete Quote", "Edit Note", "Win Status",
                                     "Account selection", "JOV details", "Transfer to XLS"}));
    EXPECT_TRUE(f.editing->winStatusMenu()->isEnabled());
    QAction* wonBid = f.action(f.editing->winStatusMenu(), "mnuPopUpWinStatusWonBid");
    ASSERT_TRUE(wonBid);
    EXPECT_TRUE(wonBid->isChecked()) << "quote 1 is won";
    // Eleven statuses, with the focused quote's own status checked.
    EXPECT_EQ(f.editing->winStatusMenu()->actions().size(), 11);

    for (qint64 id : {1, 2, 3})
        f.view().selectRow(f.grid->source()->rowOfKey(id));
    menu = f.editing->popupMenu();
    // With three rows selected, the delete caption carries the count.
    EXPECT_EQ(f.action(menu, "mnuPopUpDeleteQuote")->text(), QStringLiteral("Delete 3 Quotes"));

    // A quote without completion: no win status.
    f.view().clearSelection();
    f.focus(9);
    menu = f.editing->popupMenu();
    EXPECT_FALSE(f.editing->winStatusMenu()->isEnabled());
    EXPECT_EQ(f.editing->winStatusMenu()->title(), QStringLiteral("Win Status (no Completed date)"));

    // Without a level: no editing commands, no editing, typing searches.
    f.editing->setRights(QuoteEditRights(), false);
    menu = f.editing->popupMenu();
    EXPECT_FALSE(f.action(menu, "mnuPopUpAddQuote")->isVisible());
    EXPECT_FALSE(f.action(menu, "mnuPopUpDeleteQuote")->isVisible());
    EXPECT_FALSE(f.view().isEditable());
    EXPECT_TRUE(f.view().incrementalSearch());
}

TEST(QuoteEditing, WinStatusFromTheMenu)
{
    EditingFixture f;
    f.focus(1);
    // popupMenu refreshes the win status menu for the focused quote, so it is called before an
    // action is triggered.
    f.editing->popupMenu();
    f.action(f.editing->winStatusMenu(), "mnuPopUpWinStatusDaywork")->trigger();
    f.target.run();
    EXPECT_TRUE(f.stored(1, "Daywork").toBool());
    EXPECT_EQ(f.stored(1, "QWinStatus").toInt(), 9);
    f.focus(1);
    f.editing->popupMenu();
    EXPECT_TRUE(f.action(f.editing->winStatusMenu(), "mnuPopUpWinStatusDaywork")->isChecked());
    f.action(f.editing->winStatusMenu(), "mnuPopUpWinStatusWonBid")->trigger();
    f.target.run();
    // Won Bid clears the Daywork flag and sets status 1, where Daywork had set status 9.
    EXPECT_FALSE(f.stored(1, "Daywork").toBool());
    EXPECT_EQ(f.stored(1, "QWinStatus").toInt(), 1);
}

TEST(QuoteEditing, DeleteAsksAboutTheSelectedQuotesAndCountsEach)
{
    EditingFixture f;
    f.focus(2);
    f.editing->popupMenu();
    // Answering No leaves the quote in place, and the prompt uses the singular wording for one
    // quote.
    f.prompt.answer(Answer::No);
    f.editing->deleteQuotes();
    EXPECT_EQ(f.prompt.texts().last(), QStringLiteral("Are you sure you want to remove the selected Quote"));
    EXPECT_EQ(f.prompt.captions().last(), QStringLiteral("Confirmation"));
    EXPECT_EQ(f.stored(2, "ID").toInt(), 2);

    for (qint64 id : {1, 2, 3})
        f.view().selectRow(f.grid->source()->rowOfKey(id));
    f.editing->popupMenu();
    // Quote 3 is removed behind the grid's back after the menu was built, so the prompt still
    // counts three while only two deletions are counted.
    f.db->execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = 3")); // another user
    const qint64 before = f.changeCount();
    f.prompt.answer(Answer::Yes);
    f.editing->deleteQuotes();
    EXPECT_EQ(f.prompt.texts().last(),
              QStringLiteral("Are you sure you want to remove the selected 3 Quotes"));
    f.target.run();
    EXPECT_EQ(f.changeCount(), before + 2) << "one change per quote deleted, none for the one gone";
    EXPECT_EQ(
        f.db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"ID\" IN (1, 2, 3)")).toInt(),
        0);
}

TEST(QuoteEditing, AddQuoteSortedByCompletionAnsweredNoExtendsTheRange)
{
    EditingFixture f;
    f.controller->sortByChosen(3); // Quote Completed
    f.target.run();
    f.controller->setToQuietly(QDate(2014, 3, 19));
    f.controller->setOptionQuietly(ViewOption::IncludeNonCompleted, false);
    // No answers the date question, so the new quote has no completion date. That is out of range
    // in a view sorted by completion that hides non-completed quotes, so the prompts that follow
    // report the range and the option being turned on.
    f.prompt.answer(Answer::No);
    f.editing->addQuote();
    f.target.run();
    const QStringList texts = f.prompt.texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Do you wish to set the Quote Comp to ")))
        << texts[0].toStdString();
    EXPECT_EQ(f.prompt.captions()[1], QStringLiteral("Out of range"));
    EXPECT_EQ(texts[2], QStringLiteral("Turning on View option for \"Include Non-Completed quotes\""));
    EXPECT_EQ(f.controller->state().to(), QDate(2014, 3, 20)) << "To becomes today";
    EXPECT_TRUE(f.controller->state().option(ViewOption::IncludeNonCompleted));
    const qint64 id = f.db->scalar(QStringLiteral("SELECT MAX(\"ID\") FROM \"JobHeader\"")).toLongLong();
    EXPECT_TRUE(f.stored(id, "QuoteCompleted").isNull());
    // The new quote takes the user name and location supplied by the hooks.
    EXPECT_EQ(f.stored(id, "QuoteRecdPerson").toString(), QStringLiteral("Pat"));
    EXPECT_EQ(f.stored(id, "Warehouse").toString(), QStringLiteral("053"));
    EXPECT_TRUE(f.lines().contains(QString::number(id))) << "the new quote is shown";
    EXPECT_EQ(f.view().focusedKey(), id) << "the focus lands on the new quote";
    EXPECT_EQ(f.view().focusedColumn(), f.grid->columns().visualOrder()[13]);
}

TEST(QuoteEditing, NotesBoxWritesBackOnDone)
{
    EditingFixture f;
    f.focus(4);
    f.editing->openNotes();
    NotesBox* box = f.grid->notesBox();
    ASSERT_TRUE(box && box->isVisible());
    // The notes box is titled with the quote's project name, and the controller counts as editing
    // while it is open.
    EXPECT_EQ(box->title(), QStringLiteral("Notes for: Project 4"));
    EXPECT_TRUE(f.editing->editing());
    EXPECT_FALSE(box->memo()->isReadOnly());
    box->memo()->setPlainText(QStringLiteral("call back"));
    // Done posts the memo to QNotes and closes the box.
    box->doneButton()->click();
    f.target.run();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(f.editing->editing());
    EXPECT_EQ(f.stored(4, "QNotes").toString(), QStringLiteral("call back"));

    // Without a level the memo shows the notes but refuses typing.
    f.editing->setRights(QuoteEditRights(), false);
    // Without a level, the same box opens read-only but still shows the stored notes.
    f.editing->openNotes();
    EXPECT_TRUE(box->memo()->isReadOnly());
    EXPECT_EQ(box->memo()->toPlainText(), QStringLiteral("call back"));
}

TEST(QuoteGridFilter, FooterAndBarFollowTheFilter)
{
    // A plain grid with no editing controller, since only filtering is tested.
    jov::test::QuoteGridFixture f;
    f.start();
    const int sell = f.col("colQFabSell");
    const double all = f.plan().summary(-1, sell).sum;
    EXPECT_DOUBLE_EQ(all, 1000);
    // Cleared so that the count below sees only the messages the filter causes.
    f.target.seen.clear();

    GridFilter filter;
    filter.set({QStringLiteral("Project Name"),
                QStringLiteral("Project Name"),
                GridFieldKind::Text,
                GridFilterOp::Contains,
                {QStringLiteral("project 1")}});
    f.grid->setFilter(filter);
    f.target.run();
    EXPECT_EQ(f.target.count(msg::RestorePosition), 1);
    QStringList records;
    // Only printed lines that read as positive numbers, the record keys, are kept, leaving quotes
    // 10 and 1 in grid order.
    for (const QString& line : f.lines())
        if (line == QLatin1String("1") || line == QLatin1String("10") || line.toInt() > 0)
            records << line;
    EXPECT_EQ(records, QStringList({"10", "1"})) << f.lines().join(' ').toStdString();
    EXPECT_DOUBLE_EQ(f.plan().summary(-1, sell).sum, 125) << "the footer counts the rows shown";
    ASSERT_TRUE(f.grid->filterBar()->isVisibleTo(&f.window));
    // The bar spells the filter out as column, operator and quoted value.
    EXPECT_EQ(f.grid->filterBar()->text(), QStringLiteral("(Project Name contains \"project 1\")"));
    // The filtered column's header shows the filter in use; the others offer it.
    const auto glyphs = [&](int column) {
        // Counts header pixels drawn in the filter-in-use colour whose hit test falls on the given
        // column's header.
        BandedGridView& v = f.view();
        const QImage shot = v.viewport()->grab().toImage();
        int blue = 0;
        for (int y = 0; y < v.headerHeight(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) != BandedGridPainter::kFilterInUseRgb)
                    continue;
                const GridHit hit = v.hitTest(QPoint(x, y));
                blue += hit.area == GridHit::ColumnHeader && hit.column == column;
            }
        }
        return blue;
    };
    using Button = BandedGridHooks::HeaderButton;
    const int project = f.col("colProjectName");
    EXPECT_EQ(f.view().hooks().headerButton(project), Button::InUse);
    EXPECT_EQ(f.view().hooks().headerButton(sell), Button::Offered);
    // The project header, whose filter is in use, draws more than four such pixels; the sell
    // header, which only offers a filter, draws none.
    EXPECT_GT(glyphs(project), 4);
    EXPECT_EQ(glyphs(sell), 0);

    // The bar's box switches it off and on; its button clears it.
    f.grid->filterBar()->activeBox()->click();
    EXPECT_DOUBLE_EQ(f.plan().summary(-1, sell).sum, all);
    f.grid->filterBar()->activeBox()->click();
    EXPECT_DOUBLE_EQ(f.plan().summary(-1, sell).sum, 125);
    f.grid->filterBar()->clearButton()->click();
    EXPECT_DOUBLE_EQ(f.plan().summary(-1, sell).sum, all);
    EXPECT_FALSE(f.grid->filterBar()->isVisibleTo(&f.window));
}

TEST(QuoteDetailsWindow, NowOnCompletedThenDoneWritesTheCompletion)
{
    jov::test::QuoteGridFixture f;
    // Opens the details window on quote 9.
    TfrmJOV form(*f.db, 9);
    EXPECT_EQ(form.width(), TfrmJOV::kWidth);
    // The program's caption strip, in its active colours with the close image.
    ASSERT_TRUE(form.header());
    EXPECT_EQ(form.header()->title(), QStringLiteral("Vantrel System data"));
    EXPECT_TRUE(form.header()->button(TitleStrip::Close));
    const QImage strip = form.header()->grab().toImage();
    // The pixel near the strip's top left has to match the active header colour within a summed
    // channel difference of 12.
    const QColor top(strip.pixel(4, 2));
    const QColor want = artwork::headerTop(true);
    EXPECT_LE(std::abs(top.red() - want.red()) + std::abs(top.green() - want.green()) +
                  std::abs(top.blue() - want.blue()),
              12)
        << top.name().toStdString();
    EXPECT_EQ(form.edit(QStringLiteral("edtQFabSell"))->text(), QStringLiteral("0"));
    EXPECT_EQ(form.marginLabel(QStringLiteral("lblQFabPercent"))->text(), QStringLiteral("0"));
    form.edit(QStringLiteral("edtQFabCost"))->setText(QStringLiteral("750"));
    form.edit(QStringLiteral("edtQFabSell"))->setText(QStringLiteral("1000"));
    // setText does not emit editingFinished, so it is emitted by hand to start the margin update.
    emit form.edit(QStringLiteral("edtQFabSell"))->editingFinished();
    // 750 against 1000 gives 25.0 for the fab margin and, with no loose values, for the overall
    // margin too.
    EXPECT_EQ(form.marginLabel(QStringLiteral("lblQFabPercent"))->text(), QStringLiteral("25.0"));
    EXPECT_EQ(form.marginLabel(QStringLiteral("lblQOverallPercent"))->text(), QStringLiteral("25.0"));
    EXPECT_EQ(form.nowButton(QStringLiteral("QuoteCompleted"))->toolTip(),
              QStringLiteral("Press here to send just the Header data to the Tarnwell program"));
    // The Now button fills the completion with the current time as the fixture supplies it; accept
    // then writes the form back and leaves adsOther closed.
    form.nowButton(QStringLiteral("QuoteCompleted"))->click();
    form.accept();
    EXPECT_FALSE(form.adsOther().isOpen());
    const auto stored = [&](const char* field) {
        return f.db->scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = 9").arg(QLatin1String(field)));
    };
    EXPECT_EQ(stored("QuoteCompleted").toDateTime(), QDateTime(QDate(2014, 3, 20), QTime(10, 0)));
    EXPECT_DOUBLE_EQ(stored("QFabSell").toDouble(), 1000);
    EXPECT_EQ(stored("Project Name").toString(), QStringLiteral("Project 9")) << "untouched fields stay";
}

TEST(QuoteEditing, ATypedCustomerNumberIsPostedThenLookedUp)
{
    EditingFixture f;
    std::vector<std::pair<qint64, QString>> lookups; // quote and the number stored when asked
    // Each lookup records the quote passed in wParam and the number stored at that moment, which
    // shows that the number is posted before the lookup is requested.
    f.target.dispatcher.setHandler(msg::AccountLookup, [&](const MessageEvent& m) {
        lookups.emplace_back(m.wParam(), f.stored(m.wParam(), "VeltraneCustomerID").toString());
    });
    ASSERT_TRUE(f.view().hooks().commitEdit(f.grid->source()->rowOfKey(9), f.col("colCustomerID"),
                                            QStringLiteral("4711")));
    f.target.run();
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0], std::make_pair(qint64(9), QStringLiteral("4711")));

    int asked = 0;
    // The Accounts menu action calls the hook set here once for each trigger.
    f.editing->setAccountsHook([&] { ++asked; });
    f.focus(9);
    f.action(f.editing->popupMenu(), "mnuPopUpAccounts")->trigger();
    EXPECT_EQ(asked, 1);
}
