/*
 * Tests GridLayoutPlan over an in-memory source of six quotes, grouped by week and day. The
 * Fixture fills a GridMemorySource, sets up GridColumns with summaries and two grouping columns,
 * and points the plan at both. Each test calls rebuild() after changing data or grouping and
 * sorting. It calls replan() after changing only footer switches or expanded state. It then reads
 * back entries, groups, summaries and footer texts. describe() turns the entry list into one line,
 * so a whole layout is checked in one expectation.
 */
#include "bandgrid/GridColumns.h"
#include "bandgrid/GridLayoutPlan.h"
#include "bandgrid/GridMemorySource.h"
#include "base/DayNumber.h"
#include "grid_test_print.h"

#include <gtest/gtest.h>

using namespace jov;

namespace {

const double kMon = jov::days::fromDate(QDate(2014, 3, 10)); // week ending Sunday 3/16
// kWeek1 is kMon + 6, the Sunday 3/16, and kWeek2 is the next Sunday, 3/23, so week groups print
// as W16 and W23.
const double kWeek1 = kMon + 6;
const double kWeek2 = kWeek1 + 7;

// Quotes of two weeks over four days, given out of order on purpose.
struct Fixture
{
    GridMemorySource src;
    GridColumns cols;
    GridLayoutPlan plan;
    // The f members hold field indexes returned by the source and the c members hold column
    // indexes returned by cols; tests pass them to setNumber(), summary() and footerText().
    int fId, fWeek, fDay, fName, fCost, fPct;
    int cName, cCost, cPct, cWeek, cDay;

    Fixture()
    {
        fId = src.addField("ID", GridFieldKind::Number);
        fWeek = src.addField("Week", GridFieldKind::Date);
        fDay = src.addField("Day", GridFieldKind::Date);
        fName = src.addField("Name", GridFieldKind::Text);
        fCost = src.addField("Cost", GridFieldKind::Number);
        fPct = src.addField("Pct", GridFieldKind::Number);
        // The key field is what rowKey() returns, so describe() prints records by ID (10 to 15)
        // rather than by row index.
        src.setKeyField(fId);
        // id, week, day, name, cost, pct (-1: null)
        const double rows[][5] = {
            {10, kWeek1, kMon + 1, 100, 10}, {11, kWeek2, kMon + 8, 200, -1}, {12, kWeek1, kMon + 0, 300, 20},
            {13, kWeek2, kMon + 7, 400, 30}, {14, kWeek1, kMon + 1, 500, -1}, {15, kWeek2, kMon + 8, 600, 40},
        };
        // Row i holds ID 10 + i, which the tests rely on when they name quote 11 as row 1 in
        // setNull() or entryOfRow().
        for (const auto& r : rows) {
            const int row = src.appendRow();
            src.setNumber(row, fId, r[0]);
            src.setNumber(row, fWeek, r[1]);
            src.setNumber(row, fDay, r[2]);
            src.setText(row, fName, QStringLiteral("Q%1").arg(r[0]));
            src.setNumber(row, fCost, r[3]);
            // A negative Pct leaves the field unset, so quotes 11 and 14 have a null Pct; this is
            // why the Pct count is 4 rather than 6.
            if (r[4] >= 0)
                src.setNumber(row, fPct, r[4]);
        }

        const int band = cols.addBand({"Quote", 1});
        // The Name footer counts rows, but its format has no digit placeholder, so the footer
        // shows "Displayed Totals" as it stands.
        cName = cols.addColumn(column("colName", "Name", "Name", band,
                                      {GridSummaryKind::Count, "Displayed Totals"},
                                      {GridSummaryKind::Count, ""}));
        cCost = cols.addColumn(
            column("colCost", "Cost", "Cost", band, {GridSummaryKind::Sum, ""}, {GridSummaryKind::Sum, ""}));
        cPct = cols.addColumn(column("colPct", "Pct", "Pct", band, {GridSummaryKind::Average, ""},
                                     {GridSummaryKind::Average, ""}));
        // Week and Day sit in no band (-1) and carry no summaries, so they never appear in a
        // footer row.
        cWeek = cols.addColumn(column("colWeek", "Week", "Week", -1, {}, {}));
        cDay = cols.addColumn(column("colDay", "Day", "Day", -1, {}, {}));
        // groupIndex 0 is the outer level and 1 the inner; each grouping column's
        // groupFooterFormats, keyed by column name, sets the Name text in that level's footers.
        cols.column(cWeek).groupIndex = 0;
        cols.column(cWeek).sortOrder = GridSortOrder::Descending;
        cols.column(cWeek).groupFooterFormats.insert("colName", "Week totals");
        cols.column(cDay).groupIndex = 1;
        cols.column(cDay).sortOrder = GridSortOrder::Ascending;
        cols.column(cDay).groupFooterFormats.insert("colName", "Day totals");
        plan.setSource(&src);
        plan.setColumns(&cols);
    }

