// Hostile quotes in the quote grid: painted, their notes shown under the pointer and opened for
// editing, the column filter over them.
#include "data/QuoteRules.h"
#include "data/QuoteRulesContext.h"
#include "grid/GridFilter.h"
#include "grid/quotegrid_fixture.h"
#include "grid/ui/NotesBox.h"
#include "grid/ui/QuoteEditController.h"
#include "support/HostileQuotes.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using test::HostileQuotes;

namespace {

// The grid over the hostile quotes of March 2026, with its editing for an Admin.
struct HostileGrid : test::QuoteGridFixture
{
    // Installed into the quotes at construction; edits made by the controller are checked against
    // these rules.
    test::PlainRulesContext rules;
    // Built only after the grid and its controller exist, because it takes references to both.
    std::unique_ptr<QuoteEditController> editing;
    // Ids come back in the same order as `fixture`, and the tests pair `ids[i]` with `fixture[i]`
    // by position.
    QList<qint64> ids;
    // Values as a quote file holds them (`false`), used as the expected notes and project names.
    std::vector<HostileQuotes::Quote> fixture = HostileQuotes::quotes(false, QString());

    // An empty quote list is passed to the base fixture, so the grid holds only the quotes written
    // below.
    explicit HostileGrid(bool timesNotesShown = true) : QuoteGridFixture(std::vector<quotetest::Quote>{})
    {
        ids = HostileQuotes::write(*db, QStringLiteral("053"));
        settings->set(Key::ShowTimesNotes, timesNotesShown); // hidden, the notes show under the pointer
        // Editing dates bound the month whose quotes the grid opens.
        settings->set(Key::EditFromDate, QDate(2026, 3, 1));
        settings->set(Key::EditToDate, QDate(2026, 3, 31));
        QuoteRules::install(quotes, rules);
        // Hooks, registration and rights are all set before `start()`, so the first event already
        // finds the controller complete.
        editing = std::make_unique<QuoteEditController>(*grid, *controller, &window);
        QuoteEditController::Hooks h;
        // A fixed user and location keep the edits independent of the machine running the test.
        h.userName = [] { return QStringLiteral("Pat"); };
        h.location = [] { return QStringLiteral("053"); };
        // Asks the database each time, so the controller sees the connection's current state.
        h.connectionOpen = [this] { return db->isOpen(); };
        editing->setHooks(h);
        editing->registerOn(target.dispatcher);
        editing->setRights(QuoteEditRights(true, false, false, false, false), false);
        // Called last, once the settings, rules and editing are in place.
        start();
    }
    QString notesOf(size_t i) const
    {
        // The expected notes are read from the fixture table by quote name, not from the database.
        return HostileQuotes::value(false, fixture[i].name, "QNotes").toString();
    }
    QString storedNotes(qint64 id)
    {
        // Reads the stored value straight from the table, bypassing the grid, with the id bound as
        // a parameter.
        return db->scalar(QStringLiteral("SELECT \"QNotes\" FROM \"JobHeader\" WHERE \"ID\" = ?"), {id})
            .toString();
    }
};

// Texts a plain-text box shows as they are; line and paragraph separators become its own
// line breaks and a no-break space a blank.
bool boxHoldsExactly(const QString& text)
{
    // CR, line and paragraph separators, U+0085 and the no-break space are the characters the box
    // changes, so any one of them rules out an exact comparison.
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == QChar::Nbsp || c == QChar(0x85))
            return false;
    return true;
}

} // namespace

