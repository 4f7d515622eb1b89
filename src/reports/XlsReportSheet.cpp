/*
 * Writes one sheet of the quote spreadsheet from an open Dataset and a ReportLayout: title rows,
 * the column headers, one row per quote, optional weekly subtotal rows and a totals row of
 * formulas. write drives the whole sheet. Its first step, writeHeader, sets the column positions,
 * the summed columns, the per-column plans and the style cache that writeRow, writeWeekRow and
 * writeTotals then rely on. m_row is the 0-based row being written, while m_firstDataRow,
 * m_weekFirstRow and m_lastDataRow hold the 1-based row numbers that formulas use. Week rows
 * record their SUM ranges in m_grandTotal, which the totals row joins in place of a single sum
 * over the data.
 */
#include "reports/XlsReportSheet.h"

#include "base/DayNumber.h"
#include "data/QuotePrimaryDate.h"
#include "db/Dataset.h"
#include "reports/ReportParts.h"
#include "xls/CellAddress.h"
#include "xls/CellStyles.h"
#include "xls/Sheet.h"
#include "xls/XlsRowColours.h"

#include <cmath>

namespace jov {

namespace {

using xls::HorizontalAlignment;

// The number formats of the report by their index.
QString format(int index)
{
    // The number formats come from CellStyles by index, and the constants below name the indexes
    // this sheet uses.
    return xls::CellStyles::quoteFormat(index);
}

constexpr int kWhole = 0;       // "###0"
constexpr int kMoney = 3;       // "#,##0.00"
constexpr int kPercent = 5;     // "0.0%"
constexpr int kMonthDay = 9;    // "m/d"
constexpr int kDateTime = 11;   // "m/d h:mm AM/PM"
// Used in writeWidths as the least width of date columns that show times.
constexpr int kNotesWidth = 14; // least width of a date-time column showing times

} // namespace

XlsReportSheet::XlsReportSheet(xls::Sheet& sheet, const Dataset& quotes, const ReportLayout& layout,
                               const XlsReportOptions& options)
    : m_sheet(sheet), m_quotes(quotes), m_layout(layout), m_options(options)
{
    // fieldIndex gives -1 when the dataset lacks the field. The date field depends on which
    // primary date the options choose.
    m_dateField = quotes.fieldIndex(QLatin1String(QuotePrimaryDate::at(options.primaryDate).field));
    m_statusField = quotes.fieldIndex(QStringLiteral("QWinStatus"));
    // With weekly subtotals, column 0 holds the week captions and the layout's columns start at
    // column 1.
    m_firstColumn = options.weeklySubtotals ? 1 : 0;
    m_weekSums.reset(layout.columns.size());
    m_sheetSums.reset(layout.columns.size());
}

QString XlsReportSheet::subtitle() const
{
    return QLatin1String(QuotePrimaryDate::at(m_options.primaryDate).name) + QStringLiteral(" dates: ") +
           ReportText::shortDate(days::toDate(m_options.fromDay)) + QStringLiteral(" to ") +
           ReportText::shortDate(days::toDate(m_options.toDay));
}

// Gives an empty cell when sell is zero, else (sell − cost) / sell. Sell 200 and cost 150 give
// 0.25, shown as 25.0% in the kPercent format.
QString XlsReportSheet::marginFormula(const QString& sell, const QString& cost)
{
    return QStringLiteral("=IF(") + sell + QStringLiteral("=0,\"\",((") + sell + QLatin1Char('-') + cost +
           QStringLiteral(")/") + sell + QStringLiteral("))");
}

// Adds both sells and both costs before dividing. Fab 100/80 and loose 100/60 give (200 − 140) /
// 200 = 0.3.
QString XlsReportSheet::overallMarginFormula(const QString& fabSell, const QString& looseSell,
                                             const QString& fabCost, const QString& looseCost)
{
    const QString sell = fabSell + QLatin1Char('+') + looseSell;
    const QString cost = fabCost + QLatin1Char('+') + looseCost;
    return QStringLiteral("=IF(") + sell + QStringLiteral("=0,\"\",((") + sell + QStringLiteral(")-(") +
           cost + QStringLiteral("))/(") + sell + QStringLiteral("))");
}

void XlsReportSheet::bold(int row, int column)
{
    m_sheet.setBold(row, column);
}

QString XlsReportSheet::bottomHeader(size_t column) const
{
    return m_layout.columns[column].header.value(0);
}

// The result includes the week-caption offset, or is -1 when the layout has no such field.
int XlsReportSheet::sheetColumn(const QString& field) const
{
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        if (m_layout.columns[i].field == field)
            return m_firstColumn + int(i);
    }
    return -1;
}

