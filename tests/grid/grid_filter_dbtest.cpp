/*
 * Checks GridFilter on five quote rows in two ways that must agree: its in-memory matcher run over
 * a DatasetRowSource, and its SQL condition with bound parameters run by the database. Each case
 * sets conditions, one per column, and both ID lists must equal the expected list; switched off,
 * the filter must produce no condition. Further tests check that values and field names never
 * alter the statement's text, and how the filter reads as text.
 */
#include "bandgrid/DatasetRowSource.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "grid/GridFilter.h"
#include "support/DbFixture.h"

#include <QDateTime>

using namespace jov;

namespace {

// Only the day and hour vary between test rows; the hour is 9 unless given.
QDateTime at(int d, int h = 9)
{
    return QDateTime(QDate(2014, 3, d), QTime(h, 0));
}

// Builds a condition with no caption; only the text test sets captions.
GridFilterCondition cond(const char* field, GridFieldKind kind, GridFilterOp op, QVariantList values = {})
{
    return {QLatin1String(field), QString(), kind, op, std::move(values)};
}

} // namespace

class GridFilterTest : public test::DbTest
{
protected:
    // The expected lists read these rows as IDs 1 to 5 in insertion order: row 2 shares row 1's
    // day but at 17:00, row 3 has no sell value, and row 4 has a blank name and no date.
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const struct
        {
            const char* project;
            QVariant sell;
            QVariant received;
            const char* warehouse;
        } rows[] = {
            {"North Mall", 1500.0, at(10), "053"},    {"south mall 50%", 800.0, at(10, 17), "054"},
            {"Depot", QVariant(), at(11), "053"},     {"", 1000.0, QVariant(), "055"},
            {"Harbour_Tower", 2500.0, at(14), "054"},
        };
        for (const auto& r : rows)
            db().execute(
                QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"QFabSell\", "
                               "\"QuoteBranchRecd\", \"Warehouse\") VALUES (?, ?, ?, ?)"),
                {QString::fromLatin1(r.project), r.sell, r.received, QString::fromLatin1(r.warehouse)});
    }

    // ORDER BY ID puts both ID lists in the same order, so they compare with ==.
    QString selectAll(const QString& where) const
    {
        return QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
               QStringLiteral(" FROM \"JobHeader\"") +
               (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
               QStringLiteral(" ORDER BY \"ID\"");
    }

    // The IDs the filter lets through in the grid, and those its SQL condition selects.
    std::pair<QList<qint64>, QList<qint64>> both(const GridFilter& filter)
    {
        Dataset all(&db());
        all.setStatement(selectAll(QString()));
        all.open();
        DatasetRowSource source(&all);
        QList<qint64> shown;
        const auto passes = filter.matcher(source);
        for (int r = 0; r < source.rowCount(); ++r)
            if (passes(r))
                shown << source.rowKey(r);

        GridFilter::Sql sql;
        QString error;
        // The condition goes into the WHERE clause while its values travel separately in
        // sql.params.
        EXPECT_TRUE(filter.sqlCondition(db().dialect(), &sql, &error)) << error.toStdString();
        Dataset selected(&db());
        selected.setStatement(selectAll(sql.condition), sql.params);
        selected.open();
        QList<qint64> bound;
        for (int r = 0; r < selected.recordCount(); ++r)
            bound << selected.integer(r, selected.keyField());
        return {shown, bound};
    }
};

