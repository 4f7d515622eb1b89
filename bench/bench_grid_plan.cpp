// Builds the grid's layout plan over 100,000 synthetic quotes grouped by week, then day, with
// summaries in 20 columns, and prints the time per build and the peak memory.
#include "BenchSupport.h"
#include "bandgrid/GridColumns.h"
#include "bandgrid/GridLayoutPlan.h"
#include "bandgrid/GridMemorySource.h"
#include "base/DayNumber.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace jov;

using jov::bench::peakKb;

namespace {

// 64 fields shaped like the quote columns: 12 dates, 30 numbers, 20 texts, 2 yes/no.
void fill(GridMemorySource& src, int rows)
{
    // A fixed seed gives every run the same rows, so build times can be compared between runs.
    QRandomGenerator rng(20140316);
    std::vector<int> dates, numbers, texts, flags;
    // Fields are added dates first, then numbers, texts and flags; columns() below relies on this
    // order, with the numbers starting at field 12 and the texts at field 42.
    for (int i = 0; i < 12; ++i)
        dates.push_back(src.addField(QStringLiteral("Date%1").arg(i), GridFieldKind::Date));
    for (int i = 0; i < 30; ++i)
        numbers.push_back(src.addField(QStringLiteral("Number%1").arg(i), GridFieldKind::Number));
    for (int i = 0; i < 20; ++i)
        texts.push_back(src.addField(QStringLiteral("Text%1").arg(i), GridFieldKind::Text));
    for (int i = 0; i < 2; ++i)
        flags.push_back(src.addField(QStringLiteral("Flag%1").arg(i), GridFieldKind::Boolean));
    // numbers[0] gets r + 1 in every row, so the key runs 1 to rows without duplicates.
    src.setKeyField(numbers[0]);

    QStringList pool; // names, companies, statuses repeat in real data
    for (int i = 0; i < 500; ++i)
        pool << QStringLiteral("Company or person number %1").arg(i);

    src.setRowCount(rows);
    const double start = jov::days::fromDate(QDate(2013, 1, 1));
    for (int r = 0; r < rows; ++r) {
        // A whole day from 0 to 729 after the start, plus a fraction of a day from a random
        // second; for example, bounded(86400) = 43200 adds 0.5, which is noon.
        const double recd = start + rng.bounded(730) + rng.bounded(86400) / 86400.0;
        const double day = std::floor(recd);
        // Qt numbers Monday as 1 and Sunday as 7, so a Wednesday adds (7 - 3) % 7 = 4 days, and a
        // Sunday adds 0 and stays on itself.
        const double week = day + (7 - jov::days::toDate(day).dayOfWeek()) % 7; // the Sunday ending it
        for (size_t i = 0; i < dates.size(); ++i) {
            if (rng.bounded(10) == 0)
                continue; // a tenth of the dates are empty
            // Date 0 holds the day and date 1 the week, the two group fields; either may be empty,
            // like any other date.
            src.setNumber(r, dates[i], i == 0 ? day : i == 1 ? week : recd + rng.bounded(5));
        }
        src.setNumber(r, numbers[0], r + 1);
        for (size_t i = 1; i < numbers.size(); ++i) {
            // Seven rows in eight get a value from 0.00 to 1999.99.
            if (rng.bounded(8) != 0)
                src.setNumber(r, numbers[i], rng.bounded(200000) / 100.0);
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i == 0)
                src.setText(r, texts[i], QStringLiteral("Project %1").arg(r)); // unique
            else if (rng.bounded(6) != 0)
                src.setText(r, texts[i], pool[rng.bounded(pool.size())]);
        }
        for (int f : flags)
            src.setNumber(r, f, rng.bounded(2));
    }
}

GridColumns columns(const GridMemorySource& src)
{
    GridColumns cols;
    const int band = cols.addBand({"All", 0});
    // Starting at 2 leaves the day and week fields out of the band; they are added at the end as
    // group columns.
    for (int f = 2; f < src.fieldCount(); ++f) {
        GridColumn c;
        c.name = QStringLiteral("col") + src.fieldName(f);
        c.caption = src.fieldName(f);
        c.fieldName = src.fieldName(f);
        c.place.band = band;
        const int n = f - 12; // numbers start at field 12
        // n = 1 to 10 (fields 13 to 22) are summed and n = 11 to 14 are averaged; the key at n = 0
        // has no summary.
        if (n >= 1 && n <= 14) {
            const GridSummaryKind kind = n <= 10 ? GridSummaryKind::Sum : GridSummaryKind::Average;
            c.footer = {kind};
            c.groupFooter = {kind};
        } else if (f >= 42 && f < 48) {
            c.footer = {GridSummaryKind::Count, ",0"};
            c.groupFooter = {GridSummaryKind::Count};
        }
        cols.addColumn(c);
    }
    GridColumn week;
    week.name = "colWeek";
    week.fieldName = src.fieldName(1);
    // Group index 0 is the outer level: weeks newest first, then days oldest first inside each
    // week.
    week.groupIndex = 0;
    week.sortOrder = GridSortOrder::Descending;
    cols.addColumn(week);
    GridColumn day;
    day.name = "colDay";
    day.fieldName = src.fieldName(0);
    day.groupIndex = 1;
    day.sortOrder = GridSortOrder::Ascending;
    cols.addColumn(day);
    return cols;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for an argument that is not a number.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;

    // peakKb() is a high-water mark, so each difference printed below is how far the peak grew
    // during that step.
    const long before = peakKb();
    GridMemorySource src;
    QElapsedTimer t;
    t.start();
    fill(src, rows);
    const qint64 fillMs = t.elapsed();
    const long afterFill = peakKb();

    GridColumns cols = columns(src);
    int summaries = 0;
    for (int c = 0; c < cols.columnCount(); ++c)
        summaries += cols.column(c).footer.isSet() ? 1 : 0;

    GridLayoutPlan plan;
    plan.setSource(&src);
    plan.setColumns(&cols);
    std::vector<qint64> times;
    for (int i = 0; i < 5; ++i) {
        t.start();
        plan.rebuild();
        // Kept in microseconds; they are divided by 1000 for milliseconds when printed.
        times.push_back(t.nsecsElapsed() / 1000);
    }
    // With exactly five builds, index 2 is the median and index 0 the best.
    std::sort(times.begin(), times.end());
    t.start();
    // Collapses group 0 and times replan() on its own, apart from the full rebuilds above.
    plan.setExpanded(0, false);
    plan.replan();
    const qint64 replanUs = t.nsecsElapsed() / 1000;
    const long afterPlan = peakKb();

    std::printf("rows %d, fields %d, summarised columns %d, groups %zu, plan entries %d\n", rows,
                src.fieldCount(), summaries, plan.groups().size(), plan.entryCount());
    std::printf("fill source   %lld ms\n", static_cast<long long>(fillMs));
    std::printf("build plan    %.1f ms (median of 5; best %.1f ms)\n", times[2] / 1000.0, times[0] / 1000.0);
    std::printf("replan        %.1f ms\n", replanUs / 1000.0);
    std::printf("peak memory   %.1f MB (source %.1f MB, plan %.1f MB, start %.1f MB)\n", afterPlan / 1024.0,
                (afterFill - before) / 1024.0, (afterPlan - afterFill) / 1024.0, before / 1024.0);
    return 0;
}