int XlsReportSheet::write()
{
    writeHeader();
    int rows = 0;
    // Every record of the dataset becomes one row, and the count tells the caller whether the
    // sheet got any quotes.
    for (int r = 0; r < m_quotes.recordCount(); ++r) {
        writeRow(r);
        ++rows;
    }
    // With no rows there is neither a totals row nor a closing week row.
    if (rows > 0)
        writeTotals();
    writeWidths();
    m_sheet.freezeRows(frozenRows());
    return rows;
}

void XlsReportSheet::writeHeader()
{
    const QStringList title{QStringLiteral("Vantrel"), QStringLiteral("Corvanth Fire"), subtitle()};
    for (int c = 0; c < title.size(); ++c) {
        m_sheet.setText(0, c, title[c]);
        bold(0, c);
    }
    m_sheet.setText(1, 0, ReportText::shortDate(m_options.today));

    const int lines = m_layout.headerLines;
    for (int line = lines - 1; line >= 0; --line) {
        const int row = 2 + (lines - 1 - line);
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            const ReportColumn& c = m_layout.columns[i];
            const int column = m_firstColumn + int(i);
            const QString text = c.header.value(line);
            if (text.isEmpty())
                continue;
            m_sheet.setText(row, column, text);
            bold(row, column);
            if (c.field == QLatin1String("QWinStatus") || c.numeric() || c.type == ValueClass::Date)
                m_sheet.setAlignment(row, column, HorizontalAlignment::Center);
        }
    }

    m_statusColumn = sheetColumn(QStringLiteral("QWinStatus"));
    // Without a status column the colour boundary falls back to column 3. Cells from the boundary
    // rightwards take the win colour.
    if (m_statusColumn < 0)
        m_statusColumn = 3;
    m_fabPercent = sheetColumn(QStringLiteral("QFabPercent"));
    m_loosePercent = sheetColumn(QStringLiteral("QLoosePercent"));
    m_overallPercent = sheetColumn(QStringLiteral("QOverallPercent"));
    m_fabCost = sheetColumn(QStringLiteral("QFabCost"));
    m_fabSell = sheetColumn(QStringLiteral("QFabSell"));
    m_looseCost = sheetColumn(QStringLiteral("QLooseCost"));
    m_looseSell = sheetColumn(QStringLiteral("QLooseSell"));
    // A column is summed in week and totals rows only when it is numeric, is not the status, and
    // its bottom header holds no "%", "Bid" or "Differential".
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const ReportColumn& c = m_layout.columns[i];
        const QString bottom = bottomHeader(i);
        if (c.numeric() && c.field != QLatin1String("QWinStatus") && !bottom.contains(QLatin1Char('%')) &&
            !bottom.contains(QLatin1String("Bid")) && !bottom.contains(QLatin1String("Differential")))
            m_summed.push_back(i);
    }
    // Data starts on the row under the headers. m_firstDataRow is the same row as a 1-based
    // number.
    m_row = 2 + lines;
    m_firstDataRow = m_row + 1;
    // What each column's cells need, worked out once rather than for every quote.
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const QString bottom = bottomHeader(i);
        ColumnPlan plan;
        plan.status = m_layout.columns[i].field == QLatin1String("QWinStatus");
        // A date column shows the day alone when its bottom header holds "POJ" or when times are
        // turned off.
        plan.dateOnly = bottom.contains(QLatin1String("POJ")) || !m_options.showTimes;
        plan.percent = bottom.contains(QLatin1Char('%'));
        m_plans.push_back(plan);
    }
    // Each column has kFills cache slots. look uses slot fill + 1, so "no fill" (-1) is slot 0.
    m_looks.assign(m_layout.columns.size() * kFills, Look{});
}