TEST_P(GridFilterTest, RowsShownEqualTheBoundCondition)
{
    using K = GridFieldKind;
    using O = GridFilterOp;
    // Sell values by ID are 1500, 800, none, 1000, 2500. Not equal to 1000 keeps ID 3, whose value
    // is missing; between 800 and 1500 includes both ends, giving 1, 2, 4. Equal to the 10th takes
    // row 2 at 17:00 too, after the 10th means from the 11th, giving 3 and 5, and between the 10th
    // and 11th includes all of the 11th. "_t" and "50%" match as plain text, not as LIKE
    // wildcards.
    const struct
    {
        const char* what;
        std::vector<GridFilterCondition> conditions;
        QList<qint64> expected;
    } cases[] = {
        {"equal number", {cond("QFabSell", K::Number, O::Equal, {1000})}, {4}},
        {"not equal keeps blanks", {cond("QFabSell", K::Number, O::NotEqual, {1000})}, {1, 2, 3, 5}},
        {"less", {cond("QFabSell", K::Number, O::Less, {1500})}, {2, 4}},
        {"greater", {cond("QFabSell", K::Number, O::Greater, {1000})}, {1, 5}},
        {"between", {cond("QFabSell", K::Number, O::Between, {800, 1500})}, {1, 2, 4}},
        {"contains without case", {cond("Project Name", K::Text, O::Contains, {"MALL"})}, {1, 2}},
        {"contains a wildcard literally", {cond("Project Name", K::Text, O::Contains, {"_t"})}, {5}},
        {"contains a percent literally", {cond("Project Name", K::Text, O::Contains, {"50%"})}, {2}},
        {"blank text", {cond("Project Name", K::Text, O::Blank)}, {4}},
        {"not blank number", {cond("QFabSell", K::Number, O::NotBlank)}, {1, 2, 4, 5}},
        {"equal date is the whole day",
         {cond("QuoteBranchRecd", K::Date, O::Equal, {QDate(2014, 3, 10)})},
         {1, 2}},
        {"after a day", {cond("QuoteBranchRecd", K::Date, O::Greater, {QDate(2014, 3, 10)})}, {3, 5}},
        {"before a day", {cond("QuoteBranchRecd", K::Date, O::Less, {QDate(2014, 3, 11)})}, {1, 2}},
        {"days between",
         {cond("QuoteBranchRecd", K::Date, O::Between, {QDate(2014, 3, 10), QDate(2014, 3, 11)})},
         {1, 2, 3}},
        {"blank date", {cond("QuoteBranchRecd", K::Date, O::Blank)}, {4}},
        {"distinct values", {cond("Warehouse", K::Text, O::OneOf, {"053", "055"})}, {1, 3, 4}},
        {"two columns with AND",
         {cond("Warehouse", K::Text, O::Equal, {"054"}), cond("QFabSell", K::Number, O::Greater, {1000})},
         {5}},
        {"equal text without case", {cond("Project Name", K::Text, O::Equal, {"depot"})}, {3}},
    };
    for (const auto& c : cases) {
        GridFilter f;
        for (const GridFilterCondition& k : c.conditions)
            f.set(k);
        const auto [shown, bound] = both(f);
        EXPECT_EQ(shown, c.expected) << c.what;
        EXPECT_EQ(bound, c.expected) << c.what;
        // Switched off, every row passes and the statement gets no condition.
        f.setActive(false);
        GridFilter::Sql sql;
        QString error;
        EXPECT_TRUE(f.sqlCondition(db().dialect(), &sql, &error));
        EXPECT_TRUE(sql.condition.isEmpty()) << c.what;
    }
}

// A quote inside a value is matched as text, so no row passes; a field name holding a double quote
// makes sqlCondition fail with an error instead of entering the statement.
TEST_P(GridFilterTest, ValuesNeverBecomeStatementText)
{
    GridFilter f;
    f.set(cond("Project Name", GridFieldKind::Text, GridFilterOp::Equal, {"x' OR '1'='1"}));
    const auto [shown, bound] = both(f);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(bound.isEmpty());

    GridFilter bad;
    bad.set(cond("ID\" = 1 OR \"ID", GridFieldKind::Number, GridFilterOp::Blank));
    GridFilter::Sql sql;
    QString error;
    EXPECT_FALSE(bad.sqlCondition(db().dialect(), &sql, &error));
    EXPECT_FALSE(error.isEmpty());
}

JOV_INSTANTIATE_DB_TEST(GridFilterTest);

// text() joins the conditions with AND in the order set, using captions, quoted text and
// month/day/year dates. A second condition on a column replaces the first in place, and remove
// finds the column whatever the case of its name.
TEST(GridFilterText, ReadsAsTheUserSetIt)
{
    GridFilter f;
    EXPECT_EQ(f.text(), QString());
    f.set({"QFabSell", "Fab Sell", GridFieldKind::Number, GridFilterOp::Greater, {1000}});
    f.set({"Warehouse", "Whse", GridFieldKind::Text, GridFilterOp::OneOf, {"053", "054"}});
    f.set({"QuoteBranchRecd",
           "Quote Recd",
           GridFieldKind::Date,
           GridFilterOp::Between,
           {QDate(2014, 3, 1), QDate(2014, 3, 31)}});
    f.set({"QNotes", "Notes", GridFieldKind::Text, GridFilterOp::Blank, {}});
    EXPECT_EQ(f.text(), QStringLiteral("(Fab Sell > 1000) AND (Whse = \"053\" OR Whse = \"054\") AND "
                                       "(Quote Recd between 3/1/2014 and 3/31/2014) AND (Notes is blank)"));
    f.set({"QFabSell", "Fab Sell", GridFieldKind::Number, GridFilterOp::Less, {5}});
    EXPECT_TRUE(f.text().startsWith(QStringLiteral("(Fab Sell < 5) AND"))) << "one condition per column";
    f.remove(QStringLiteral("qfabsell"));
    EXPECT_EQ(f.conditions().size(), 3u);
}
