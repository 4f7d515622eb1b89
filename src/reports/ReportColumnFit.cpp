/*
 * Widens the figure columns of a laid-out report to what their cells and totals measure, and takes
 * that room back from the text columns. If the row is still wider than the span, it shrinks every
 * column and the font together. apply measures through the engine in the layout's own font; it
 * saves the engine's font, size and weight first and restores them at the end. cutsText decides
 * which columns cut their texts, and fitted does the cutting when a cell is printed.
 */
#include "reports/ReportColumnFit.h"

#include "db/Dataset.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace jov::ReportColumnFit {

namespace {

// The smallest width a cut text column is taken down to.
// The smallest font the rows shrink to.
constexpr double kMinSize = 4;

// Joins the header's non-empty lines with blanks, last stored line first, so that breakHeader can
// break the text again at a new width.
QString joinedHeader(const ReportColumn& c)
{
    QStringList parts;
    for (qsizetype d = c.header.size() - 1; d >= 0; --d) {
        if (!c.header[d].isEmpty())
            parts << c.header[d];
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// For example, 9 points gives max(6, 3) = 6, and 14 points gives 8.
double notesSize(double baseSize)
{
    return std::max(kMinNotesSize, baseSize - 6);
}

// Only Text and Other columns cut. The QWinStatus field and any field whose name contains Percent
// are excluded, so apply measures them like figures.
bool cutsText(const ReportColumn& c)
{
    return (c.type == ValueClass::Text || c.type == ValueClass::Other) &&
           c.field != QLatin1String("QWinStatus") && !c.field.contains(QLatin1String("Percent"));
}

QString fitted(const ReportColumn& column, QString text, ReportEngine& e)
{
    if (!cutsText(column))
        return text;
    static const QString blank = QStringLiteral(" ");
    // Keeps only the leading characters that fit in the column width less one blank's room; a text
    // that already fits stays whole.
    text.truncate(e.fittingLength(text, column.width - e.textWidth(blank)));
    return text;
}

void apply(ReportLayout& layout, const Dataset& quotes, ReportEngine& e, double span,
           const ReportText::CellRules& rules, double minTextWidth)
{
    const size_t n = layout.columns.size();
    // Returns before the engine's font is touched, so there is nothing to restore.
    if (n == 0 || span <= 0)
        return;
    const QString family = e.fontFamily();
    const double size = e.fontSize();
    const bool bold = e.bold();

    // The report's totals: the widest a total of any level gets, all but negative partial sums.
    ReportSums sums;
    // All rows are added before any total is measured, so each total below is taken from the
    // complete sums.
    sums.reset(n);
    const int rows = quotes.recordCount();
    for (int row = 0; row < rows; ++row)
        ReportText::add(layout, quotes, row, sums);

    // Cells and totals are measured in the layout's font at its base size, not in the engine's
    // current font. Hidden columns and text columns keep a need of 0.
    e.setFont(layout.font, layout.baseSize);
    std::vector<double> need(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const ReportColumn& c = layout.columns[i];
        if (!c.shown || cutsText(c))
            continue;
        // Figures of the same length are about as wide: only the longest are measured.
        qsizetype longest = 0;
        e.setBold(false);
        for (int row = 0; row < rows; ++row) {
            const QString text = ReportText::cell(layout, i, quotes, row, rules);
            // A text more than one character shorter than the longest so far is skipped. With
            // longest at 7, a 6-character cell is still measured and a 5-character one is not.
            if (text.size() + 1 < longest)
                continue;
            longest = std::max(longest, text.size());
            need[i] = std::max(need[i], e.textWidth(text));
        }
        e.setBold(layout.boldHeaders);
        // The total is measured bold when layout.boldHeaders is set, and in regular weight
        // otherwise.
        need[i] = std::max(need[i], e.textWidth(ReportText::total(layout, i, sums)));
        e.setBold(false);
        // A measured column gets one digit's width of extra room; a column with nothing measured
        // stays at 0.
        if (need[i] > 0)
            need[i] += e.textWidth(QStringLiteral("0"));
    }

    std::vector<double> before(n);
    for (size_t i = 0; i < n; ++i)
        before[i] = layout.columns[i].width;
    double total = 0;
    double spare = 0; // what the text columns can give
    for (size_t i = 0; i < n; ++i) {
        ReportColumn& c = layout.columns[i];
        if (!c.shown)
            continue;
        // Widths only grow here, never shrink. The widths saved in before let the last loop find
        // the columns that changed.
        c.width = std::max(c.width, need[i]);
        total += c.width;
        if (cutsText(c))
            spare += std::max(0.0, c.width - minTextWidth);
    }
    if (total > span && spare > 0) {
        // Each text column gives the same share of its width above minTextWidth. With total 10,
        // span 8 and spare 3, give is 2/3, so a 1.3-inch column with the default 0.3 drops to
        // about 0.63. When spare is below the excess, give is 1 and each text column goes down to
        // minTextWidth.
        const double give = std::min(total - span, spare) / spare;
        for (ReportColumn& c : layout.columns) {
            if (c.shown && cutsText(c) && c.width > minTextWidth) {
                const double cut = (c.width - minTextWidth) * give;
                c.width -= cut;
                total -= cut;
            }
        }
    }
    if (total > span) {
        // Text widths follow the point size: the columns and the font shrink by one factor.
        const double factor = span / total;
        for (ReportColumn& c : layout.columns)
            c.width *= factor;
        // The size is rounded down to a tenth of a point and never goes below kMinSize. For
        // example, 9 points at a factor of 0.93 gives 8.37, which becomes 8.3.
        layout.baseSize = std::max(kMinSize, std::floor(layout.baseSize * factor * 10) / 10);
        layout.labelOffset *= factor;
    }
    for (size_t i = 0; i < n; ++i) {
        ReportColumn& c = layout.columns[i];
        // Only columns whose width changed have their header broken again, at the new width with
        // the layout's header cpi and line count.
        if (c.shown && c.width != before[i])
            c.header =
                ReportLayout::breakHeader(joinedHeader(c), c.width, layout.headerCpi, layout.headerLines);
    }
    // Restores the font the caller had, since the measuring above changed family, size and weight.
    e.setFont(family, size);
    e.setBold(bold);
}

} // namespace jov::ReportColumnFit