XlsReportSheet::Look& XlsReportSheet::look(size_t column, int fill, quint16 base)
{
    // A slot whose base style differs is reset, with -1 marking styles not yet built, so a cached
    // style is never laid over another base.
    Look& l = m_looks[column * kFills + size_t(fill + 1)];
    if (l.base != base)
        l = Look{base, -1, -1};
    return l;
}

quint16 XlsReportSheet::blankLook(size_t column, int fill, quint16 base)
{
    Look& l = look(column, fill, base);
    // The blank style adds the fill, then centring for boolean and status columns, and is built
    // once per slot.
    if (l.blank < 0) {
        xls::CellStyles& styles = m_sheet.styles();
        quint16 xf = base;
        if (fill >= 0)
            xf = styles.withFill(xf, fill);
        if (m_layout.columns[column].type == ValueClass::Boolean)
            xf = styles.withAlignment(xf, HorizontalAlignment::Center);
        if (m_plans[column].status)
            xf = styles.withAlignment(xf, HorizontalAlignment::Center);
        l.blank = xf;
    }
    return quint16(l.blank);
}

quint16 XlsReportSheet::writtenLook(size_t column, int fill, quint16 base)
{
    // A value's style builds on the blank one, so filled or centred cells keep that look. Dates
    // get m/d or date-time centred, integers a whole-number format set right, and other numbers
    // percent or money.
    const quint16 blank = blankLook(column, fill, base);
    Look& l = look(column, fill, base);
    if (l.written < 0) {
        xls::CellStyles& styles = m_sheet.styles();
        const ReportColumn& c = m_layout.columns[column];
        const ColumnPlan& plan = m_plans[column];
        quint16 xf = blank;
        if (c.type == ValueClass::Date) {
            xf = styles.withFormat(xf, format(plan.dateOnly ? kMonthDay : kDateTime));
            xf = styles.withAlignment(xf, HorizontalAlignment::Center);
        } else if (c.type == ValueClass::Integer) {
            xf = styles.withFormat(xf, format(kWhole));
            xf = styles.withAlignment(xf, HorizontalAlignment::Right);
        } else {
            xf = styles.withFormat(xf, format(plan.percent ? kPercent : kMoney));
        }
        l.written = xf;
    }
    return quint16(l.written);
}

