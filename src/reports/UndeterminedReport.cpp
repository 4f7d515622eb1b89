/*
 * Draws the report of quotes whose win status is still undetermined onto a ReportEngine. The
 * constructor fixes the layout to Arial 11 and shows every grid column. render resets three
 * ReportSums (day, week and report), fits the columns to the printable width and installs header
 * and footer. The engine then drives before, print and after for each row. print adds each row to
 * all three sums. after compares the next row's day and week with the current ones to print and
 * reset day totals and week totals, and after the last row prints the report totals.
 */
#include "reports/UndeterminedReport.h"

#include "base/DayNumber.h"
#include "data/QuotePrimaryDate.h"
#include "db/Dataset.h"
#include "reports/ReportColumnFit.h"
#include "reports/ReportEngine.h"
#include "reports/ReportParts.h"

namespace jov {

using namespace ReportParts;

namespace {
constexpr double kMinNameWidth = 0.8; // inches
}

UndeterminedReport::UndeterminedReport(const Dataset& quotes, const ReportLayout& layout,
                                       const UndeterminedOptions& options)
    : m_quotes(quotes), m_layout(layout), m_options(options)
{
    const QuotePrimaryDate& primary = QuotePrimaryDate::at(options.primaryDate);
    m_dateField = quotes.fieldIndex(QLatin1String(primary.field));
    // m_notesField is tested for a negative index before use, so a dataset without QNotes prints
    // no notes.
    m_notesField = quotes.fieldIndex(QStringLiteral("QNotes"));
    // This report always prints in Arial 11 (smaller only where the columns would not fit the
    // page otherwise), every column of the grid; spacing and header breaks stay as chosen.
    m_layout.font = QStringLiteral("Arial");
    m_layout.baseSize = 11;
    for (ReportColumn& c : m_layout.columns)
        c.shown = true;
}

ReportText::CellRules UndeterminedReport::cellRules()
{
    ReportText::CellRules rules;
    // The status prints as its code, not its name, and the company column gets a leading space.
    // render fits the columns with these same rules, so widths match the printed text.
    rules.statusNames = false;
    rules.blankBeforeCompany = true;
    return rules;
}

void UndeterminedReport::pageHeader(ReportEngine& e)
{
    e.setFont(m_layout.font, 14);
    e.setBold(true);
    titleTabs(e);
    e.printAt(e.leftMargin(), QStringLiteral("Vantrel - Quotes with Undetermined Win status"));
    e.setBold(false);
    e.setFontSize(8);
    e.printAt(e.tabs()[2].position, ReportText::shortDate(m_options.today));
    e.setFontSize(14);
    e.newLine();
    e.setFontSize(8);
    // The start date is today minus daysBack, the same cutoff the undetermined statement applies.
    e.printAt(e.tabs()[1].position, QLatin1String(QuotePrimaryDate::at(m_options.primaryDate).name) +
                                        QStringLiteral(" Quotes From ") +
                                        ReportText::shortDate(m_options.today.addDays(-m_options.daysBack)) +
                                        QStringLiteral(" to present"));
    e.newLine();
    // A page begun after the last row, for example for the report totals, gets no column headers.
    if (m_rowsRemain)
        columnHeaders(e, m_layout, true, true, false);
}

void UndeterminedReport::before(ReportEngine& e, int row)
{
    if (e.beyondBottom(0.15))
        e.newPage();
    // after() compares this day with the next row's day to decide whether day totals print.
    m_currentDay = dayOf(m_quotes, m_dateField, row);
}

void UndeterminedReport::print(ReportEngine& e, int row)
{
    e.setBold(false);
    const ReportText::CellRules rules = cellRules();
    for (size_t i = 0; i < m_layout.columns.size(); ++i)
        e.printTab(ReportColumnFit::fitted(m_layout.columns[i],
                                           ReportText::cell(m_layout, i, m_quotes, row, rules), e));
    const QString notes = m_notesField >= 0 ? m_quotes.text(row, m_notesField).trimmed() : QString();
    e.newLine();
    if (!notes.isEmpty()) {
        e.setFontSize(ReportColumnFit::notesSize(m_layout.baseSize));
        e.printAt(e.leftMargin(), QStringLiteral("* Note:"));
        e.textBox(notes, e.leftMargin() + 0.5, e.pageWidth() - 0.5);
        // When the notes size is six or more points below the base size, the position moves back
        // up one line unit after the box.
        if (ReportColumnFit::notesSize(m_layout.baseSize) <= m_layout.baseSize - 6)
            e.moveY(-m_layout.lineUnit);
        e.setFontSize(m_layout.baseSize);
    } else {
        // A row without notes moves down one more line unit after newLine.
        e.moveY(m_layout.lineUnit);
    }
    // Each row counts in all three levels; after() resets each level when its group ends.
    ReportText::add(m_layout, m_quotes, row, m_day);
    ReportText::add(m_layout, m_quotes, row, m_week);
    ReportText::add(m_layout, m_quotes, row, m_report);
}

void UndeterminedReport::totalsCells(ReportEngine& e, double labelAt, const QString& label,
                                     const ReportSums& sums)
{
    e.printAt(labelAt, label);
    // A label reaching the first figure would print over it: the figures then take the next line.
    const double labelEnd = labelAt + e.textWidth(label);
    const std::vector<ReportTab>& tabs = e.tabs();
    // Only the first column with a non-blank total is tested before the loop breaks. Its left edge
    // follows the tab's justification: a right-justified tab at 3.0, width 1.0, with text 0.4 wide
    // starts at 3.6.
    for (size_t i = 0; i < m_layout.columns.size() && i < tabs.size(); ++i) {
        const QString text = ReportText::total(m_layout, i, sums);
        if (text.trimmed().isEmpty())
            continue;
        const ReportTab& t = tabs[i];
        const double width = e.textWidth(text);
        const double start = t.justify == Justify::Right    ? t.position + t.width - width
                             : t.justify == Justify::Centre ? t.position + (t.width - width) / 2
                                                            : t.position;
        if (start < labelEnd)
            e.newLine();
        break;
    }
    // Every column is printed, blank totals included, so each figure stays in its own tab.
    for (size_t i = 0; i < m_layout.columns.size(); ++i)
        e.printTab(ReportText::total(m_layout, i, sums));
}

void UndeterminedReport::after(ReportEngine& e, int row, bool hasNext)
{
    const double lu = m_layout.lineUnit;
    const double left = e.leftMargin();
    const double label = left + std::max(0.0, m_layout.labelOffset);
    const double right = e.pageWidth() - 0.25;
    // With no next row both next values are 0, and hasNext alone makes every level close.
    const double nextDay = hasNext ? dayOf(m_quotes, m_dateField, row + 1) : 0;
    const double nextWeek = hasNext ? weekOf(nextDay) : 0;
    m_rowsRemain = hasNext;

    // Day totals print when daily is on and either the next row falls on another day or there is
    // none. An empty day is labelled as unassigned.
    if (m_options.daily && (!hasNext || nextDay != m_currentDay)) {
        e.line(left, right, e.y() - 0.5 * lu, 2, PenStyle::Dot);
        e.moveY(lu + 0.05);
        totalsCells(e, label,
                    QString(12, QLatin1Char(' ')) +
                        (isEmptyDay(m_currentDay) ? QStringLiteral("Unassigned Totals")
                                                  : QStringLiteral("Day Totals: ") +
                                                        ReportText::shortDate(days::toDate(m_currentDay))),
                    m_day);
        e.moveY(0.12);
        e.newLine();
    }
    // The day sums reset at each day change even when daily totals are off, so a later day never
    // carries them over.
    if (!hasNext || nextDay != m_currentDay)
        m_day.reset(m_layout.columns.size());

    if (!hasNext || nextWeek != m_currentWeek) {
        // An empty week prints no week line, but its sums still reset below.
        if (m_options.weekly && !isEmptyDay(m_currentWeek)) {
            if (e.beyondBottom(0.25))
                e.newPage();
            e.line(left, right, e.y() - 0.5 * lu, 2, PenStyle::DashDot);
            e.moveY(lu + 0.05);
            totalsCells(e, label,
                        QString(16, QLatin1Char(' ')) + QStringLiteral("Totals for Week ending: ") +
                            ReportText::monthDay(days::toDate(m_currentWeek)),
                        m_week);
            e.newLine();
        }
        m_week.reset(m_layout.columns.size());
    }

    // After the last row, the report totals and the closing line print, and the method returns
    // without advancing m_currentWeek.
    if (!hasNext) {
        if (status)
            status(QStringLiteral("Totals"));
        e.line(left, right, e.y() - 0.03, 1, PenStyle::Solid);
        e.moveY(0.06);
        totalsCells(e, label, QString(24, QLatin1Char(' ')) + QStringLiteral("Totals for report: "),
                    m_report);
        e.newLine();
        m_report.reset(m_layout.columns.size());
        e.printCentred(QStringLiteral("End of printout"));
        e.newLine();
        if (status)
            status(QStringLiteral("Completed"));
        return;
    }
    // The week moves on only here; m_currentDay is set again in before() for the next row.
    m_currentWeek = nextWeek;
}

void UndeterminedReport::render(ReportEngine& e)
{
    const size_t n = m_layout.columns.size();
    m_day.reset(n);
    m_week.reset(n);
    m_report.reset(n);
    const int rows = m_quotes.recordCount();
    m_rowsRemain = rows > 0;
    // The first week comes from row 0, since after() compares each next row's week with this one.
    // An empty dataset uses the empty date.
    m_currentWeek = rows > 0 ? weekOf(dayOf(m_quotes, m_dateField, 0)) : days::kEmptyDate;
    // The report is read for its projects and customers: their columns keep room for a name,
    // and the font gives way sooner.
    ReportColumnFit::apply(m_layout, m_quotes, e, e.pageWidth() - e.leftMargin() - e.page().right,
                           cellRules(), kMinNameWidth);
    // The header and footer are installed before run starts. Both capture this, so the report must
    // outlive the engine's run.
    e.setPageHeader([this](ReportEngine& r) { pageHeader(r); });
    e.setPageFooter([this](ReportEngine& r) { footer(r, m_layout, m_options.version); });
    e.setFont(m_layout.font, m_layout.baseSize);
    e.setBold(false);
    e.clearTabs();
    // Tabs are taken from the layout after apply has fitted it, so they follow the fitted widths.
    for (const ReportTab& t : m_layout.tabs(e.leftMargin(), true))
        e.addTab(t);
    e.run(
        rows, [&](int row) { before(e, row); }, [&](int row) { print(e, row); },
        [&](int row, bool hasNext) { after(e, row, hasNext); });
    e.end();
}

} // namespace jov
