#pragma once

#include "grid/QuoteFooter.h"
#include "grid/QuoteStyleTable.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace jov {
class Dataset;

class GridRowSource;

enum class QuoteGrouping { None, Week, Day, WeekDay };

struct QuoteTotalsOptions
{
    QuoteGrouping grouping = QuoteGrouping::None;
    int primaryDate = 0; // QuotePrimaryDate index
    bool recentLast = false;
    int moneyMinWidth = 66; // the money columns' width the footers are judged against
};

// One footer as the grid paints it.
struct QuoteTotalsFooter
{
    int level = 0;     // 0 the grid footer; 1 and 2 under a group's last row
    int group = -1;    // -1 for the grid footer
    QString groupText; // the group row's text; empty for the grid footer
    int count = 0;     // the quotes in it ("Project Name" count)
    QStringList captions;
    std::vector<QuoteFooter::Cell> cells; // one per caption, the shown columns in screen order

    // The painted text of the cell under that caption; empty when the footer shows nothing there.
    QString text(const QString& caption) const;
};

// Every footer figure of a set of quotes, computed once the way the grid does it: the quote
// grid's columns and summaries over the rows, grouped as asked, each footer cell painted by
// QuoteFooter. Footers come in display order, group footers under their group's last row and
// the grid footer last.
class QuoteTotals
{
public:
    static std::vector<QuoteTotalsFooter> compute(const GridRowSource& source,
                                                  const QuoteTotalsOptions& options,
                                                  const QuoteStyleTable& styles = QuoteStyleTable());
    static std::vector<QuoteTotalsFooter> compute(const Dataset& quotes, const QuoteTotalsOptions& options,
                                                  const QuoteStyleTable& styles = QuoteStyleTable());

    // The same footers with the grid footer moved to the front (lists and reports read it first).
    static std::vector<QuoteTotalsFooter> gridFooterFirst(std::vector<QuoteTotalsFooter> footers);
};

} // namespace jov