void XlsReportSheet::writeRow(int r)
{
    // A caption row opens for the first row and whenever the week differs from the previous row's,
    // writing the previous week's subtotal first. A week that comes back later opens a new group.
    if (m_options.weeklySubtotals) {
        const double week = ReportParts::weekOf(ReportParts::dayOf(m_quotes, m_dateField, r));
        if (!m_weekOpen || week != m_currentWeek) {
            if (m_weekOpen)
                writeWeekRow();
            m_weekOpen = true;
            m_currentWeek = week;
            const QuotePrimaryDate& primary = QuotePrimaryDate::at(m_options.primaryDate);
            // A quote without a date goes under the unassigned-week caption.
            m_sheet.setText(m_row, 0,
                            ReportParts::isEmptyDay(week)
                                ? QLatin1String(primary.unassignedWeek)
                                : QLatin1String(primary.name) + QStringLiteral(" week: ") +
                                      ReportText::shortDate(days::toDate(week)));
            ++m_row;
            // The first data row of this week as a 1-based number, for the week's SUM range.
            m_weekFirstRow = m_row + 1;
        }
    }
    if (status && m_quotes.fieldIndex(QStringLiteral("JobNumber")) >= 0)
        status(QStringLiteral("Job#: ") + m_quotes.text(r, m_quotes.fieldIndex(QStringLiteral("JobNumber"))));

    int fill = -1;
    // slotOf maps the win status to a colour slot. A negative slot, or a missing status field
    // (read as code 0 here), leaves the row without a fill.
    if (m_options.winColours) {
        const qint64 code = m_statusField >= 0 ? m_quotes.integer(r, m_statusField) : 0;
        const int slot = XlsRowColours::slotOf(code);
        if (slot >= 0)
            fill = XlsRowColours::paletteIndex(m_options.colours[size_t(slot)]);
    }
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const ReportColumn& c = m_layout.columns[i];
        const int column = m_firstColumn + int(i);
        const int f = c.fieldIndex;
        const ColumnPlan& plan = m_plans[i];
        // Each cell gets its whole style at once; cells left without a value keep the fill or
        // centring they get.
        const int cellFill = fill >= 0 && column >= m_statusColumn && !c.field.isEmpty() ? fill : -1;
        // An empty cell gets a style only when its fill or centring would show.
        const bool styledBlank = cellFill >= 0 || c.type == ValueClass::Boolean || plan.status;
        const quint16 base = m_sheet.newCellStyle(m_row, column);
        auto leaveBlank = [&] {
            if (styledBlank)
                m_sheet.setStyle(m_row, column, blankLook(i, cellFill, base));
        };
        // Status, unbound, text, boolean and other columns are written as text with the blank
        // style.
        if (plan.status || f < 0 || c.type == ValueClass::Text || c.type == ValueClass::Boolean ||
            c.type == ValueClass::Other) {
            // The blank the printed report puts after a number column is no use in a cell.
            const QString text = plan.status ? ReportText::cell(m_layout, i, m_quotes, r)
                                 : f < 0     ? QString()
                                             : ReportText::cell(m_layout, i, m_quotes, r).trimmed();
            if (!text.isEmpty())
                m_sheet.setText(m_row, column, text, blankLook(i, cellFill, base));
            else
                leaveBlank();
        } else if (c.type == ValueClass::Date) {
            // Null dates and the empty-date marker stay blank.
            const double value = m_quotes.isNull(r, f) ? days::kEmptyDate : m_quotes.dayNumber(r, f);
            if (value == days::kEmptyDate) {
                leaveBlank();
                continue;
            }
            // A date-only column stores the whole day number, so the m/d cell carries no time.
            m_sheet.setNumber(m_row, column, plan.dateOnly ? days::wholeDay(value) : value,
                              writtenLook(i, cellFill, base));
        } else if (c.type == ValueClass::Integer) {
            const qint64 v = m_quotes.integer(r, f);
            // A zero integer stays blank rather than showing 0.
            if (v == 0) {
                leaveBlank();
                continue;
            }
            m_sheet.setNumber(m_row, column, double(v), writtenLook(i, cellFill, base));
        } else { // fractional
            const double v = m_quotes.number(r, f);
            // Zero, NaN and infinite values stay blank.
            if (v == 0 || !std::isfinite(v)) {
                leaveBlank();
                continue;
            }
            // Percents are held as whole numbers, so they are divided by 100 for the 0.0% format:
            // 12.5 becomes 0.125, shown as 12.5%.
            m_sheet.setNumber(m_row, column, plan.percent ? v / 100 : v, writtenLook(i, cellFill, base));
        }
    }
    // Both the week sums and the sheet sums take this quote, and they feed the "Won:" figures.
    ReportText::add(m_layout, m_quotes, r, m_weekSums);
    ReportText::add(m_layout, m_quotes, r, m_sheetSums);
    ++m_row;
    // After the increment m_row equals the 1-based number of the row just written: the 0-based row
    // 7 is row 8.
    m_lastDataRow = m_row;
}

void XlsReportSheet::writeWeekRow()
{
    m_sheet.setText(m_row, 0, QStringLiteral("WEEK:"));
    // The won percentage shows only when the week had won quotes, and the week sums are then reset
    // for the next week.
    if (m_weekSums.wonCount > 0) {
        m_sheet.setText(m_row, 1,
                        QStringLiteral("Won:") +
                            ReportText::wonPercent(m_weekSums.wonAvg, m_weekSums.wonCount));
        bold(m_row, 1);
        m_sheet.setAlignment(m_row, 1, HorizontalAlignment::Center);
    }
    m_weekSums.reset(m_layout.columns.size());
    // Rows 5 to 9 give "=SUM(XXCOL5:XXCOL9)", with XXCOL later replaced by each column's letters.
    // The range without "=" is appended to m_grandTotal followed by "+".
    const QString pattern = QStringLiteral("=SUM(XXCOL%1:XXCOL%2)").arg(m_weekFirstRow).arg(m_lastDataRow);
    m_grandTotal += pattern.mid(1) + QLatin1Char('+');
    for (size_t i : m_summed) {
        const int column = m_firstColumn + int(i);
        QString formula = pattern;
        formula.replace(QStringLiteral("XXCOL"), xls::columnName(column));
        m_sheet.setFormula(m_row, column, formula);
        bold(m_row, column);
        m_sheet.setNumberFormat(m_row, column,
                                format(m_layout.columns[i].type == ValueClass::Integer ? kWhole : kMoney));
    }
    writeMargins(m_row);
    ++m_row;
}

