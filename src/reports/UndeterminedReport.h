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

struct UndeterminedOptions
{
    int primaryDate = 0;
    int daysBack = 14;   // UndetWinDaysBack
    bool daily = false;  // EmailStatusDaily: day totals
    bool weekly = false; // EmailStatusWeekly: week totals
    QString version;
    QDate today;
};

// The report of quotes whose outcome is still undetermined: every column printed, each quote's
// notes under it, optional day and week totals, report totals and "End of printout".
class UndeterminedReport
{
public:
    UndeterminedReport(const Dataset& quotes, const ReportLayout& layout, const UndeterminedOptions& options);

    std::function<void(const QString&)> status;

    void render(ReportEngine& e);

private:
    static ReportText::CellRules cellRules();
    void pageHeader(ReportEngine& e);
    void before(ReportEngine& e, int row);
    void print(ReportEngine& e, int row);
    void after(ReportEngine& e, int row, bool hasNext);
    void totalsCells(ReportEngine& e, double labelAt, const QString& label, const ReportSums& sums);

    const Dataset& m_quotes;
    ReportLayout m_layout;
    UndeterminedOptions m_options;
    int m_dateField = -1;
    int m_notesField = -1;
    ReportSums m_day, m_week, m_report;
    double m_currentDay = 0;
    double m_currentWeek = 0;
    bool m_rowsRemain = true;
};

} // namespace jov