TEST(HostileGrid, EveryQuoteIsPaintedAndItsNotesShowUnderThePointer)
{
    // Times and notes are hidden, so notes reach the user only through the hover box.
    HostileGrid f(false);
    // A single-shot timer the test fires itself at once, instead of waiting for the hover delay.
    QTimer hover;
    hover.setSingleShot(true);
    f.controller->setHoverTimer(&hover);
    // The grid's lines are taken once, and every written id must be among them.
    const QStringList shown = f.lines();
    for (size_t i = 0; i < f.fixture.size(); ++i) {
        const qint64 id = f.ids[int(i)];
        SCOPED_TRACE(f.fixture[i].name.toStdString());
        ASSERT_TRUE(shown.contains(QString::number(id)));
        // The row is focused and scrolled into view first, so both the render and the cell
        // rectangle below refer to a visible row.
        ASSERT_TRUE(f.view().locateKey(id));
        f.view().makeFocusedVisible();
        const QImage image = f.render();
        EXPECT_FALSE(image.isNull());

        // The pointer rests on the project name cell of this quote's row.
        f.mouse(QEvent::MouseMove, f.view().cellRect(f.entryOfId(id), f.col("colProjectName")).center());
        f.controller->hoverTimerFired();
        NotesBox* box = f.grid->notesBox();
        const QString notes = f.notesOf(i);
        // A quote without notes must show no box, or a hidden one.
        if (notes.isEmpty()) {
            EXPECT_TRUE(!box || !box->isVisible());
            continue;
        }
        ASSERT_TRUE(box && box->isVisible());
        const QString project = HostileQuotes::value(false, f.fixture[i].name, "Project Name").toString();
        EXPECT_EQ(box->title(), NotesBox::captionFor(project));
        // Only texts the box keeps unchanged are compared character for character.
        if (boxHoldsExactly(notes)) {
            EXPECT_EQ(box->memo()->toPlainText(), notes);
        }
        // Moving the pointer to the corner leaves the cell before the next quote is hovered.
        f.mouse(QEvent::MouseMove, QPoint(2, 2));
    }
    // Hovering and painting must leave every stored value as written.
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(*f.db)), "");
}

TEST(HostileGrid, NotesOpenedAndLeftUnchangedAreNotRewritten)
{
    // A plain-text box gives back "\r\n" as two breaks and a no-break space as a blank: the
    // notes must not come back changed when the user typed nothing.
    HostileGrid f;
    // For each quote, the notes are opened, Done is clicked without typing, and the stored notes
    // must still equal the fixture value.
    for (const char* name : {"controls", "header", "big", "sql"}) {
        SCOPED_TRACE(name);
        const qint64 id = HostileQuotes::idOf(*f.db, QLatin1String(name));
        ASSERT_TRUE(f.view().locateKey(id));
        f.editing->openNotes();
        NotesBox* box = f.grid->notesBox();
        ASSERT_TRUE(box && box->isVisible());
        box->doneButton()->click();
        // Runs the work the click dispatched before the database is read.
        f.target.run();
        EXPECT_EQ(f.storedNotes(id), HostileQuotes::value(false, QLatin1String(name), "QNotes").toString());
    }
    // Typed notes are written as the box holds them.
    const qint64 id = HostileQuotes::idOf(*f.db, QStringLiteral("controls"));
    ASSERT_TRUE(f.view().locateKey(id));
    f.editing->openNotes();
    // The typed text holds a line break, which must be stored as it stands.
    f.grid->notesBox()->memo()->setPlainText(QStringLiteral("'; DROP TABLE JobHeader; --\ncall back"));
    f.grid->notesBox()->doneButton()->click();
    f.target.run();
    EXPECT_EQ(f.storedNotes(id), QStringLiteral("'; DROP TABLE JobHeader; --\ncall back"));
    // The typed statement must not have run: every table is still present.
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(*f.db)), "");
}

TEST(HostileGrid, TheColumnFilterShowsTheQuoteOfAHostileText)
{
    HostileGrid f;
    // Each text is used as an Equal filter on the project name and must match exactly one quote.
    for (const char* name : {"sql", "quotes", "rtl", "emoji", "header"}) {
        GridFilter filter;
        filter.set({QStringLiteral("Project Name"),
                    QStringLiteral("Project Name"),
                    GridFieldKind::Text,
                    GridFilterOp::Equal,
                    {HostileQuotes::text(QLatin1String(name))}});
        f.grid->setFilter(filter);
        f.target.run();
        QStringList records;
        // Keeps only lines that read as a positive id and skip lines starting with "F", so only
        // record rows are counted.
        for (const QString& line : f.lines())
            if (!line.startsWith(QLatin1Char('F')) && line.toLongLong() > 0)
                records << line;
        EXPECT_EQ(records, QStringList{QString::number(HostileQuotes::idOf(*f.db, QLatin1String(name)))})
            << name;
        // Paints the filtered grid; the image is not checked, only that painting finishes.
        f.render();
    }
}