void XlsReportSheet::writeTotals()
{
    if (m_options.weeklySubtotals && m_weekOpen)
        writeWeekRow();
    // Without summed columns no totals row follows, though the last week row is still written
    // above.
    if (m_summed.empty())
        return;
    // Drops the "+" the last week range left behind.
    if (m_grandTotal.endsWith(QLatin1Char('+')))
        m_grandTotal.chop(1);
    ++m_row; // one empty row
    m_sheet.setText(m_row, 0, QStringLiteral("TOTALS:"));
    bold(m_row, 0);
    if (m_sheetSums.wonCount > 0) {
        m_sheet.setText(m_row, 1,
                        QStringLiteral("Won:") +
                            ReportText::wonPercent(m_sheetSums.wonAvg, m_sheetSums.wonCount));
        bold(m_row, 1);
        m_sheet.setAlignment(m_row, 1, HorizontalAlignment::Center);
    }
    for (size_t i : m_summed) {
        const int column = m_firstColumn + int(i);
        const QString letters = xls::columnName(column);
        QString formula;
        // With subtotals the total adds up the week ranges, which skips the week rows and so does
        // not count them twice. Otherwise one SUM covers the first to the last data row.
        if (m_options.weeklySubtotals) {
            formula = m_grandTotal;
            formula.replace(QStringLiteral("XXCOL"), letters);
        } else {
            formula = QStringLiteral("=SUM(%1%2:%1%3)").arg(letters).arg(m_firstDataRow).arg(m_lastDataRow);
        }
        m_sheet.setFormula(m_row, column, formula);
        bold(m_row, column);
        m_sheet.setNumberFormat(m_row, column,
                                format(m_layout.columns[i].type == ValueClass::Integer ? kWhole : kMoney));
    }
    writeMargins(m_row);
    ++m_row;
}

void XlsReportSheet::writeMargins(int row)
{
    // The margins use this row's own sum cells, so a total row shows the margin of the sums rather
    // than an average of quote margins.
    auto ref = [row](int column) { return xls::cellName(row, column); };
    auto put = [this, row](int column, const QString& formula) {
        m_sheet.setFormula(row, column, formula);
        bold(row, column);
        m_sheet.setNumberFormat(row, column, format(kPercent));
    };
    // Each margin needs its percent column and its cost and sell columns. The overall margin needs
    // both pairs.
    const bool fab = m_fabCost >= 0 && m_fabSell >= 0;
    const bool loose = m_looseCost >= 0 && m_looseSell >= 0;
    if (m_fabPercent >= 0 && fab)
        put(m_fabPercent, marginFormula(ref(m_fabSell), ref(m_fabCost)));
    if (m_loosePercent >= 0 && loose)
        put(m_loosePercent, marginFormula(ref(m_looseSell), ref(m_looseCost)));
    if (m_overallPercent >= 0 && fab && loose)
        put(m_overallPercent,
            overallMarginFormula(ref(m_fabSell), ref(m_looseSell), ref(m_fabCost), ref(m_looseCost)));
}

void XlsReportSheet::writeWidths()
{
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const ReportColumn& c = m_layout.columns[i];
        double width = c.width;
        // Date columns showing times are widened to at least kNotesWidth, while "POJ" columns show
        // dates only and keep their width.
        if (c.type == ValueClass::Date && m_options.showTimes &&
            !bottomHeader(i).contains(QLatin1String("POJ")))
            width = std::max(width, double(kNotesWidth));
        // A width of zero or less keeps the sheet's default, and widths are capped at 255.
        if (width > 0)
            m_sheet.setColumnWidth(m_firstColumn + int(i), std::min(width, 255.0));
    }
}

} // namespace jov