    // Builds a column bound to a field by name, placed in the given band, with one summary for the
    // grid footer and one for group footers.
    static GridColumn column(const char* name, const char* caption, const char* field, int band,
                             GridSummary footer, GridSummary groupFooter)
    {
        GridColumn c;
        c.name = name;
        c.caption = caption;
        c.fieldName = field;
        c.place.band = band;
        c.footer = footer;
        c.groupFooter = groupFooter;
        return c;
    }

    // The plan as one line: "W" week row, "D" day row (with the day of the month), the key of a
    // record, "f1"/"f2" group footers by footer level, "T" the grid footer.
    QString describe() const
    {
        QStringList out;
        for (const GridPlanEntry& e : plan.entries()) {
            switch (e.kind) {
            case GridEntryKind::GroupRow: {
                // For a group row e.index indexes groups(); for a record it is a source row, which
                // rowKey() turns into the ID.
                const GridGroup& g = plan.groups()[e.index];
                // A null group value prints as "W-" or "D-"; otherwise the day of the month of the
                // group date is printed, e.g. 23 for the week ending 3/23.
                out << (g.isNull ? QStringLiteral("%1-").arg(e.level == 0 ? "W" : "D")
                                 : QStringLiteral("%1%2")
                                       .arg(e.level == 0 ? "W" : "D")
                                       .arg(jov::days::toDate(g.number).day()));
                break;
            }
            case GridEntryKind::Record:
                out << QString::number(src.rowKey(e.index));
                break;
            case GridEntryKind::GroupFooter:
                out << QStringLiteral("f%1").arg(e.footerLevel);
                break;
            case GridEntryKind::GridFooter:
                out << "T";
                break;
            }
        }
        return out.join(' ');
    }
};

} // namespace

// Weeks descend (W23 before W16) and days ascend within a week (D17 before D18); records of one
// day keep source order, e.g. 11 before 15 in D18.
TEST(GridLayoutPlan, WeeksNewestFirstDaysOldestFirstRecordsInSourceOrder)
{
    Fixture f;
    f.plan.rebuild();
    // Day footer (1) then week footer (2) under a week's last row.
    EXPECT_EQ(f.describe(), "W23 D17 13 f1 D18 11 15 f1 f2 W16 D10 12 f1 D11 10 14 f1 f2 T");

    // Swapping both orders reverses weeks and days but not the records within a day: D11 still
    // lists 10 before 14.
    f.cols.column(f.cWeek).sortOrder = GridSortOrder::Ascending;
    f.cols.column(f.cDay).sortOrder = GridSortOrder::Descending;
    f.plan.rebuild();
    EXPECT_EQ(f.describe(), "W16 D11 10 14 f1 D10 12 f1 f2 W23 D18 11 15 f1 D17 13 f1 f2 T");

    // One grouping level: its footer is the first under the row.
    f.cols.column(f.cDay).groupIndex = -1;
    f.plan.rebuild();
    EXPECT_EQ(f.describe(), "W16 10 12 14 f1 W23 11 13 15 f1 T");

    // With no grouping column left, the plan is the six records in source order followed by the
    // grid footer.
    f.cols.column(f.cWeek).groupIndex = -1;
    f.plan.rebuild();
    EXPECT_EQ(f.describe(), "10 11 12 13 14 15 T");
}

TEST(GridLayoutPlan, NullsFormTheirOwnGroupFirstAscendingLastDescending)
{
    Fixture f;
    // Quotes 11 and 13 lose their week and share one null group; days are ungrouped, so their Day
    // values play no part.
    f.src.setNull(1, f.fWeek);
    f.src.setNull(3, f.fWeek);
    f.cols.column(f.cDay).groupIndex = -1;
    f.plan.rebuild();
    // The null group is third in descending order, hence groupInfo(2); its default text is the
    // caption and separator with no value.
    EXPECT_EQ(f.describe(), "W23 15 f1 W16 10 12 14 f1 W- 11 13 f1 T");
    EXPECT_TRUE(f.plan.groupInfo(2).isNull);
    EXPECT_EQ(f.plan.groupInfo(2).defaultText, "Week : ");

    // A change of sortOrder alone still needs rebuild() before the group order changes.
    f.cols.column(f.cWeek).sortOrder = GridSortOrder::Ascending;
    f.plan.rebuild();
    EXPECT_EQ(f.describe(), "W- 11 13 f1 W16 10 12 14 f1 W23 15 f1 T");
}

