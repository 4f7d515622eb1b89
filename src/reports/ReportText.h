#pragma once

#include "reports/ReportLayout.h"

#include <QString>

#include <vector>

namespace jov {
class Dataset;
}

namespace jov {

// Sums of one level (day, week or report).
struct ReportSums
{
    std::vector<double> columns; // one per report column
    double fabCost = 0;
    double looseCost = 0;
    double fabSell = 0;
    double looseSell = 0;
    qint64 wonAvg = 0;
    qint64 wonCount = 0;

    void reset(size_t columnCount);
};

// The texts the reports print: cells of a quote, totals of a level, and the figures in them.
namespace ReportText {

struct CellRules
{
    bool statusNames = true; // the win status by its name
    bool blankBeforeCompany = false;
};

QString cell(const ReportLayout& layout, size_t column, const Dataset& quotes, int row,
             const CellRules& rules = CellRules());
QString total(const ReportLayout& layout, size_t column, const ReportSums& sums);
// Adds a quote to a level's sums.
void add(const ReportLayout& layout, const Dataset& quotes, int row, ReportSums& sums);

QString statusName(qint64 status);
// "1,234.50" / "1,235".
QString number(double value, int decimals);
// "$1,234.50"; negative "-$1,234.50".
QString currency(double value);
// The margin of cost and sell sums: "0%", "20.0%".
QString margin(double cost, double sell);
// The share of decided quotes that were won, rounded half to even, blank-padded: " 40%".
QString wonPercent(qint64 wonAvg, qint64 wonCount);
// "03/07"
QString monthDay(const QDate& date);
// "3/7/2026"
QString shortDate(const QDate& date);

} // namespace ReportText
} // namespace jov
