#include "grid/QuoteTotals.h"

#include "grid/DatasetRowSource.h"
#include "grid/GridLayoutPlan.h"
#include "grid/QuoteGridColumns.h"
#include "grid/QuoteGroupText.h"
#include "grid/QuotePrimaryDate.h"

#include <algorithm>

namespace jov::grid {

QString QuoteTotalsFooter::text(const QString& caption) const
{
    const qsizetype i = captions.indexOf(caption);
    return i >= 0 && cells[i].painted ? cells[i].text : QString();
}

std::vector<QuoteTotalsFooter> QuoteTotals::compute(GridRowSource& source, const QuoteTotalsOptions& options,
                                                    const QuoteStyleTable& styles)
{
    const QuotePrimaryDate& primary = QuotePrimaryDate::at(options.primaryDate);
    const bool byWeek = options.grouping == QuoteGrouping::Week || options.grouping == QuoteGrouping::WeekDay;
    const bool byDay = options.grouping == QuoteGrouping::Day || options.grouping == QuoteGrouping::WeekDay;

    GridColumns columns = QuoteGridColumns::create(styles);
    QuoteGridColumns::applyGrouping(columns, primary, byWeek, byDay, options.recentLast);
    const int weekColumn = columns.columnIndex(QStringLiteral("colWeekSortedFull"));
    const int projectColumn = columns.columnIndex(QStringLiteral("colProjectName"));

    GridLayoutPlan plan;
    plan.setSource(&source);
    plan.setColumns(&columns);
    plan.setGroupTextHook([&](const GridGroupInfo& info) {
        return info.column == weekColumn ? QuoteGroupText::week(info, primary)
                                         : QuoteGroupText::day(info, primary);
    });
    plan.rebuild();

    const QuoteFooter painter(styles);
    std::vector<QuoteTotalsFooter> out;
    for (int e = 0; e < plan.entryCount(); ++e) {
        const GridPlanEntry& entry = plan.entry(e);
        if (entry.kind != GridEntryKind::GroupFooter && entry.kind != GridEntryKind::GridFooter)
            continue;
        const GridFooterRow row = plan.footerRow(e);
        QuoteTotalsFooter footer;
        footer.level = row.level;
        footer.group = row.group;
        if (row.group >= 0)
            footer.groupText = plan.groupText(row.group);
        footer.count = plan.summary(row.group, projectColumn).count;
        footer.captions = row.captions();
        footer.cells = painter.paintRow(row, options.moneyMinWidth);
        out.push_back(std::move(footer));
    }
    return out;
}

std::vector<QuoteTotalsFooter> QuoteTotals::compute(const data::Dataset& quotes,
                                                    const QuoteTotalsOptions& options,
                                                    const QuoteStyleTable& styles)
{
    DatasetRowSource source(&quotes);
    return compute(source, options, styles);
}

std::vector<QuoteTotalsFooter> QuoteTotals::gridFooterFirst(std::vector<QuoteTotalsFooter> footers)
{
    std::stable_partition(footers.begin(), footers.end(),
                          [](const QuoteTotalsFooter& f) { return f.group < 0; });
    return footers;
}

} // namespace jov::grid
