// Hostile quotes written through the posting rules, edited, and filtered in the grid.
#include "bandgrid/DatasetRowSource.h"
#include "base/Error.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesContext.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "grid/GridFilter.h"
#include "grid/QuoteEditor.h"
#include "support/DbFixture.h"
#include "support/HostileQuotes.h"

using namespace jov;
using test::HostileQuotes;

namespace {

// Builds the SELECT for every quote column plus "Notes" from "JobHeader", ordered by "ID" so the
// dataset rows come back in key order. The where text is pasted into the statement as it stands,
// so callers pass fixed conditions or "?" placeholders whose values travel separately. For
// example, allQuotes("\"ID\" < 0") matches no row: it opens an empty dataset with the full column
// set, ready to append into.
QString allQuotes(const QString& where = QString())
{
    return QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
           QStringLiteral(", \"Notes\" FROM \"JobHeader\"") +
           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
           QStringLiteral(" ORDER BY \"ID\"");
}

// Code points 1 to 5 of a text, as a user would type a part of it.
QString middle(const QString& text)
{
    // Works in code points rather than UTF-16 units, so a character outside the Basic Multilingual
    // Plane counts as one point and is never split in half. mid(1, 5) starts at the second point
    // and takes at most five. A 3-point text gives points 1 and 2; a 1-point text gives nothing.
    const QList<uint> points = text.toUcs4().mid(1, 5);
    // uint and char32_t are both 32 bits wide, so the list's storage can be read directly as UCS-4
    // for the given count.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

} // namespace

// Each test starts on a database that already holds the hostile quotes, written under "T1". The
// ids that HostileQuotes::write returns are kept in ids.
class HostileStoreTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // Nothing is written when the base setup skipped this engine or hit a fatal failure.
        if (IsSkipped() || HasFatalFailure())
            return;
        ids = HostileQuotes::write(db(), QStringLiteral("T1"));
    }

    // Counts "JobHeader" rows, optionally under a where clause. Its values are bound through
    // params, so a hostile text is never part of the statement text.
    qint64 count(const QString& where = QString(), const QVariantList& params = {})
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"") +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                    params)
            .toLongLong();
    }

    QList<qint64> ids;
};

// Checks that no table went missing, that there is one row per hostile quote, that every stored
// value matches what was written, and that injected SQL stays plain data.
TEST_P(HostileStoreTest, EveryValueReadsBackExactlyAndInjectedTextIsStoredLiterally)
{
    // Each check compares a listing with an empty text, so a failure prints whatever was listed.
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
    EXPECT_EQ(count(), qint64(HostileQuotes::quotes(isServer(), QString()).size()));
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
    // The text named "sql" is bound as a value and matches exactly one row: it was stored as text
    // and never run.
    EXPECT_EQ(count(QStringLiteral("\"Project Name\" = ?"), {HostileQuotes::text(QStringLiteral("sql"))}), 1);
    // An empty text stays an empty text, not a missing one.
    const qint64 empty = HostileQuotes::idOf(db(), QStringLiteral("empty"));
    // Matching against the literal '' proves that the column holds an empty string rather than
    // NULL.
    EXPECT_EQ(count(QStringLiteral("\"ID\" = ? AND \"CompanyName\" = ''"), {empty}), 1);
}

TEST_P(HostileStoreTest, AFigureBeyondTheColumnIsRefusedWithoutWritingAnything)
{
    // Only the server's numeric(9,2) money columns have a limit; a quote file holds the figure.
    Dataset quotes(&db());
    // "ID" < 0 opens an empty dataset that still has every column, so a new quote can be appended
    // to it.
    quotes.setStatement(allQuotes(QStringLiteral("\"ID\" < 0")));
    quotes.open();
    test::PlainRulesContext rules;
    // With the posting rules installed, post() goes through the same rules the application uses.
    QuoteRules::install(quotes, rules);
    const qint64 before = count();
    quotes.append();
    quotes.setValue(QStringLiteral("Project Name"), QStringLiteral("Too much"));
    // numeric(9,2) holds at most 7 digits before the point (largest value 9999999.99). This figure
    // has 9 digits before the point, so the server must refuse it.
    quotes.setValue(QStringLiteral("QFabSell"), 999999999.99);
    if (isServer()) {
        EXPECT_THROW(quotes.post(), Error);
        // Drops the pending append so the dataset leaves insert state after the failed post.
        quotes.cancel();
        // An unchanged row count shows that the refused post left no partial row.
        EXPECT_EQ(count(), before);
    } else {
        quotes.post();
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT \"QFabSell\" FROM \"JobHeader\" WHERE \"Project Name\" = "
                                       "'Too much'"))
                .toDouble(),
            999999999.99);
    }
    // The existing hostile quotes are still exactly as they were written.
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
}

