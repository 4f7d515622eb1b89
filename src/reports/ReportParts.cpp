/*
 * Shared drawing steps of the quote reports on a ReportEngine: title tab stops, the column header
 * block with its rule, the page footer, and day and week values for date columns. Each drawing
 * step clears the engine's tabs and sets its own font, so callers must set both again afterwards.
 */
#include "reports/ReportParts.h"

#include "base/DayNumber.h"
#include "db/Dataset.h"
#include "reports/ReportColumnFit.h"
#include "reports/ReportEngine.h"

#include <QDate>

namespace jov::ReportParts {

void titleTabs(ReportEngine& e)
{
    const double left = e.leftMargin();
    e.clearTabs();
    e.addTab(left, 2.4, Justify::Left);
    e.addTab(left + 2.4, 3.85, Justify::Left);
    // The four widths add up to the page width: 2.4 + 3.85 + (W - 7.25) + 1 = W.
    e.addTab(left + 2.4 + 3.85, e.pageWidth() - 7.25, Justify::Left);
    e.addTab(left + 2.4 + 3.85 + e.pageWidth() - 7.25, 1, Justify::Left);
}

void columnHeaders(ReportEngine& e, const ReportLayout& layout, bool allColumns, bool skipEmptyTop,
                   bool winOverDifference)
{
    e.setFont(layout.font, layout.baseSize - 4);
    e.setBold(layout.boldHeaders);
    e.clearTabs();
    std::vector<ReportTab> tabs = layout.tabs(e.leftMargin(), allColumns);
    // The first column's header is always left-aligned, whatever its data alignment.
    if (!tabs.empty())
        tabs.front().justify = Justify::Left;
    for (const ReportTab& t : tabs)
        e.addTab(t);
    // Lines are printed from the highest index down; with skipEmptyTop, all-empty lines above the
    // first non-empty one take no room.
    bool started = !skipEmptyTop;
    for (int d = layout.headerLines - 1; d >= 0; --d) {
        QStringList texts;
        bool any = false;
        Justify previous = Justify::Left;
        for (const ReportColumn& c : layout.columns) {
            if (!layout.isShown(c, allColumns))
                continue;
            QString text = c.header.value(d);
            if (winOverDifference && d == 1 && c.field == QLatin1String("WinDifPercent"))
                text = QStringLiteral("Win");
            // A space keeps a left-aligned header from touching a right-aligned one before it.
            if (!text.isEmpty() && c.justify == Justify::Left && previous == Justify::Right)
                text.prepend(QLatin1Char(' '));
            previous = c.justify;
            any = any || !text.isEmpty();
            texts << ReportColumnFit::fitted(c, text, e);
        }
        if (!started && !any)
            continue;
        started = true;
        for (const QString& t : texts)
            e.printTab(t);
        if (d > 0)
            e.newLine();
    }
    // The rule sits 0.04 inch below the last header line, and printing resumes 0.02 inch under it.
    const double rule = e.y() + e.lineHeight() + 0.04;
    e.line(e.leftMargin(), e.pageWidth() - 0.25, rule, 2, PenStyle::Solid);
    e.newLine();
    e.setY(rule + 0.02);
}

void footer(ReportEngine& e, const ReportLayout& layout, const QString& right)
{
    e.setFont(layout.font, 6);
    e.setBold(false);
    // 0.15 inch below the bottom margin.
    e.setY(e.pageHeight() - e.bottomMargin() + 0.15);
    e.clearTabs();
    e.addTab(e.leftMargin(), 6.5, Justify::Left);
    e.printTab(QStringLiteral("Page %1").arg(e.pageNumber()));
    // Right-aligned so the text ends 6.5 inches from the left margin.
    e.printAt(e.leftMargin() + 6.5 - e.textWidth(right), right);
}

double dayOf(const Dataset& quotes, int field, int row)
{
    if (field < 0 || quotes.isNull(row, field))
        return days::kEmptyDate;
    return days::wholeDay(quotes.dayNumber(row, field));
}

bool isEmptyDay(double day)
{
    return day == days::kEmptyDate;
}

double weekOf(double day)
{
    if (isEmptyDay(day))
        return days::kEmptyDate;
    const int dow = days::toDate(day).dayOfWeek(); // Monday 1 ... Sunday 7
    // Example: a Wednesday (dow 3) adds 4 days; a Sunday (dow 7) adds 0 and stays on its own day.
    return day + (7 - dow) % 7;
}

} // namespace jov::ReportParts
