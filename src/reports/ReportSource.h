#pragma once

#include "data/QuoteQuery.h"
#include "db/Connection.h"
#include "reports/ReportFilter.h"
#include "reports/ReportGridLayout.h"

#include <QString>

#include <functional>

class QWidget;

namespace jov {

// What the report window takes from the main window, asked for when it is needed: the
// window fills these from its live grid and its current statement.
struct ReportSource
{
    std::function<ConnectionInfo()> connection;       // of the main quote connection
    std::function<SqlStatement()> statement;          // the grid's current statement
    std::function<SqlStatement()> warehouseCondition; // its condition without the location
    std::function<ReportFilter()> filter;             // the grid's column filter
    std::function<ReportGridLayout()> layout;         // the grid's shown columns
    std::function<int()> primaryDate;                 // "Sort By" index
    std::function<int()> fromDay;
    std::function<int()> toDay;
    std::function<bool()> groupByWeek;
    std::function<bool()> showTimes; // the main window's "Show Times && Notes"
    // "Define": the spreadsheet row colour window, opened by the main window's wiring.
    std::function<void(QWidget* parent)> defineXlsColours;

    QString programFolder;
    QString dataFolder;   // the user's data folder
    QString settingsPath; // the user's settings file (section "Report")
    QString version;
    bool networkProgram = false;
    bool canEditMonths = false; // Manager or SysAdmin
};

} // namespace jov