TEST_P(HostileStoreTest, EditingWritesHostileTextsLiterallyAndLeavesTheOtherQuotesAlone)
{
    Dataset quotes(&db());
    quotes.setStatement(allQuotes());
    quotes.open();
    test::PlainRulesContext rules;
    QuoteRules::install(quotes, rules);
    QuoteEditor editor(quotes);

    // A fresh ordinary quote receives each hostile text in turn, so the other quotes are never
    // edited by this loop.
    const qint64 plain = editor.add({QStringLiteral("T1"), QStringLiteral("Pat"), {}});
    for (const auto& t : HostileQuotes::texts()) {
        SCOPED_TRACE(t.name.toStdString());
        // ASSERT ends the test on the first failed write, since the checks that follow read the
        // value that write should have stored.
        ASSERT_TRUE(
            editor.setValues(plain, {{QStringLiteral("Project Name"), t.value},
                                     {QStringLiteral("CompanyName"), t.value},
                                     {QStringLiteral("JobNumber"), HostileQuotes::fitted(t.value, 15)}}));
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT \"CompanyName\" FROM \"JobHeader\" WHERE \"ID\" = ?"), {plain})
                .toString(),
            t.value);
        // All three fields are compared through bound values in one count, so the row matches only
        // when every field is exact.
        EXPECT_EQ(count(QStringLiteral("\"ID\" = ? AND \"Project Name\" = ? AND \"JobNumber\" = ?"),
                        {plain, t.value, HostileQuotes::fitted(t.value, 15)}),
                  1);
    }
    // A text longer than the server's column is refused there, the quote left as it was; a quote
    // file keeps it whole.
    const QString longJob = HostileQuotes::text(QStringLiteral("sql")) + QStringLiteral("🧯");
    if (isServer()) {
        // The server throws, and the following count shows that the long job number was not
        // stored.
        EXPECT_THROW(editor.setValues(plain, {{QStringLiteral("JobNumber"), longJob}}), Error);
        EXPECT_EQ(count(QStringLiteral("\"ID\" = ? AND \"JobNumber\" = ?"), {plain, longJob}), 0);
    } else {
        ASSERT_TRUE(editor.setValues(plain, {{QStringLiteral("JobNumber"), longJob}}));
        EXPECT_EQ(count(QStringLiteral("\"ID\" = ? AND \"JobNumber\" = ?"), {plain, longJob}), 1);
    }
    // A large note is written to "QNotes" and must read back whole.
    ASSERT_TRUE(editor.setNotes(plain, HostileQuotes::bigNote()));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"QNotes\" FROM \"JobHeader\" WHERE \"ID\" = ?"), {plain})
                  .toString(),
              HostileQuotes::bigNote());
    // setNotes returns false when the notes equal what is already stored.
    EXPECT_FALSE(editor.setNotes(plain, HostileQuotes::bigNote())) << "unchanged notes are not written again";

    // A figure changed on a hostile quote writes that figure; its texts and dates stay exact.
    for (const char* name : {"controls", "full", "last"}) {
        const qint64 id = HostileQuotes::idOf(db(), QLatin1String(name));
        ASSERT_TRUE(editor.setValues(id, {{QStringLiteral("CustPhone"), QStringLiteral("555-0100")}}))
            << name;
        ASSERT_TRUE(editor.setWinStatus(id, schema::WonBid)) << name;
    }
    // After those edits the hostile quotes still compare equal to what was written.
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
    // remove returns the ids it removed, here exactly the added quote.
    EXPECT_EQ(editor.remove({plain}), QList<qint64>{plain});
}

