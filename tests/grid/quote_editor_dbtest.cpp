/*
 * Drives QuoteEditor against a real database for each backend the fixture runs, checking what each
 * call leaves in the "JobHeader" table and how many change messages it posts. SetUp opens a
 * Dataset over the quote columns ordered by ID and installs QuoteRules on it with a fake context.
 * Only then does it build the editor on that dataset, so edits go through the rules. Results are
 * read back with direct SQL through stored(), not from the dataset. ChangeCatcher counts the
 * posted CountChange messages, and add() drains that count so each check starts from zero.
 */
#include "base/Clock.h"
#include "base/Messages.h"
#include "data/ChangeCounter.h"
#include "data/QuoteRules.h"
#include "data/Schema.h"
#include "data/rules_fake_context.h"
#include "db/Dataset.h"
#include "grid/QuoteEditor.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

using namespace jov;

namespace {

// Counts the change messages the rules and the editor post.
class ChangeCatcher : public QObject
{
public:
    // Takes over as message target for its lifetime; the destructor resets the target to null
    // rather than leaving it pointing at a destroyed object.
    ChangeCatcher() { setMessageTarget(this); }
    ~ChangeCatcher() override { setMessageTarget(nullptr); }
    int take()
    {
        // Delivers the messages still queued for this object first, so a post made just before
        // take() is counted; the count then restarts at zero for the next check.
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(m_count, 0);
    }

protected:
    bool event(QEvent* e) override
    {
        if (MessageEvent::isMessage(e)) {
            // Only CountChange adds one, since the bool converts to 0 or 1; other messages are
            // consumed without counting, and events that are not messages go on to QObject.
            m_count += static_cast<MessageEvent*>(e)->number() == msg::CountChange;
            return true;
        }
        return QObject::event(e);
    }

private:
    int m_count = 0;
};

// The instant the FixedClock below is built with; dates that the editor fills with "now" are
// expected to equal it.
const QDateTime kNow(QDate(2014, 3, 14), QTime(9, 5));

} // namespace

class QuoteEditorTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skipped backend or a failed base setup returns here with quotes and editor unset, and
        // gtest then does not run the test body.
        if (IsSkipped() || HasFatalFailure())
            return;
        quotes = std::make_unique<Dataset>(&db());
        quotes->setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                             QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
        quotes->open();
        // The rules are installed before the editor exists, so the first add already runs them.
        QuoteRules::install(*quotes, context);
        editor = std::make_unique<QuoteEditor>(*quotes);
    }

    qint64 add(const QuoteEditor::FieldValues& values)
    {
        // Every helper-added quote is for warehouse "053" by "Pat"; the take() afterwards discards
        // the add's own change messages.
        const qint64 id = editor->add({QStringLiteral("053"), QStringLiteral("Pat"), values});
        changes.take();
        return id;
    }

    QVariant stored(qint64 id, const char* field)
    {
        // Reads the committed value straight from the table, bypassing the dataset's buffer; the
        // field name is spliced into the SQL text while the ID is bound.
        return db().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?").arg(QLatin1String(field)),
            {id});
    }

    FixedClock clock{kNow};
    ChangeCatcher changes;
    FakeRulesContext context;
    // Declared before editor, so the members are destroyed in reverse order and the editor, built
    // on *quotes, goes before the dataset it uses.
    std::unique_ptr<Dataset> quotes;
    std::unique_ptr<QuoteEditor> editor;
};

TEST_P(QuoteEditorTest, AddSetsTheNewQuotesDefaultsAndCountsTwice)
{
    const qint64 id = editor->add({QStringLiteral("053"),
                                   QStringLiteral("Pat"),
                                   {{QStringLiteral("QuoteBranchRecd"), QVariant()},
                                    {QStringLiteral("QFabCost"), 750.0},
                                    {QStringLiteral("QFabSell"), 1000.0}}});
    EXPECT_EQ(changes.take(), 2) << "the rules' post and the added quote";
    ASSERT_GT(id, 0);
    EXPECT_EQ(quotes->value(QStringLiteral("ID")).toLongLong(), id);
    // JobID must be an upper-case GUID in 8-4-4-4-12 hex groups, without braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(stored(id, "JobID").toString())
                    .hasMatch());
    EXPECT_EQ(stored(id, "Warehouse").toString(), QStringLiteral("053"));
    EXPECT_TRUE(stored(id, "QuoteBranchRecd").isNull()) << "the primary date chosen replaces now";
    for (const char* f : {"QuoteListingRecd", "QuoteListingCompleted"})
        EXPECT_EQ(stored(id, f).toDateTime(), kNow) << f;
    EXPECT_TRUE(stored(id, "QuoteCompleted").isNull());
    for (const char* f : {"QuoteRecdPerson", "QuoteRecdListerPerson", "QuoteListingCompletedPerson"})
        EXPECT_EQ(stored(id, f).toString(), QStringLiteral("Pat")) << f;
    EXPECT_EQ(stored(id, "QWinStatus").toInt(), 0);
    // QFabPercent is not among the values passed to add(), so it can only have been derived by the
    // rules from cost 750 and sell 1000.
    EXPECT_DOUBLE_EQ(stored(id, "QFabPercent").toDouble(), 25.001) << "the rules ran";
}

