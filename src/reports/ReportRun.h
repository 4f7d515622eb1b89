#pragma once

#include "data/QuoteQuery.h"
#include "reports/QuoteReport.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFilter.h"
#include "reports/ReportGridLayout.h"
#include "reports/ReportOutput.h"
#include "reports/UndeterminedReport.h"

#include <QString>

#include <functional>
#include <optional>

namespace jov {
class Connection;
}

namespace jov {

// A message for the user: text and caption.
struct ReportMessage
{
    QString text;
    QString caption;
};

struct ReportRunResult
{
    bool produced = false;
    QString path;                         // the PDF written (with its ".pdf")
    std::optional<ReportMessage> message; // why nothing (or not all) was produced
    QString detail;                       // the error behind the message, for the log
};

using ReportStatus = std::function<void(const QString&)>;

// The title of the print job and of the PDF.
inline const QString kReportTitle = QStringLiteral("Tessaron Fab Report");

// What the printed and PDF report needs from the main window.
struct QuoteReportRequest
{
    Connection* connection = nullptr; // the report's own connection, open
    SqlStatement gridStatement;       // the grid's current statement
    ReportFilter filter;              // the grid's column filter
    ReportGridLayout grid;
    QuoteReportOptions options;
    ReportPage page;
};

struct UndeterminedRequest
{
    Connection* connection = nullptr;
    QString location; // the warehouse code on the server; empty for a quote file
    bool sample = false;
    ReportGridLayout grid;
    UndeterminedOptions options;
    ReportPage page;
};

// The run steps of the reports: statement, layout, output file, engine.
class ReportRun
{
public:
    // The name with ".pdf" as its extension (an extension replaced, a missing one added).
    static QString pdfName(const QString& name);
    // Creates the file's folder and deletes an existing file; a message when either fails.
    static std::optional<ReportMessage> preparePdf(const QString& path, const ReportStatus& status);

    static ReportRunResult quoteReportPdf(const QuoteReportRequest& request, const QString& fileName,
                                          ReportRecorder* recorder = nullptr,
                                          const ReportStatus& status = {});
    // Prints on the device the opener gives (the window's default printer).
    static ReportRunResult quoteReportPrinter(const QuoteReportRequest& request,
                                              const ReportOutputOpener& openPrinter,
                                              const ReportStatus& status = {});
    static ReportRunResult undeterminedPdf(const UndeterminedRequest& request, const QString& fileName,
                                           ReportRecorder* recorder = nullptr,
                                           const ReportStatus& status = {});

    static ReportMessage nothingToReport();
};

} // namespace jov
