#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace jov {

class Dataset;
class QuoteRulesContext;

// Where the rules found their columns in a dataset, kept from one post to the next.
struct QuoteRulesFields
{
    const Dataset* dataset = nullptr;
    quint64 stamp = 0;
    std::vector<std::pair<const char*, int>> seen; // column name -> field (-1: not there)
    size_t next = 0;                               // where the next name is likely to be
};

// The rules that recompute a quote's derived columns every time it is posted: margins and
// their marks, overall sell, week keys and date-only columns, region, daywork status,
// completion statistics and the winning-bid differential. They hold no state between posts.
class QuoteRules
{
public:
    // Runs the rules on the row being posted (the dataset's edit buffer).
    static void apply(Dataset& row, QuoteRulesContext& context);
    // The same, finding the columns where the last post found them.
    static void apply(Dataset& row, QuoteRulesContext& context, QuoteRulesFields& fields);
    // Makes the rules the dataset's before-post hook; the context must outlive the dataset's use.
    static void install(Dataset& quotes, QuoteRulesContext& context);

    // R(n, x): x rounded to n decimals (ties to even) plus 10^-(n+3), which marks the value as
    // rounded; 0 stays 0. R(0, 1234.5) = 1234.001, R(1, 25.34) = 25.3001.
    static double round(int n, double x);
    // M(cost, sell): the margin in percent of sell; 0 without a sell price.
    static double margin(double cost, double sell);
    // W(d): the Sunday ending the Monday-to-Sunday week of day number d (a whole day number).
    static double weekKey(double dayNumber);
    // A percentage as stored: above 0.01 it ends in the digit 1 at the third decimal
    // (25.3 -> 25.301); smaller values stay as they are.
    static double percentMark(double percent);
    // Hours from a to b (day numbers) without the whole weekend days and holidays in use
    // between them, at single precision; 0 when either lies before 1 January 1900.
    static float businessHours(double from, double to, QuoteRulesContext& context);
    // A location code as the locations list spells it: "53" -> "053".
    static QString regionKey(const QString& warehouse);
};

} // namespace jov