TEST_P(QuoteEditorTest, WinStatusAndDaywork)
{
    // Menu picks a status code; TickBox and UntickBox first write the Daywork flag and then apply
    // the schema::Daywork status.
    enum Action { Menu, TickBox, UntickBox };
    const struct
    {
        const char* what;
        bool daywork;
        int status;
        bool dated;
        Action action;
        int code;
        bool expectDaywork;
        int expectStatus;
        bool expectNowDates;
    } cases[] = {
        {"Won - Bid on a daywork quote unmarks it", true, 9, true, Menu, 1, false, 1, false},
        {"Daywork marks and fills the empty dates", false, 0, false, Menu, 9, true, 9, true},
        {"Daywork keeps dates that are there", false, 2, true, Menu, 9, true, 9, false},
        {"Lost - Price", false, 0, true, Menu, 3, false, 3, false},
        {"Other", false, 1, true, Menu, -1, false, -1, false},
        {"UnDetermined on a daywork quote", true, 9, true, Menu, 0, false, 0, false},
        {"ticking the box", false, 2, false, TickBox, 9, true, 9, true},
        {"unticking the box of status 9", true, 9, true, UntickBox, 9, false, 0, false},
    };
    // Dated cases start with both dates at this earlier time, so a date overwritten with kNow can
    // be told apart from one kept. Example: "Daywork marks and fills the empty dates" starts
    // undated with status 0; choosing 9 sets Daywork and status 9 and fills QuoteBranchRecd and
    // QuoteCompleted with kNow.
    const QDateTime earlier(QDate(2014, 1, 6), QTime(8, 0));
    for (const auto& c : cases) {
        QuoteEditor::FieldValues v{{QStringLiteral("Daywork"), c.daywork}};
        if (c.dated)
            v.insert(v.end(), {{QStringLiteral("QuoteBranchRecd"), earlier},
                               {QStringLiteral("QuoteCompleted"), earlier}});
        const qint64 id = add(v);
        editor->setValues(id, {{QStringLiteral("QWinStatus"), qint64(c.status)}});
        // Undated cases clear the received date after the status is set, so the case starts with
        // it empty whatever add() filled in.
        if (!c.dated)
            editor->setValues(id, {{QStringLiteral("QuoteBranchRecd"), QVariant()}});
        // Drops the messages of the setup writes so only the action's messages are counted.
        changes.take();

        switch (c.action) {
        case Menu:
            EXPECT_TRUE(editor->chooseWinStatus(id, c.code)) << c.what;
            EXPECT_EQ(changes.take(), 2) << c.what << ": the daywork mark and the status are posted";
            break;
        case TickBox:
        case UntickBox:
            // Box cases check only the stored result, not the message count; unticking a status-9
            // quote this way must bring it back to status 0.
            editor->setValues(id, {{QStringLiteral("Daywork"), c.action == TickBox}});
            EXPECT_TRUE(editor->setWinStatus(id, schema::Daywork)) << c.what;
            break;
        }
        EXPECT_EQ(stored(id, "Daywork").toBool(), c.expectDaywork) << c.what;
        EXPECT_EQ(stored(id, "QWinStatus").toInt(), c.expectStatus) << c.what;
        const QDateTime expected = c.expectNowDates ? kNow : earlier;
        // An undated case that does not expect new dates must still have a null received date
        // afterwards.
        EXPECT_EQ(stored(id, "QuoteBranchRecd").toDateTime(),
                  c.dated || c.expectNowDates ? expected : QDateTime())
            << c.what;
        if (c.dated || c.expectNowDates) {
            EXPECT_EQ(stored(id, "QuoteCompleted").toDateTime(), expected) << c.what;
        }
    }
}