TEST_P(HostileStoreTest, TheColumnFilterFindsEachTextInTheGridAndThroughBoundValues)
{
    Dataset all(&db());
    all.setStatement(allQuotes());
    all.open();
    DatasetRowSource source(&all);
    // Runs a filter twice: in memory over the grid's rows, and as SQL built by the filter. It
    // checks that both give the same ids in the same order and returns the in-memory result. Both
    // sides list rows in "ID" order, because both datasets come from allQuotes.
    const auto both = [&](const GridFilter& filter) {
        QList<qint64> shown, selected;
        const auto passes = filter.matcher(source);
        for (int r = 0; r < source.rowCount(); ++r)
            if (passes(r))
                shown << source.rowKey(r);
        GridFilter::Sql sql;
        QString error;
        EXPECT_TRUE(filter.sqlCondition(db().dialect(), &sql, &error)) << error.toStdString();
        // Any value longer than three characters once trimmed must not appear in the condition
        // text, which proves it was bound as a parameter. Shorter values are skipped because they
        // could appear in the statement by chance.
        for (const QVariant& v : filter.conditions().front().values)
            if (v.toString().trimmed().size() > 3) {
                EXPECT_FALSE(sql.condition.contains(v.toString())) << "a value in the statement text";
            }
        Dataset ds(&db());
        ds.setStatement(allQuotes(sql.condition), sql.params);
        ds.open();
        for (int r = 0; r < ds.recordCount(); ++r)
            selected << ds.integer(r, ds.keyField());
        EXPECT_EQ(shown, selected) << filter.text().toStdString();
        return shown;
    };
    // Builds a one-condition filter on a text field, using the field name as both of its first two
    // entries.
    const auto one = [](const char* field, GridFilterOp op, const QVariantList& values) {
        GridFilter f;
        f.set({QLatin1String(field), QLatin1String(field), GridFieldKind::Text, op, values});
        return f;
    };
    for (const auto& t : HostileQuotes::texts()) {
        SCOPED_TRACE(t.name.toStdString());
        const qint64 id = HostileQuotes::idOf(db(), t.name);
        // An empty value is skipped. The "Blank" check at the end covers those quotes.
        if (t.value.isEmpty())
            continue;
        EXPECT_EQ(both(one("Project Name", GridFilterOp::Equal, {t.value})), QList<qint64>{id});
        // The extra value x'y contains a quote mark and matches no stored quote, so the result
        // must be exactly the one id.
        EXPECT_EQ(both(one("CompanyName", GridFilterOp::OneOf, {t.value, QStringLiteral("x'y")})),
                  QList<qint64>{id});
        // Only membership is checked, since other hostile texts may share the same middle part.
        EXPECT_TRUE(both(one("Project Name", GridFilterOp::Contains, {middle(t.value)})).contains(id));
    }
    // Wildcards and quotes in a "contains" value are plain characters.
    for (const char* part : {"%", "_", "'", "\\", "[x]", "; --"}) {
        QList<qint64> expected;
        for (const auto& t : HostileQuotes::texts())
            if (t.value.contains(QLatin1String(part)))
                expected << HostileQuotes::idOf(db(), t.name);
        EXPECT_EQ(both(one("Project Name", GridFilterOp::Contains, {QLatin1String(part)})), expected) << part;
    }
    // Blank must find exactly the quotes whose company is empty or blank; the message names them.
    EXPECT_EQ(both(one("CompanyName", GridFilterOp::Blank, {})).size(), 4)
        << "the empty text, big and extremes";
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
}

JOV_INSTANTIATE_DB_TEST(HostileStoreTest);

TEST_P(HostileStoreTest, ATextWithANulIsKeptWholeOrRefusedNeverCut)
{
    // The server's texts cannot hold U+0000: the quote is refused rather than cut at it.
    Dataset quotes(&db());
    quotes.setStatement(allQuotes(QStringLiteral("\"ID\" < 0")));
    quotes.open();
    // The NUL sits inside the text, so a cut at it would keep only "before".
    const QString nul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    quotes.append();
    quotes.setValue(QStringLiteral("Project Name"), nul);
    // "JobID" = 'NUL' is how the row is found again; no posting rules are installed for this
    // dataset.
    quotes.setValue(QStringLiteral("JobID"), QStringLiteral("NUL"));
    if (isServer()) {
        EXPECT_THROW(quotes.post(), Error);
        quotes.cancel();
        // The refused quote left no row behind.
        EXPECT_EQ(count(QStringLiteral("\"JobID\" = 'NUL'")), 0);
    } else {
        quotes.post();
        // A quote file stores the text with its NUL and reads it back whole.
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT \"Project Name\" FROM \"JobHeader\" WHERE \"JobID\" = 'NUL'"))
                .toString(),
            nul);
    }
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
}
