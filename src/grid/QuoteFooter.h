#pragma once

#include "bandgrid/GridLayoutPlan.h"
#include "grid/QuoteStyleTable.h"

#include <QRect>
#include <QString>

#include <vector>

namespace jov {

// What the quote grid paints in its footers. The grid sums and counts; from those texts
// each footer cell is re-read and turned into margins over the summed costs and sells, and
// the ratios "On Time:", "AvgTime:", "24-48:" and "Won:".
class QuoteFooter
{
public:
    // The values of one footer row, read from its texts. A value is only read while its
    // column (and band) is shown; won and decided only while "Company" is.
    struct Values
    {
        double fabCost = 0, fabSell = 0, looseCost = 0, looseSell = 0;
        double in24 = 0, in48 = 0, completed = 0, hours = 0;
        double won = 0, decided = 0;
        bool fabCostShown = false, fabSellShown = false, looseCostShown = false, looseSellShown = false;
    };
    static Values read(const GridFooterRow& row);

    // Where the painted area lies relative to the cell.
    enum class Area {
        Cell,
        RunsLeft, // "AvgTime:": 42 px wider on the left, 2 px taller above and below, 2 px narrower on the
                  // right
        CarrierStrip, // a strip 4 px wide from the cell's right edge
        Widened,      // 4 px wider on each side
    };

    struct Cell
    {
        bool painted = false; // false: a footer without a summary here; the grid paints it
        QString text;         // drawn right-aligned, vertically centred
        int background = kNoColour;
        bool bold = false;
        Area area = Area::Cell;
        int widenMoneyTo = 0; // > 0: the money columns' new minimum width (msg::MoneyColumnWidth)

        QRect paintedArea(const QRect& cell) const;
    };

    explicit QuoteFooter(const QuoteStyleTable& styles = QuoteStyleTable()) : m_styles(styles) {}

    // One cell of a footer row (the index into row.cells), with the row's values from read().
    // moneyMinWidth is the money columns' current minimum width.
    Cell paint(const GridFooterRow& row, int cell, const Values& values, int moneyMinWidth) const;
    std::vector<Cell> paintRow(const GridFooterRow& row, int moneyMinWidth) const;
    // One cell as a footer-drawing hook receives it (the cell is one of row.cells).
    Cell paint(const GridFooterRow& row, const GridFooterCell& cell, int moneyMinWidth) const;

    static int levelColour(int level);

    // The texts the ratios are made of.
    static QString margin(double cost, double sell); // "20.0", "0"
    static QString share(double a, double b);        // a / b as a whole percentage, padded to 3
    static QString average(double a, double b);      // a / b with one decimal, padded to 5
    static QString money(double value);              // "1,234,567.00"
    // A footer text read back as a number: thousands separators allowed; anything else 0.
    static double number(const QString& text);

private:
    QuoteStyleTable m_styles;
};

} // namespace jov
