/*
 * Checks DatasetRowSource over a real Dataset of JobHeader rows. One quote with every value and
 * one with nulls are read back through the typed accessors and the keys. The dataset is then
 * reopened with another column order and a descending sort, and a GridLayoutPlan grouped on the
 * date column is rebuilt over the same source. The test runs for each parameter that
 * JOV_INSTANTIATE_DB_TEST supplies.
 */
#include "bandgrid/DatasetRowSource.h"
#include "bandgrid/GridLayoutPlan.h"
#include "base/DayNumber.h"
#include "db/Dataset.h"
#include "grid_test_print.h"
#include "support/DbFixture.h"

using namespace jov;

class GridDatasetSourceTest : public test::DbTest
{
protected:
    // Inserts one quote and returns its new ID through RETURNING; an empty QVariant leaves that
    // column null.
    qint64 addQuote(const QVariant& name, const QVariant& sell, const QVariant& recd, bool daywork)
    {
        return db()
            .scalar(QStringLiteral(
                        "INSERT INTO \"JobHeader\" (\"Project Name\", \"QFabSell\", \"QuoteBranchRecdDate\", "
                        "\"Daywork\") VALUES (?, ?, ?, ?) RETURNING \"ID\""),
                    {name, sell, recd, daywork})
            .toLongLong();
    }

    // Ordered by ID, so the row numbers follow the order in which the quotes were added.
    std::unique_ptr<Dataset> open(const QString& columns)
    {
        auto ds = std::make_unique<Dataset>(&db());
        ds->setStatement(QStringLiteral("SELECT ") + columns +
                         QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
        ds->open();
        return ds;
    }
};

TEST_P(GridDatasetSourceTest, ReadsTypedValuesAndKeysStraightFromTheDataset)
{
    const QDateTime recd(QDate(2014, 3, 17), QTime(0, 0));
    const qint64 a = addQuote("Mains", 1234.5, recd, true);
    const qint64 b = addQuote(QVariant(), QVariant(), QVariant(), false);
    auto ds =
        open(QStringLiteral("\"ID\", \"Project Name\", \"QFabSell\", \"QuoteBranchRecdDate\", \"Daywork\""));
    DatasetRowSource src(ds.get());

    ASSERT_EQ(src.rowCount(), 2);
    EXPECT_EQ(src.fieldIndex("project name"), 1);
    EXPECT_EQ(src.fieldKind(1), GridFieldKind::Text);
    EXPECT_EQ(src.fieldKind(2), GridFieldKind::Number);
    EXPECT_EQ(src.fieldKind(3), GridFieldKind::Date);
    EXPECT_EQ(src.fieldKind(4), GridFieldKind::Boolean);
    EXPECT_EQ(src.rowKey(0), a);
    EXPECT_EQ(src.rowOfKey(b), 1);
    EXPECT_EQ(src.text(0, 1), "Mains");
    EXPECT_DOUBLE_EQ(src.number(0, 2), 1234.5);
    EXPECT_DOUBLE_EQ(src.dayNumber(0, 3), days::fromDate(recd.date()));
    EXPECT_EQ(src.value(0, 3).toDateTime(), recd);
    // The Boolean Daywork column reads as the number 1.
    EXPECT_EQ(src.number(0, 4), 1);
    // The second quote's name, sell and date are null. Daywork is false, not null, so it is left
    // out of the loop.
    for (int field = 1; field <= 3; ++field)
        EXPECT_TRUE(src.isNull(1, field)) << field;
    EXPECT_FALSE(src.value(1, 2).isValid());

    // Reopened with another column order: the key column is found again on the next reload.
    ds->close();
    // ID now comes third and the rows come newest first, so the source has to find its key column
    // again.
    ds->setStatement(
        QStringLiteral("SELECT \"Project Name\", \"QuoteBranchRecdDate\", \"ID\" FROM \"JobHeader\" "
                       "ORDER BY \"ID\" DESC"));
    ds->open();
    GridColumns cols;
    GridColumn day;
    day.name = "colDay";
    day.fieldName = "QuoteBranchRecdDate";
    day.groupIndex = 0;
    day.sortOrder = GridSortOrder::Descending;
    cols.addColumn(day);
    GridLayoutPlan plan;
    plan.setSource(&src);
    plan.setColumns(&cols);
    plan.rebuild();
    // After the rebuild, row 0 holds b, because of the descending ID order.
    EXPECT_EQ(src.rowKey(0), b);
    ASSERT_EQ(plan.groups().size(), 2u);
    EXPECT_EQ(plan.groupInfo(0).defaultText, " : 3/17/2014");
    EXPECT_TRUE(plan.groupInfo(1).isNull); // newest first, the quote without a date last
}

JOV_INSTANTIATE_DB_TEST(GridDatasetSourceTest);