TEST_P(QuoteEditorTest, WinningBidThreeWays)
{
    enum Typed { Amount, Differential, Percent };
    const struct
    {
        const char* what;
        double sell;
        Typed typed;
        double value;
        double bid, dollar, percent;
    } cases[] = {
        {"amount", 1000, Amount, 800, 800, 200, 20.0001},
        {"differential", 1000, Differential, 100, 900, 100, 10.0001},
        {"differential 0", 1000, Differential, 0, 0, 0, 0},
        {"negative differential", 1000, Differential, -5, 0, 0, 0},
        {"differential without sell", 0, Differential, 100, 0, 0, 0},
        {"percent", 1000, Percent, 12, 880, 120, 12.0001},
        {"percent 0", 1000, Percent, 0, 0, 0, 0},
        {"percent without sell", 0, Percent, 10, 0, 0, 0},
    };
    // Every quote starts with a winning bid of 400, so the zero rows show that a zero or negative
    // differential or percent, or a missing sell, clears the bid and both differentials instead of
    // leaving them. Example: percent 12 on sell 1000 gives a differential of 120 and a bid of 880.
    for (const auto& c : cases) {
        const qint64 id = add({{QStringLiteral("QFabSell"), c.sell}, {QStringLiteral("WinBidAmt"), 400.0}});
        switch (c.typed) {
        case Amount:
            editor->setValues(id, {{QStringLiteral("WinBidAmt"), c.value}});
            break;
        case Differential:
            EXPECT_TRUE(editor->setWinDifferential(id, c.value)) << c.what;
            break;
        case Percent:
            EXPECT_TRUE(editor->setWinPercent(id, c.value)) << c.what;
            break;
        }
        EXPECT_DOUBLE_EQ(stored(id, "WinBidAmt").toDouble(), c.bid) << c.what;
        EXPECT_DOUBLE_EQ(stored(id, "WinDifDollar").toDouble(), c.dollar) << c.what;
        // The server keeps the percent as a whole number.
        EXPECT_DOUBLE_EQ(stored(id, "WinDifPercent").toDouble(),
                         isServer() ? std::round(c.percent) : c.percent)
            << c.what;
    }
}

TEST_P(QuoteEditorTest, RecomputeReadsTheValueTypedIntoTheOpenEdit)
{
    const qint64 id = add({{QStringLiteral("QFabSell"), 1000.0}});
    // The grid types into the row and posts the recomputation afterwards.
    ASSERT_TRUE(editor->locate(id));
    // The edit stays open with 250 typed but not posted, so the table holds no WinDifDollar yet;
    // bid 750 (1000 - 250) and 25% can only come from the buffered value.
    quotes->edit();
    quotes->setValue(QStringLiteral("WinDifDollar"), 250.0);
    EXPECT_TRUE(editor->recomputeFromDifferential(id));
    EXPECT_DOUBLE_EQ(stored(id, "WinBidAmt").toDouble(), 750);
    EXPECT_DOUBLE_EQ(stored(id, "WinDifPercent").toDouble(), isServer() ? 25 : 25.0001);
}

TEST_P(QuoteEditorTest, AQuoteDeletedByAnotherUserIsSkipped)
{
    const qint64 gone = add({{QStringLiteral("Project Name"), QStringLiteral("gone")}});
    const qint64 kept = add({{QStringLiteral("Project Name"), QStringLiteral("kept")}});
    // The row disappears through another connection, as if another user deleted it, while this
    // fixture's dataset and editor are untouched.
    secondConnection()->execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = ?"), {gone});

    EXPECT_FALSE(editor->setWinStatus(gone, 1));
    EXPECT_FALSE(editor->setDaywork(gone, true));
    EXPECT_FALSE(editor->setWinDifferential(gone, 5));
    EXPECT_FALSE(editor->setNotes(gone, QStringLiteral("x")));
    EXPECT_FALSE(quotes->isEditing()) << "the dropped change leaves no open edit";
    EXPECT_FALSE(editor->setWinStatus(987654, 1)) << "an ID that was never there";
    // Only kept remains, so none of the refused calls wrote the deleted quote back.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 1);
    changes.take();

    // remove() returns just the IDs it actually deleted; the gone and never-existing IDs are
    // skipped without stopping the deletion of kept.
    EXPECT_EQ(editor->remove({gone, kept, 987654}), QList<qint64>{kept});
    EXPECT_EQ(changes.take(), 1) << "one change per deleted quote";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 0);
}

TEST_P(QuoteEditorTest, NotesAreWrittenOnlyWhenChanged)
{
    const qint64 id = add({{QStringLiteral("QNotes"), QStringLiteral("call back")}});
    // The same text as stored gives false and posts nothing.
    EXPECT_FALSE(editor->setNotes(id, QStringLiteral("call back")));
    EXPECT_EQ(changes.take(), 0);
    EXPECT_TRUE(editor->setNotes(id, QStringLiteral("called")));
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(stored(id, "QNotes").toString(), QStringLiteral("called"));
}

TEST_P(QuoteEditorTest, ChangeCounterCountsEveryClient)
{
    const qint64 before = ChangeCounter::read(db());
    auto other = secondConnection();
    // increment() returns the new counter value, and both connections bump the same stored
    // counter, so each sees the other's step.
    EXPECT_EQ(ChangeCounter::increment(db()), before + 1);
    EXPECT_EQ(ChangeCounter::increment(*other), before + 2);
    EXPECT_EQ(ChangeCounter::read(db()), before + 2);
}

JOV_INSTANTIATE_DB_TEST(QuoteEditorTest);
