#pragma once

#include <QString>

#include <optional>

namespace jov {

// How quote cells turn stored values into what the user reads. The rules start from the
// editor texts of the grid (GridText: "3/14/2014 9:05:00 AM", "09:05 AM", plain numbers),
// which are month/day/year whatever the machine's locale.
namespace QuoteDisplayRules {

// "3/14/2014 9:05:00 AM" -> "3/14"; a date before 1/1/1900 (the stored placeholder of a
// missing date) -> "".
QString dateText(const QString& editorText);
// "09:05 AM" -> "9:05am"; "12:00 AM" (a date without a time of day) -> "".
QString timeText(const QString& editorText);

// The money columns: nullopt leaves an empty text to the grid's own painting; otherwise the
// text the program paints ("" for zero, "12,345.60").
std::optional<QString> moneyText(const QString& storedText);

// The six money columns share one minimum width. A value above 999,999.99 while that width is
// at most 70 needs 71: returns the new width, which the window applies through
// msg::MoneyColumnWidth. nullopt: nothing to change.
inline constexpr int kMoneyMinWidth = 66;
inline constexpr int kWideMoneyMinWidth = 71;
std::optional<int> widenedMoneyWidth(double value, int currentMinWidth);

// The fab and loose values a percent cell is judged by.
struct Costs
{
    double fabCost = 0;
    double fabSell = 0;
    double looseCost = 0;
    double looseSell = 0;
};
// A percent column's cell: a non-zero value is painted "23.5%"; zero shows "0.0%" only where
// the costs and sells it is computed from are both filled in, else nothing. fieldName is the
// column's field ("QFabPercent").
QString percentText(const QString& fieldName, const QString& storedText, const Costs& costs);

} // namespace QuoteDisplayRules
} // namespace jov
