// The grid's plan over a dataset loaded in slices: a first screen from the first rows, and
// once the last rows arrive the same groups, rows and footers as over a load at once.
#include "bandgrid/DatasetRowSource.h"
#include "bandgrid/GridLayoutPlan.h"
#include "db/Dataset.h"
#include "grid_test_print.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"

using namespace jov;

class GridSlicedLoadTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // 2,000 quotes over 40 days, some without a cost.
        db().execute(QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"Project Name\", \"QFabCost\", \"GroupID\") "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "SELECT 'Project ' || i, CASE WHEN i % 9 = 0 THEN NULL ELSE i * 2.5 END, i % 40 FROM n"));
    }

    // A dataset, its source and a plan grouped by "GroupID" with sums in the group footers and
    // the grid footer, rebuilt on every reset as the grid does.
    struct Grid
    {
        Dataset ds;
        DatasetRowSource source{&ds};
        GridColumns columns;
        GridLayoutPlan plan;
        int rebuilds = 0;

        Grid(Connection& c, int firstRows)
        {
            GridColumn group;
            group.name = "colGroup";
            group.fieldName = "GroupID";
            group.groupIndex = 0;
            group.sortOrder = GridSortOrder::Descending;
            columns.addColumn(group);
            GridColumn cost;
            cost.name = "colCost";
            cost.fieldName = "QFabCost";
            cost.footer = GridSummary(GridSummaryKind::Sum, ",0.00");
            cost.groupFooter = GridSummary(GridSummaryKind::Sum, ",0.00");
            columns.addColumn(cost);
            GridColumn name;
            name.name = "colName";
            name.fieldName = "Project Name";
            name.footer = GridSummary(GridSummaryKind::Count);
            columns.addColumn(name);
            plan.setSource(&source);
            plan.setColumns(&columns);
            QObject::connect(&ds, &Dataset::reset, [this] {
                source.reloaded();
                plan.rebuild();
                ++rebuilds;
            });
            ds.setConnection(&c);
            ds.setSlices(firstRows, 1);
            ds.setStatement(QStringLiteral("SELECT \"ID\", \"GroupID\", \"QFabCost\", \"Project Name\" FROM "
                                           "\"JobHeader\" ORDER BY \"GroupID\" DESC, \"ID\""));
            ds.open();
        }

        // Every entry and every footer as the painter would read them.
        QStringList shown() const
        {
            QStringList lines;
            for (int e = 0; e < plan.entryCount(); ++e) {
                const GridPlanEntry& entry = plan.entry(e);
                QString line = QString::number(static_cast<int>(entry.kind)) + QLatin1Char(' ');
                if (entry.kind == GridEntryKind::Record)
                    line += source.text(entry.index, 3);
                else if (entry.kind == GridEntryKind::GroupRow)
                    line += plan.groupText(entry.index);
                else
                    line += plan.footerRow(e).texts().join(QLatin1Char('|'));
                lines << line;
            }
            return lines;
        }
    };
};

TEST_P(GridSlicedLoadTest, FootersAndGroupsMatchALoadAtOnceWhenTheLastSliceArrives)
{
    Grid atOnce(db(), 0);
    ASSERT_EQ(atOnce.ds.recordCount(), 2000);
    const QStringList expected = atOnce.shown();

    Grid sliced(db(), 30);
    // The first screen: the first rows in display order under their group.
    ASSERT_TRUE(sliced.ds.isLoading());
    const QStringList first = sliced.shown();
    ASSERT_GE(first.size(), 30);
    EXPECT_EQ(first.mid(0, 20), expected.mid(0, 20));
    ASSERT_TRUE(test::waitUntil([&] { return !sliced.ds.isLoading() && sliced.rebuilds == 2; }));
    EXPECT_EQ(sliced.shown(), expected);
    EXPECT_DOUBLE_EQ(sliced.plan.summary(-1, 1).sum, atOnce.plan.summary(-1, 1).sum);
    EXPECT_EQ(sliced.plan.summary(-1, 2).count, 2000);
}

JOV_INSTANTIATE_DB_TEST(GridSlicedLoadTest);
