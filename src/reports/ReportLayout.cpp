/*
 * Builds the column layouts of the quote, spreadsheet and undetermined-status reports from the
 * grid's columns. Each builder first gathers the columns with their pixel widths, applying its
 * skips, and finds the pixel offset of the first label column. finish() then finds the money and
 * won fields, picks a font row by total pixel width, scales the widths to inches (or sheet
 * characters), breaks the captions over header lines and drops unused top lines. Justification is
 * set last, from each column's field and value class.
 */
#include "reports/ReportLayout.h"

#include "db/Dataset.h"

#include <algorithm>
#include <cmath>

namespace jov {

namespace {

// One band of total column width; the first row whose above is below the total is chosen, and -1
// ends the table as the catch-all.
struct FontRow
{
    int above; // total width in pixels
    const char* font;
    double size;
    bool bold;
    double cpi;
    double lineUnit;
};

// Example: a total of 1000 pixels passes the 1400 and 1100 rows and stops at 900, giving Arial 10
// at 20 characters per inch.
const FontRow kQuoteFonts[] = {
    {1400, "Arial Narrow", 8, false, 27, 0.04}, {1100, "Arial", 9, false, 24, 0.05},
    {900, "Arial", 10, false, 20, 0.06},        {710, "Arial", 11, false, 16, 0.08},
    {-1, "Arial", 12, true, 12, 0.09},
};
constexpr double kSpreadsheetScale = 0.22; // characters of a sheet column per pixel
constexpr double kSpreadsheetCpi = 0.7;

const FontRow kUndeterminedFonts[] = {
    {1400, "Arial Narrow", 7, false, 27, 0.05}, {1100, "Arial", 9, false, 24, 0.05},
    {900, "Arial", 10, false, 20, 0.06},        {710, "Arial", 11, false, 16, 0.08},
    {-1, "Arial", 12, true, 12, 0.09},
};

// The quote report also drops any column whose caption contains "Time".
const QStringList kQuoteSkipped{QStringLiteral("QNotes"),         QStringLiteral("CompTimeHrs"),
                                QStringLiteral("CompIn24Avg"),    QStringLiteral("CompIn48Avg"),
                                QStringLiteral("CompletedCount"), QStringLiteral("WonAvg"),
                                QStringLiteral("WonCount")};
// Printed even though they are fractional.
const QStringList kAlwaysShown{QStringLiteral("QFabPercent"),     QStringLiteral("QLoosePercent"),
                               QStringLiteral("QOverallPercent"), QStringLiteral("QOverallSell"),
                               QStringLiteral("WinBidAmt"),       QStringLiteral("WinDifDollar")};
// Field names the undetermined report skips; each field name is searched as a substring of this
// text.
const QString kUndeterminedSkipped =
    QStringLiteral("|QNotes|WinBidAmt|WinDifDollar|WinDifPercent|QGroovedPercent|QHeadsPercent|"
                   "QSeismicPercent|QPipePercent|");

bool isLabelColumn(const QString& field)
{
    return field == QLatin1String("Rezavu") || field == QLatin1String("Project Name") ||
           field == QLatin1String("CompanyName");
}

// Win status, customer ID, boolean and date columns are centred; other numbers are right-aligned
// and everything else is left-aligned.
Justify justifyOf(const ReportColumn& c)
{
    if (c.field == QLatin1String("QWinStatus") || c.field == QLatin1String("VeltraneCustomerID") ||
        c.type == ValueClass::Boolean || c.type == ValueClass::Date)
        return Justify::Centre;
    return c.numeric() ? Justify::Right : Justify::Left;
}

// Steps shared by both reports once the columns and their pixel widths are known.
// A positive fixedScale (inches, or characters, per pixel) and fixedCpi replace the ones the
// page width and the font give.
void finish(ReportLayout& layout, const FontRow* table, int headerHeight, double pageWidth, int labelPixels,
            const Dataset& quotes, double fixedScale = 0, double fixedCpi = 0)
{
    // Found by name in the dataset, whether or not the grid shows these columns.
    layout.fabCost = quotes.fieldIndex(QStringLiteral("QFabCost"));
    layout.looseCost = quotes.fieldIndex(QStringLiteral("QLooseCost"));
    layout.fabSell = quotes.fieldIndex(QStringLiteral("QFabSell"));
    layout.looseSell = quotes.fieldIndex(QStringLiteral("QLooseSell"));
    layout.wonAvg = quotes.fieldIndex(QStringLiteral("WonAvg"));
    layout.wonCount = quotes.fieldIndex(QStringLiteral("WonCount"));
    double total = 0;
    for (const ReportColumn& c : layout.columns)
        total += c.width;
    const FontRow* row = table;
    // Walks the table until the total exceeds a row's bound or the -1 sentinel is reached.
    while (row->above >= 0 && !(total > row->above))
        ++row;
    layout.font = QLatin1String(row->font);
    layout.baseSize = row->size;
    layout.boldHeaders = row->bold;
    layout.headerCpi = row->cpi;
    layout.lineUnit = row->lineUnit;
    // Half an inch of page width is left unused: an 11-inch page and 1050 pixels give 10.5 / 1050
    // = 0.01 inch per pixel. No columns give a scale of 0.
    layout.scale = total > 0 ? (pageWidth - 0.5) / total : 0;
    // The spreadsheet passes a page width of 0, so its scale comes only from here.
    if (fixedScale > 0) {
        layout.scale = fixedScale;
        layout.headerCpi = fixedCpi;
    }
    // For the default 60 pixels this gives (60 - 6) / 13 = 4 lines, and never fewer than 1.
    layout.headerLines = std::max(1, (headerHeight - 6) / 13);
    int used = 1;
    for (ReportColumn& c : layout.columns) {
        c.width *= layout.scale;
        c.header =
            ReportLayout::breakHeader(c.header.value(0), c.width, layout.headerCpi, layout.headerLines);
        // Scans from the top down for the highest non-empty line, so used ends as the most lines
        // any caption needs.
        for (int d = static_cast<int>(c.header.size()) - 1; d >= 0; --d) {
            if (!c.header[d].isEmpty()) {
                used = std::max(used, d + 1);
                break;
            }
        }
    }
    layout.headerLines = used;
    // Drops the top lines that no caption reached, leaving every header exactly used lines long.
    for (ReportColumn& c : layout.columns) {
        while (c.header.size() > used)
            c.header.removeLast();
    }
    // -1 when no label column was found; otherwise the label column's start in inches.
    layout.labelOffset = labelPixels < 0 ? -1 : labelPixels * layout.scale;
}

} // namespace

ValueClass valueClassOf(const Dataset& quotes, int field)
{
    // A negative index means the field is not in the dataset.
    if (field < 0)
        return ValueClass::Other;
    switch (quotes.fieldKind(field)) {
    case FieldKind::Integer:
        return ValueClass::Integer;
    case FieldKind::Real:
        return ValueClass::Fractional;
    case FieldKind::Text:
        return ValueClass::Text;
    case FieldKind::DateTime:
        return ValueClass::Date;
    case FieldKind::Boolean:
        return ValueClass::Boolean;
    // Variant fields fall through to Other.
    case FieldKind::Variant:
        break;
    }
    return ValueClass::Other;
}

QStringList ReportLayout::breakHeader(const QString& caption, double widthInches, double cpi, int lines)
{
    QStringList out(std::max(1, lines));
    out[0] = caption;
    const double fits = widthInches * cpi;
    // Stops at a line that fits, or at the top line, which keeps whatever is left however long.
    for (int d = 0; d + 1 < out.size() && out[d].size() > fits; ++d) {
        const QString text = out[d];
        // Clamped so the forward scan starts inside the text.
        const int start = std::min<int>(static_cast<int>(std::lround(fits)), text.size() - 1);
        int at = -1;
        for (int i = start; i < text.size() && at < 0; ++i) {
            if (text[i] == QLatin1Char(' '))
                at = i;
        }
        // When no space lies at or after the target, the nearest space before it is used.
        for (int i = start - 1; i >= 0 && at < 0; --i) {
            if (text[i] == QLatin1Char(' '))
                at = i;
        }
        // A single word cannot be broken, so it stays over-long on its line.
        if (at < 0)
            break;
        out[d + 1] = text.left(at).trimmed();
        out[d] = text.mid(at + 1).trimmed();
    }
    return out;
}

ReportLayout ReportLayout::forSpreadsheet(const ReportGridLayout& grid, const Dataset& quotes,
                                          bool includeNotes)
{
    // Gathered with columnsOnly so the widths stay in pixels and finish runs once, below, with the
    // sheet's fixed scale.
    ReportLayout layout = forQuoteReport(grid, quotes, 0, true);
    if (includeNotes) {
        ReportColumn c;
        c.field = QStringLiteral("QNotes");
        c.fieldIndex = quotes.fieldIndex(c.field);
        c.type = valueClassOf(quotes, c.fieldIndex);
        c.header = QStringList{QStringLiteral("Notes")};
        // 120 pixels, which the sheet scale turns into 26.4 characters.
        c.width = 120;
        layout.columns.push_back(c);
    }
    finish(layout, kQuoteFonts, grid.columnHeaderHeight, 0, layout.labelPixels, quotes, kSpreadsheetScale,
           kSpreadsheetCpi);
    for (ReportColumn& c : layout.columns) {
        c.justify = justifyOf(c);
        c.shown = true; // a spreadsheet holds every column: its formulas read the money columns
    }
    return layout;
}

ReportLayout ReportLayout::forQuoteReport(const ReportGridLayout& grid, const Dataset& quotes,
                                          double pageWidth, bool columnsOnly)
{
    ReportLayout layout;
    int running = 0;
    int labelPixels = -1;
    for (const ReportGridColumn& g : grid.columns) {
        ReportColumn c;
        c.field = g.fieldName;
        c.fieldIndex = quotes.fieldIndex(g.fieldName);
        c.type = valueClassOf(quotes, c.fieldIndex);
        // The win status is never skipped and keeps a fixed 66 pixels.
        if (g.fieldName == QLatin1String("QWinStatus")) {
            c.header = QStringList{QStringLiteral("Win")};
            c.width = 66;
        } else {
            if (kQuoteSkipped.contains(g.fieldName) || g.caption.contains(QLatin1String("Time")))
                continue;
            c.header = QStringList{g.caption};
            // The first kept column loses 32 pixels; skipped columns don't count, since only
            // pushed columns are checked.
            c.width = g.minWidth - (layout.columns.empty() ? 32 : 0);
            // Dates get 40 pixels whatever the grid's minimum is.
            if (c.type == ValueClass::Date)
                c.width = 40;
            if (g.fieldName == QLatin1String("CustPhone"))
                c.width = std::max(c.width, 68.0);
            if (g.fieldName == QLatin1String("WinDifDollar"))
                c.width = std::max(c.width, 64.0);
        }
        // The pixel sum of all columns gathered before the first label column, printed or not:
        // columns of 66 and 40 ahead of "Project Name" give 106.
        if (labelPixels < 0 && isLabelColumn(c.field))
            labelPixels = running;
        // Money and other fractional columns are summed for the margins but not printed.
        c.shown = kAlwaysShown.contains(c.field) || c.type != ValueClass::Fractional;
        running += static_cast<int>(c.width);
        layout.columns.push_back(c);
    }
    if (columnsOnly) {
        layout.labelPixels = labelPixels;
        return layout;
    }
    finish(layout, kQuoteFonts, grid.columnHeaderHeight, pageWidth, labelPixels, quotes);
    for (ReportColumn& c : layout.columns)
        c.justify = justifyOf(c);
    return layout;
}

ReportLayout ReportLayout::forUndetermined(const ReportGridLayout& grid, const Dataset& quotes,
                                           double pageWidth)
{
    ReportLayout layout;
    int running = 0;
    int labelPixels = -1;
    for (const ReportGridColumn& g : grid.columns) {
        // The carriers of footer figures are zero wide in the grid: nothing to print there.
        if (kUndeterminedSkipped.contains(g.fieldName) || g.width <= 0)
            continue;
        ReportColumn c;
        c.field = g.fieldName;
        c.fieldIndex = quotes.fieldIndex(g.fieldName);
        c.type = valueClassOf(quotes, c.fieldIndex);
        c.header = QStringList{g.caption};
        c.width = g.width;
        // Non-numeric columns are marked as having no total.
        c.noTotal = !c.numeric();
        if (labelPixels < 0 && isLabelColumn(c.field))
            labelPixels = running;
        // Uses the grid's current width, where the quote report uses the minimum width.
        running += g.width;
        layout.columns.push_back(c);
    }
    finish(layout, kUndeterminedFonts, grid.columnHeaderHeight, pageWidth, labelPixels, quotes);
    for (ReportColumn& c : layout.columns)
        c.justify = justifyOf(c);
    return layout;
}

// Places each shown column right after the previous one, starting at leftMargin; unshown columns
// take no space.
std::vector<ReportTab> ReportLayout::tabs(double leftMargin, bool allColumns) const
{
    std::vector<ReportTab> out;
    double x = leftMargin;
    for (const ReportColumn& c : columns) {
        if (!isShown(c, allColumns))
            continue;
        out.push_back({x, c.width, c.justify});
        x += c.width;
    }
    return out;
}

} // namespace jov
