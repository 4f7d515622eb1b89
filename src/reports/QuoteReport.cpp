/*
 * Lays a quote report out on a ReportEngine. render() resets the day, week and report sums, fits
 * the columns to the page, installs the header and footer, and has the engine call before(),
 * print() and after() for each row in turn. before() starts a day group with a heading when the
 * row's day differs from the current one. print() writes the row's cells and optional notes and
 * adds the row to all three sums. after() looks at the next row to close the day group, the week
 * group and, on the last row, the report with their totals.
 */
#include "reports/QuoteReport.h"

#include "base/DayNumber.h"
#include "data/QuotePrimaryDate.h"
#include "db/Dataset.h"
#include "reports/ReportColumnFit.h"
#include "reports/ReportEngine.h"
#include "reports/ReportParts.h"

#include <QLocale>

namespace jov {

using namespace ReportParts;

QuoteReport::QuoteReport(const Dataset& quotes, const ReportLayout& layout, const QuoteReportOptions& options)
    : m_quotes(quotes), m_layout(layout), m_options(options)
{
    // Field indices are looked up once; print() checks the notes index against 0 before reading
    // it.
    const QuotePrimaryDate& primary = QuotePrimaryDate::at(options.primaryDate);
    m_dateField = quotes.fieldIndex(QLatin1String(primary.field));
    m_notesField = quotes.fieldIndex(QStringLiteral("QNotes"));
}

QString QuoteReport::subtitle() const
{
    return QLatin1String(QuotePrimaryDate::at(m_options.primaryDate).name) +
           QStringLiteral(" Quotes From: ") + ReportText::shortDate(days::toDate(m_options.fromDay)) +
           QStringLiteral(" To ") + ReportText::shortDate(days::toDate(m_options.toDay));
}

void QuoteReport::pageHeader(ReportEngine& e)
{
    e.setFont(m_layout.font, 14);
    e.setBold(true);
    titleTabs(e);
    e.printTab(QStringLiteral("Vantrel"));
    e.printTab(QStringLiteral("Corvanth Fire"));
    e.setBold(false);
    const QString sub = subtitle();
    // A subtitle longer than 77 characters is set one point smaller.
    e.setFontSize(sub.size() > 77 ? 7 : 8);
    e.printTab(sub);
    e.setFontSize(8);
    e.printTab(ReportText::shortDate(m_options.today));
    e.setFontSize(14);
    e.newLine();
    // m_rowsRemain is cleared by after() on the last row, so headers from then on carry no column
    // headings.
    if (!m_rowsRemain)
        return;
    e.moveY(-0.05);
    columnHeaders(e, m_layout, false, false, true);
}

void QuoteReport::pageFooter(ReportEngine& e)
{
    footer(e, m_layout, QStringLiteral("JOV ") + m_options.version);
}

double QuoteReport::dayOf(int row) const
{
    return ReportParts::dayOf(m_quotes, m_dateField, row);
}

double QuoteReport::weekOf(double day) const
{
    return ReportParts::weekOf(day);
}

void QuoteReport::before(ReportEngine& e, int row)
{
    const double day = dayOf(row);
    // Rows of the current day get no heading; a new day's heading first moves to a new page when
    // it and a little room below would pass the bottom.
    if (day == m_currentDay)
        return;
    if (e.beyondBottom(0.1 + 0.05))
        e.newPage();
    e.setBold(true);
    QString heading;
    // Rows without a date share one Unassigned group named after the chosen date.
    if (isEmptyDay(day)) {
        heading = QStringLiteral("   Unassigned ") +
                  QLatin1String(QuotePrimaryDate::at(m_options.primaryDate).name) + QStringLiteral(" date");
    } else {
        const QDate date = days::toDate(day);
        heading = QStringLiteral("   ") + QLocale::c().dayName(date.dayOfWeek(), QLocale::LongFormat) +
                  QLatin1Char(' ') + ReportText::monthDay(date);
    }
    e.printAt(e.leftMargin(), heading);
    e.newLine();
    e.setBold(false);
    m_currentDay = day;
}

void QuoteReport::print(ReportEngine& e, int row)
{
    // rowText gets each row's Project Name, or an empty string when the dataset has no such field.
    if (rowText) {
        const int f = m_quotes.fieldIndex(QStringLiteral("Project Name"));
        rowText(f < 0 ? QString() : m_quotes.text(row, f));
    }
    if (e.beyondBottom(0.15))
        e.newPage();
    e.setBold(false);
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const ReportColumn& c = m_layout.columns[i];
        if (!c.shown)
            continue;
        // Each shown column's cell is fitted to its column by ReportColumnFit before it goes to
        // the next tab.
        e.printTab(ReportColumnFit::fitted(c, ReportText::cell(m_layout, i, m_quotes, row), e));
    }
    const QString notes =
        m_options.includeNotes && m_notesField >= 0 ? m_quotes.text(row, m_notesField).trimmed() : QString();
    // Remembered so after() adds a line of space before the day totals.
    m_rowHadNotes = !notes.isEmpty();
    if (m_rowHadNotes) {
        e.setFontSize(ReportColumnFit::notesSize(m_layout.baseSize));
        e.newLine();
        e.printAt(e.leftMargin(), QStringLiteral("* Note:"));
        e.textBox(notes, e.leftMargin() + 0.5, e.pageWidth() - 0.5);
        // Notes raised to the readable size take the line they need below them.
        if (ReportColumnFit::notesSize(m_layout.baseSize) <= m_layout.baseSize - 6)
            e.moveY(-m_layout.lineUnit);
        e.setFontSize(m_layout.baseSize);
    } else {
        // Rows without notes end with 0.4 of a line of extra space.
        e.newLine();
        e.moveY(0.4 * m_layout.lineUnit);
    }
    // Every row counts toward the day, week and report sums, which after() prints and resets at
    // their boundaries.
    ReportText::add(m_layout, m_quotes, row, m_day);
    ReportText::add(m_layout, m_quotes, row, m_week);
    ReportText::add(m_layout, m_quotes, row, m_report);
}

