#pragma once

#include "data/QuoteQuery.h"
#include "reports/ReportFilter.h"
#include "reports/ReportGridLayout.h"
#include "reports/ReportRun.h"
#include "reports/XlsReportSheet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace jov {
class Connection;
}

namespace jov {

// What "Create XLS" takes from the report window and the main window.
struct XlsReportRequest
{
    Connection* connection = nullptr; // the report's own connection, open
    SqlStatement gridStatement;       // the grid's current statement
    SqlStatement warehouseCondition;  // its condition without the location filter
    ReportFilter filter;              // the grid's column filter
    ReportGridLayout grid;
    XlsReportOptions options;
    // With "XLS Warehouse selection": the checked warehouses in list order, one sheet each.
    std::optional<QStringList> warehouses;
};

// The spreadsheet report: checks, statements per sheet, the workbook and its saving.
class XlsReportRun
{
public:
    // Writes the workbook; result.produced is true only when the file was saved. The message
    // says why nothing was produced.
    static ReportRunResult create(const XlsReportRequest& request, const QString& path,
                                  const ReportStatus& status = {});

    // The statement of one sheet: the grid's statement with the column filter, and for a
    // warehouse sheet the grid's condition for that warehouse alone (a bound value).
    static SqlStatement sheetStatement(const XlsReportRequest& request, const QString* warehouse);
    // A sheet name from a warehouse code: characters a sheet name cannot hold become "_",
    // at most 31 characters; "Displayed" when empty.
    static QString sheetName(const QString& warehouse);

    // "File … has been created.\r\n\r\nOpen now?", "SUCCESS".
    static ReportMessage created(const QString& path);
    static ReportMessage noWarehouses();
    static ReportMessage fileOpen(const QString& path);
    static ReportMessage buildFailed();
    static ReportMessage saveFailed();
    static ReportMessage noQuotes();
};

} // namespace jov