TEST(GridLayoutPlan, SummaryValuesAndTexts)
{
    Fixture f;
    f.plan.rebuild();
    // Grid footer: all six quotes; Pct is null in two of them and stays out of the average.
    EXPECT_EQ(f.plan.summary(-1, f.cCost).sum, 2100);
    EXPECT_EQ(f.plan.summary(-1, f.cPct).count, 4);
    EXPECT_EQ(f.plan.footerText(-1, f.cName), "Displayed Totals");
    EXPECT_EQ(f.plan.footerText(-1, f.cCost), "2,100");
    EXPECT_EQ(f.plan.footerText(-1, f.cPct), "AVG=25");

    // The newest week (13, 11, 15) and its day 3/18 (11, 15).
    const int week = f.plan.entry(0).index;
    // In the full layout entry 0 is W23 and entry 4 is D18; for group rows index is a group index,
    // which summary() and footerText() take.
    const int day = f.plan.entry(4).index;
    // Week 23 holds quotes 13, 11 and 15, so the count is 3.
    EXPECT_EQ(f.plan.summary(week, f.cName).count, 3);
    EXPECT_EQ(f.plan.footerText(week, f.cName), "Week totals");
    EXPECT_EQ(f.plan.footerText(day, f.cName), "Day totals");
    // 400 + 200 + 600 gives 1,200. The week's Pct values are 30 and 40, an average of 35. Day 18
    // has only 40, because quote 11's Pct is null.
    EXPECT_EQ(f.plan.footerText(week, f.cCost), "1,200");
    EXPECT_EQ(f.plan.footerText(day, f.cPct), "AVG=40");
    EXPECT_EQ(f.plan.footerText(week, f.cPct), "AVG=35");

    // A hook that counts empty values as 0.
    f.plan.setNullValueHook([&](int, int column) -> std::optional<double> {
        // The hook supplies a value for a null cell of one column and returns nullopt to leave
        // other nulls out; Pct then sums 100 over 6 rows, 16.666667.
        if (column == f.cPct)
            return 0.0;
        return std::nullopt;
    });
    f.plan.rebuild();
    EXPECT_EQ(f.plan.summary(-1, f.cPct).count, 6);
    EXPECT_EQ(f.plan.footerText(-1, f.cPct), "AVG=16.666667");

    // No value at all: the empty text.
    for (int r = 0; r < f.src.rowCount(); ++r)
        f.src.setNull(r, f.fCost);
    // With every Cost null the Sum has nothing to add, so the footer shows the summary's emptyText
    // instead of a number.
    f.cols.column(f.cCost).footer.emptyText = "-";
    f.plan.rebuild();
    EXPECT_EQ(f.plan.footerText(-1, f.cCost), "-");
}

TEST(GridLayoutPlan, FooterSwitchesAndCollapsingChangeOnlyThePlan)
{
    Fixture f;
    f.plan.rebuild();
    // Kept to show that collapsing below changes entries but not the group list.
    const int groups = static_cast<int>(f.plan.groups().size());

    // Level 1 day footers and the grid footer are hidden. replan() is enough because groups and
    // sums stand. Each week footer is now first under its last row, so it prints as f1.
    f.plan.setGroupFootersShown(1, false);
    f.plan.setGridFooterShown(false);
    f.plan.replan();
    EXPECT_EQ(f.describe(), "W23 D17 13 D18 11 15 f1 W16 D10 12 D11 10 14 f1");
    // A hidden footer still has a text: entry 1 is D17 and footerText() gives "Day totals".
    EXPECT_EQ(f.plan.footerText(f.plan.entry(1).index, f.cName), "Day totals");

    f.plan.setGroupFootersShown(1, true);
    f.plan.setGridFooterShown(true);
    // Read while day footers are hidden, where entry 3 is D18.
    const int day18 = f.plan.entry(3).index;
    f.plan.setExpanded(day18, false);
    f.plan.replan();
    // The collapsed day keeps its row and one footer line but its quotes 11 and 15 leave the
    // entries.
    EXPECT_EQ(f.describe(), "W23 D17 13 f1 D18 f1 W16 D10 12 f1 D11 10 14 f1 f2 T");
    EXPECT_EQ(f.plan.entryOfRow(1), -1); // quote 11 lies in the collapsed day
    EXPECT_EQ(static_cast<int>(f.plan.groups().size()), groups);
    EXPECT_EQ(f.plan.summary(-1, f.cCost).sum, 2100);

    // Collapsed stays collapsed across a reload, and is found again by its value.
    f.src.setNumber(0, f.fCost, 150);
    // The cost change needs rebuild(); the collapsed D18 is found again by its date value, so the
    // layout is unchanged.
    f.plan.rebuild();
    EXPECT_EQ(f.describe(), "W23 D17 13 f1 D18 f1 W16 D10 12 f1 D11 10 14 f1 f2 T");
    // Row 1 is quote 11; opening the groups that hold it puts it back at entry 5, as in the full
    // layout.
    f.plan.expandParentsOf(1);
    f.plan.replan();
    EXPECT_EQ(f.plan.entryOfRow(1), 5);

    // Group 0 is W23; collapsing it hides its days, records and footers entirely.
    f.plan.setExpanded(0, false);
    f.plan.replan();
    EXPECT_EQ(f.describe(), "W23 W16 D10 12 f1 D11 10 14 f1 f2 T");
    f.plan.expandAll();
    f.plan.replan();
    // 2 weeks, 4 days, 6 records, 4 day footers, 2 week footers and the grid footer make 19.
    EXPECT_EQ(f.plan.entryCount(), 19);
}

