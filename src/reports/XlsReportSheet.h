#pragma once

#include "reports/ReportLayout.h"
#include "reports/ReportText.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace jov {
class Dataset;
}
namespace jov::xls {
class Sheet;
}

namespace jov {

struct XlsReportOptions
{
    int primaryDate = 0; // "Sort By" index
    int fromDay = 0;
    int toDay = 0;
    bool weeklySubtotals = true; // "Show XLS weekly sub-totals."
    bool winColours = true;      // "Show XLS Win colors"
    bool includeNotes = false;   // "Include Notes"
    bool showTimes = false;      // the main window's "Show Times && Notes"
    // Palette numbers by colour slot (status 0..9, slot 10 for -1), as XlsRowColours gives them.
    std::array<int, 11> colours{19, 35, 4, 3, 38, 15, 48, 45, 6, 8, 57};
    QDate today;
};

// Writes one sheet of the spreadsheet report: title rows, column headers, the quotes with
// real numbers and dates, weekly SUM rows, the totals row and the margin IF formulas.
class XlsReportSheet
{
public:
    XlsReportSheet(xls::Sheet& sheet, const Dataset& quotes, const ReportLayout& layout,
                   const XlsReportOptions& options);

    // Status lines ("Job#: 1234").
    std::function<void(const QString&)> status;

    // Writes everything; returns the number of quote rows written.
    int write();

    // The row (zero-based) and columns of the header row that gets the filter buttons.
    int filterRow() const { return 2; }
    int filterFirstColumn() const { return m_firstColumn; }
    int filterLastColumn() const { return m_firstColumn + int(m_layout.columns.size()) - 1; }
    // Rows kept in place: the title and header rows.
    int frozenRows() const { return 2 + m_layout.headerLines; }

    QString subtitle() const;
    // "=IF(F9=0,"",((F9-E9)/F9))" and the overall form over both pairs.
    static QString marginFormula(const QString& sell, const QString& cost);
    static QString overallMarginFormula(const QString& fabSell, const QString& looseSell,
                                        const QString& fabCost, const QString& looseCost);

private:
    void writeHeader();
    void writeRow(int row);
    void writeWeekRow();
    void writeTotals();
    void writeMargins(int row);
    void writeWidths();
    void bold(int row, int column);
    int sheetColumn(const QString& field) const;
    // The style of a quote cell in a layout column, with or without a fill: before its value
    // (fill, centring) and with its value's format. Worked out when first needed, in the order
    // the changes were always made, then kept.
    quint16 blankLook(size_t column, int fill, quint16 base);
    quint16 writtenLook(size_t column, int fill, quint16 base);
    QString bottomHeader(size_t column) const;

    xls::Sheet& m_sheet;
    const Dataset& m_quotes;
    const ReportLayout& m_layout;
    XlsReportOptions m_options;
    int m_dateField = -1;
    int m_statusField = -1;

    int m_firstColumn = 0;
    int m_row = 0; // zero-based
    int m_statusColumn = 3;
    int m_fabPercent = -1, m_loosePercent = -1, m_overallPercent = -1;
    int m_fabCost = -1, m_fabSell = -1, m_looseCost = -1, m_looseSell = -1;
    struct ColumnPlan
    {
        bool status = false;   // the status column: its names, centred
        bool dateOnly = false; // dates without their times
        bool percent = false;  // numbers shown as percentages
    };
    std::vector<ColumnPlan> m_plans; // by layout column
    struct Look
    {
        int base = -1; // the style the cell started from
        int blank = -1;
        int written = -1;
    };
    static constexpr int kFills = 65; // no fill, then palette indexes 0..63
    std::vector<Look> m_looks;        // by layout column and fill
    Look& look(size_t column, int fill, quint16 base);
    std::vector<size_t> m_summed; // layout columns
    int m_firstDataRow = 0;       // one-based
    int m_lastDataRow = 0;        // one-based
    int m_weekFirstRow = 0;       // one-based
    bool m_weekOpen = false;
    double m_currentWeek = 0;
    QString m_grandTotal = QStringLiteral("=");
    ReportSums m_weekSums, m_sheetSums;
};

} // namespace jov
