#pragma once

#include "reports/ReportEngine.h"
#include "reports/ReportGridLayout.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace jov {
class Dataset;
}

namespace jov {

enum class ValueClass { Text, Integer, Fractional, Date, Boolean, Other };

// One report column, in layout order.
struct ReportColumn
{
    QString field;
    int fieldIndex = -1; // in the quote dataset
    ValueClass type = ValueClass::Other;
    bool shown = true;
    double width = 0;   // inches once laid out
    QStringList header; // header lines; line 0 is the bottom one
    Justify justify = Justify::Left;
    bool noTotal = false;

    bool numeric() const { return type == ValueClass::Integer || type == ValueClass::Fractional; }
};

// The report's columns and the font and spacing chosen by their total width.
struct ReportLayout
{
    std::vector<ReportColumn> columns;
    QString font;
    double baseSize = 0;
    bool boldHeaders = false;
    double headerCpi = 0;
    double lineUnit = 0;
    double scale = 0;       // inches per pixel
    double labelOffset = 0; // inches from the left margin where total labels start
    int headerLines = 1;
    int labelPixels = -1; // before scaling, while the columns are gathered
    // The quote dataset's columns behind the margin and won sums (-1 when missing).
    int fabCost = -1, looseCost = -1, fabSell = -1, looseSell = -1, wonAvg = -1, wonCount = -1;

    // The printed and PDF report: columns from the grid, the win status as "Win".
    // columnsOnly: the columns and their pixel widths, nothing scaled yet.
    static ReportLayout forQuoteReport(const ReportGridLayout& grid, const Dataset& quotes, double pageWidth,
                                       bool columnsOnly = false);
    // The spreadsheet report: the same columns, widths in sheet characters (0.22 a pixel),
    // every column written, and the notes as a last column "Notes" when asked for.
    static ReportLayout forSpreadsheet(const ReportGridLayout& grid, const Dataset& quotes,
                                       bool includeNotes);
    // The undetermined-status report: every column printed, other skips and fonts.
    static ReportLayout forUndetermined(const ReportGridLayout& grid, const Dataset& quotes,
                                        double pageWidth);

    // Breaks each caption over the header lines by width and characters per inch; exposed
    // for tests.
    static QStringList breakHeader(const QString& caption, double widthInches, double cpi, int lines);

    // Tab positions of the shown columns (or of all, when allColumns), from the left margin.
    std::vector<ReportTab> tabs(double leftMargin, bool allColumns = false) const;
    bool isShown(const ReportColumn& c, bool allColumns) const { return allColumns || c.shown; }
};

ValueClass valueClassOf(const Dataset& quotes, int field);

} // namespace jov