void QuoteReport::totalsCells(ReportEngine& e, const ReportSums& sums)
{
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        if (m_layout.columns[i].shown)
            e.printTab(ReportText::total(m_layout, i, sums));
    }
}

void QuoteReport::after(ReportEngine& e, int row, bool hasNext)
{
    const double lu = m_layout.lineUnit;
    const double left = e.leftMargin();
    const double label = left + std::max(0.0, m_layout.labelOffset);
    const double right = e.pageWidth() - 0.25;
    // The next row's day and week decide which groups close; on the last row both stay 0 and every
    // group closes.
    const double nextDay = hasNext ? dayOf(row + 1) : 0;
    const double nextWeek = hasNext ? weekOf(nextDay) : 0;
    m_rowsRemain = hasNext;

    // E.g. rows dated Monday, Monday, Tuesday close the Monday group after the second row, under a
    // dotted rule.
    if (!hasNext || nextDay != m_currentDay) {
        if (m_rowHadNotes)
            e.moveY(lu);
        e.line(left, right, e.y() - 0.15 * lu, 2, PenStyle::Dot);
        e.moveY(1.5 * lu);
        e.setBold(m_layout.boldHeaders);
        e.printAt(label, QString(12, QLatin1Char(' ')) + (isEmptyDay(m_currentDay)
                                                              ? QStringLiteral("Unassigned Totals")
                                                              : QStringLiteral("Day Totals")));
        totalsCells(e, m_day);
        e.setBold(false);
        e.moveY(1.5 * lu);
        e.newLine();
        m_day.reset(m_layout.columns.size());
    }

    if (!hasNext || nextWeek != m_currentWeek) {
        // Week totals print only when weeks are paged or grouped and the week is assigned; the
        // week sums reset either way.
        if ((m_options.weekPaged || m_options.groupByWeek) && !isEmptyDay(m_currentWeek)) {
            if (e.beyondBottom(0.2 + 0.05))
                e.newPage();
            e.line(left, right, e.y() - 0.5 * lu, 2, PenStyle::DashDot);
            e.moveY(lu);
            if (m_week.wonCount > 0)
                e.printAt(left, QStringLiteral("    Week: Won:") +
                                    ReportText::wonPercent(m_week.wonAvg, m_week.wonCount));
            e.printAt(label, QString(16, QLatin1Char(' ')) + QStringLiteral("Totals for Week ending: ") +
                                 ReportText::monthDay(days::toDate(m_currentWeek)));
            totalsCells(e, m_week);
            e.moveY(1.5 * lu);
            e.newLine();
        }
        m_week.reset(m_layout.columns.size());
        // The page break for a new week waits until the end of after(), so it never follows the
        // last row.
        m_newPagePending = m_options.weekPaged;
    }

    if (!hasNext) {
        if (status)
            status(QStringLiteral("Totals"));
        // Report totals, with the won share when any row had one, then a closing solid rule.
        QString text = QString(24, QLatin1Char(' ')) + QStringLiteral("Totals for report: ");
        if (m_report.wonCount > 0)
            text += QStringLiteral("Won:") + ReportText::wonPercent(m_report.wonAvg, m_report.wonCount);
        e.printAt(label, text);
        totalsCells(e, m_report);
        e.newLine();
        e.line(left, right, e.y() - 0.06, 1, PenStyle::Solid);
        e.moveY(0.06);
        m_report.reset(m_layout.columns.size());
        if (status)
            status(QStringLiteral("Completed"));
        return;
    }
    // m_currentDay is not moved here: before() sees the next row's new day itself and prints its
    // heading.
    m_currentWeek = nextWeek;
    if (m_newPagePending) {
        m_newPagePending = false;
        e.newPage();
    }
}

void QuoteReport::render(ReportEngine& e)
{
    const size_t n = m_layout.columns.size();
    m_day.reset(n);
    m_week.reset(n);
    m_report.reset(n);
    m_newPagePending = false;
    m_rowHadNotes = false;
    const int rows = m_quotes.recordCount();
    m_rowsRemain = rows > 0;
    // A day ten years before today, so a first row of any nearer day starts a group with a
    // heading.
    m_currentDay = days::fromDate(m_options.today) - 3650;
    // The first row's week is current from the start, so it is not counted as a week change; with
    // no rows it is the empty date.
    m_currentWeek = rows > 0 ? weekOf(dayOf(0)) : days::kEmptyDate;
    // Columns are fitted to the width between the left margin and the page's right margin.
    ReportColumnFit::apply(m_layout, m_quotes, e, e.pageWidth() - e.leftMargin() - e.page().right);
    // The header changes only when the last row has been printed (no column headings then).
    e.setPageHeader([this](ReportEngine& r) { pageHeader(r); }, [this] { return m_rowsRemain ? 1LL : 0LL; });
    e.setPageFooter([this](ReportEngine& r) { pageFooter(r); });
    e.setFont(m_layout.font, m_layout.baseSize);
    e.setBold(false);
    e.clearTabs();
    for (const ReportTab& t : m_layout.tabs(e.leftMargin()))
        e.addTab(t);
    // The engine is ended only after every row has passed through before(), print() and after().
    e.run(
        rows, [&](int row) { before(e, row); }, [&](int row) { print(e, row); },
        [&](int row, bool hasNext) { after(e, row, hasNext); });
    e.end();
}

} // namespace jov
