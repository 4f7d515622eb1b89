#pragma once

#include "reports/ReportLayout.h"
#include "reports/ReportText.h"

#include <QDate>
#include <QString>

#include <functional>

namespace jov {
class Dataset;
}

namespace jov {

class ReportEngine;

struct QuoteReportOptions
{
    int primaryDate = 0; // "Sort By" index
    int fromDay = 0;
    int toDay = 0;
    bool includeNotes = false;
    bool weekPaged = true;    // "New Page for each Week in PDF"
    bool groupByWeek = false; // the main window's GroupbyWeek
    QString version;
    QDate today;
};

// The body of the printed and PDF report: page header and footer, day groups with their
// totals, week totals with the won share, and the report totals, over the rows of an open
// quote dataset in their order.
class QuoteReport
{
public:
    QuoteReport(const Dataset& quotes, const ReportLayout& layout, const QuoteReportOptions& options);

    // Status lines ("Totals", "Completed") and the project of the row being printed.
    std::function<void(const QString&)> status;
    std::function<void(const QString&)> rowText;

    QString subtitle() const;
    // Lays the whole report out on a started engine and ends it.
    void render(ReportEngine& e);

private:
    void pageHeader(ReportEngine& e);
    void pageFooter(ReportEngine& e);
    void before(ReportEngine& e, int row);
    void print(ReportEngine& e, int row);
    void after(ReportEngine& e, int row, bool hasNext);
    void totalsCells(ReportEngine& e, const ReportSums& sums);
    double dayOf(int row) const; // whole day number, or kEmptyDate
    double weekOf(double day) const;

    const Dataset& m_quotes;
    ReportLayout m_layout; // fitted to the page when rendered
    QuoteReportOptions m_options;
    int m_dateField = -1;
    int m_notesField = -1;
    ReportSums m_day, m_week, m_report;
    double m_currentDay = 0;
    double m_currentWeek = 0;
    bool m_newPagePending = false;
    bool m_rowHadNotes = false;
    bool m_rowsRemain = true;
};

} // namespace jov
