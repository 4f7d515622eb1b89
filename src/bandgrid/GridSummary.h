#pragma once

#include <QString>

namespace jov {

// Item: a footer cell that carries no value but is painted like a summary cell (its owner's
// footer drawing sees it).
enum class GridSummaryKind { None, Sum, Count, Average, Item };

// A running summary over the rows of a footer: the sum and the number of non-null values.
struct GridSummaryValue
{
    double sum = 0;
    int count = 0;

    double average() const { return count > 0 ? sum / count : 0; }
    void add(double v)
    {
        sum += v;
        ++count;
    }
    void add(const GridSummaryValue& other)
    {
        sum += other.sum;
        count += other.count;
    }
};

// One footer cell's definition. The format follows GridText::formatted: ",0" writes the number
// with thousands separators, a text without digit placeholders ("Displayed Totals") replaces it.
struct GridSummary
{
    GridSummary() = default;
    GridSummary(GridSummaryKind k, const QString& f = QString(), const QString& empty = QString())
        : kind(k), format(f), emptyText(empty)
    {
    }

    GridSummaryKind kind = GridSummaryKind::None;
    QString format;
    QString emptyText; // a sum or average over no values

    bool isSet() const { return kind != GridSummaryKind::None; }
    bool needsNumbers() const { return kind == GridSummaryKind::Sum || kind == GridSummaryKind::Average; }

    // Without a format: counts as plain integers, sums with thousands separators, averages
    // as "AVG=" and the number.
    QString text(const GridSummaryValue& v) const;
};

} // namespace jov