TEST(GridLayoutPlan, FooterRowListsShownColumnsWithLevel)
{
    Fixture f;
    f.plan.rebuild();
    // Entries 7 and 8 are the day and week footers under D18 in the full layout.
    const GridFooterRow dayFooter = f.plan.footerRow(7);
    const GridFooterRow weekFooter = f.plan.footerRow(8);
    EXPECT_EQ(dayFooter.level, 1);
    EXPECT_EQ(weekFooter.level, 2);
    EXPECT_EQ(weekFooter.captions(), QStringList({"Name", "Cost", "Pct"}));
    EXPECT_EQ(weekFooter.texts(), QStringList({"Week totals", "1,200", "AVG=35"}));
    // The last entry is the grid footer, level 0.
    const GridFooterRow total = f.plan.footerRow(f.plan.entryCount() - 1);
    EXPECT_EQ(total.level, 0);
    EXPECT_EQ(total.find("Cost")->value.sum, 2100);

    // No rebuild follows: footerRow() reflects column visibility on each call.
    f.cols.column(f.cCost).visible = false;
    EXPECT_EQ(f.plan.footerRow(8).captions(), QStringList({"Name", "Pct"}));
    EXPECT_EQ(f.plan.footerRow(8).find("Cost"), nullptr);
    // Band "Quote" holds all three summary columns, so hiding it leaves no cells.
    f.cols.band(0).visible = false;
    EXPECT_TRUE(f.plan.footerRow(8).cells.empty());
}

TEST(GridLayoutPlan, TextGroupsAndTheGroupRowHooks)
{
    Fixture f;
    // Row 2 is quote 12 and rows 0 and 4 are quotes 10 and 14; groups sort without regard to case
    // ("beta" before "Q11") but keep "Alpha" and "alpha" apart.
    f.src.setText(2, f.fName, "beta");
    f.src.setText(0, f.fName, "Alpha");
    f.src.setText(4, f.fName, "alpha");
    f.cols.column(f.cWeek).groupIndex = -1;
    f.cols.column(f.cDay).groupIndex = -1;
    f.cols.column(f.cName).groupIndex = 0;
    f.cols.column(f.cName).sortOrder = GridSortOrder::Ascending;
    f.plan.rebuild();
    QStringList texts;
    for (const GridGroup& g : f.plan.groups())
        texts << g.text;
    EXPECT_EQ(texts, QStringList({"Alpha", "alpha", "beta", "Q11", "Q13", "Q15"}));
    // The default group text is the column caption, " : " and the value.
    EXPECT_EQ(f.plan.groupText(0), "Name : Alpha");

    // The hooks take effect without a rebuild; group 2 is "beta", a level 0 group, so it gets the
    // level 0 background.
    f.plan.setGroupTextHook([](const GridGroupInfo& g) { return g.valueText.toUpper(); });
    f.plan.setGroupStyleHook([](const GridGroupInfo& g) {
        return GridCellStyle{g.level == 0 ? 0x800000 : -1, -1, true};
    });
    EXPECT_EQ(f.plan.groupText(2), "BETA");
    EXPECT_EQ(f.plan.groupStyle(2).background, 0x800000);
    EXPECT_EQ(f.plan.groupInfo(2).firstRow, 2);
}

TEST(GridLayoutPlan, DateGroupValueTexts)
{
    Fixture f;
    f.cols.column(f.cDay).groupIndex = -1;
    f.plan.rebuild();
    // With days ungrouped and weeks descending, group 0 is the week ending 3/23.
    EXPECT_EQ(f.plan.groupInfo(0).defaultText, "Week : 3/23/2014");
    // Adding 0.75 day (6 PM) makes quote 10's week value differ from the other 3/16 quotes. It
    // forms its own group, second in descending order, and its value text carries the time.
    f.src.setNumber(0, f.fWeek, kWeek1 + 0.75);
    f.plan.rebuild();
    EXPECT_EQ(f.plan.groupInfo(1).valueText, "3/16/2014 6:00:00 PM");
}
