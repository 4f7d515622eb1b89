/*
 * Runs the quote report and the undetermined-quotes report from start to finish. Each run opens
 * the report statement on a new dataset and stops with the "nothing to report" message when no
 * rows come back. Otherwise it builds a layout from the grid for the page width and hands the
 * report object's render to the PDF writer or to a printer device. PDF runs first turn the file
 * name into a .pdf name and clear any old file through preparePdf. Printer runs go through paint.
 * Progress texts go to the optional status callback through say, and a ReportRunResult carries
 * back a message explaining anything not produced.
 */
#include "reports/ReportRun.h"

#include "base/DayNumber.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/LastStatement.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPdfRun.h"
#include "reports/ReportStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jov {

namespace {

// Lets every step report progress without testing the callback itself; an empty ReportStatus is
// simply skipped.
void say(const ReportStatus& status, const QString& text)
{
    if (status)
        status(text);
}

// Opens the statement on the dataset, recorded for the error log while it opens.
void openRecorded(Dataset& ds, const SqlStatement& s)
{
    ds.setStatement(s.sql, s.params);
    // Set just before open and cleared right after it, so the description is held only while the
    // open call runs.
    LastStatement::set(s.describe());
    ds.open();
    LastStatement::clear();
}

// Shared by paint for both a missing output and an engine that will not begin on the device.
ReportMessage printerBusy()
{
    return {QStringLiteral("Printer is not available to generate report.."), QStringLiteral("Printer Busy")};
}

// Paints a report body on a device.
template <typename Body>
ReportRunResult paint(ReportOutput* output, const ReportPage& page, ReportRecorder* recorder,
                      const ReportStatus& status, Body&& body)
{
    ReportRunResult result;
    say(status, QStringLiteral("Executing Report"));
    ReportEngine engine(page);
    engine.setRecorder(recorder);
    // A null output and a failed begin both end the run with produced left false and the
    // busy-printer message; the body is then never run.
    if (!output || !engine.begin(output->device())) {
        result.message = printerBusy();
        return result;
    }
    // The body draws the whole report; produced becomes true once it returns, whatever it printed.
    body(engine);
    say(status, QStringLiteral("Report Done"));
    result.produced = true;
    return result;
}

// PDF margins in the page's units: 0.25 left and right, 0.375 top and 0.5 bottom. The printer run
// in quoteReportPrinter uses 0.5 on all four sides instead.
ReportPage pdfPage(ReportPage page)
{
    page.left = page.right = 0.25;
    page.top = 0.375;
    page.bottom = 0.5;
    return page;
}

} // namespace

ReportMessage ReportRun::nothingToReport()
{
    return {QStringLiteral("No entries found for these parameters."), QStringLiteral("Nothing to report")};
}

// Only the text after the last dot counts as the extension. For example, "out.xls" becomes
// "out.pdf", "report.v2.txt" becomes "report.v2.pdf", and "out" becomes "out.pdf".
QString ReportRun::pdfName(const QString& name)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return base + QStringLiteral(".pdf");
}

std::optional<ReportMessage> ReportRun::preparePdf(const QString& path, const ReportStatus& status)
{
    // The status text is sent before the folder is checked, so it shows even when there is no old
    // file to delete.
    say(status, QStringLiteral("Deleting ") + path);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return ReportMessage{QStringLiteral("Unable to create file: ") + path,
                             QStringLiteral("File path/name problem")};
    // isSymLink is tested as well because exists follows the link, and a link whose target is gone
    // reports false from exists.
    if (info.exists() || info.isSymLink()) {
        // Write permission is added first so a read-only file can still be removed. The result of
        // setPermissions is not checked; only a failed remove gives the "File in use" message.
        QFile::setPermissions(path,
                              QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        if (!QFile::remove(path))
            return ReportMessage{QStringLiteral("Please close application using: ") + path,
                                 QStringLiteral("File in use")};
    }
    return std::nullopt;
}

ReportRunResult ReportRun::quoteReportPdf(const QuoteReportRequest& request, const QString& fileName,
                                          ReportRecorder* recorder, const ReportStatus& status)
{
    // The data is opened and checked for rows before the output file is touched, so an empty
    // result leaves any earlier PDF in place.
    ReportRunResult result;
    say(status, QStringLiteral("Gathering Data"));
    Dataset quotes(request.connection);
    quotes.setObjectName(QStringLiteral("adsReport"));
    openRecorded(quotes,
                 ReportStatement::quoteReport(request.gridStatement, request.filter, request.connection));
    say(status, QStringLiteral("Data defined"));
    if (quotes.recordCount() == 0) {
        result.message = nothingToReport();
        return result;
    }
    // pdfPage changes only the margins, so the layout fits its columns to the width that was
    // requested.
    const ReportPage page = pdfPage(request.page);
    const ReportLayout layout = ReportLayout::forQuoteReport(request.grid, quotes, page.width);
    result.path = pdfName(fileName);
    // A folder that cannot be created or an old file that cannot be deleted stops the run, with
    // result.path already holding the .pdf name.
    if (auto problem = preparePdf(result.path, status)) {
        result.message = problem;
        return result;
    }
    say(status, QStringLiteral("Setting up Report"));
    // The report object is built inside the callback, so it exists only while ReportPdfRun::write
    // holds the engine. quotes and layout are captured by reference and outlive the call.
    return ReportPdfRun::write(result.path, page, recorder, status, [&](ReportEngine& e) {
        QuoteReport report(quotes, layout, request.options);
        report.status = status;
        report.render(e);
    });
}

ReportRunResult ReportRun::quoteReportPrinter(const QuoteReportRequest& request,
                                              const ReportOutputOpener& openPrinter,
                                              const ReportStatus& status)
{
    ReportRunResult result;
    say(status, QStringLiteral("Gathering Data"));
    Dataset quotes(request.connection);
    quotes.setObjectName(QStringLiteral("adsReport"));
    openRecorded(quotes,
                 ReportStatement::quoteReport(request.gridStatement, request.filter, request.connection));
    say(status, QStringLiteral("Data defined"));
    if (quotes.recordCount() == 0) {
        result.message = nothingToReport();
        return result;
    }
    // Unlike the PDF run, the printer page keeps request.page and sets all four margins to 0.5.
    ReportPage page = request.page;
    page.left = page.right = page.top = page.bottom = 0.5;
    const ReportLayout layout = ReportLayout::forQuoteReport(request.grid, quotes, page.width);
    say(status, QStringLiteral("Setting up Report"));
    // An empty opener gives a null output, which paint turns into the busy-printer message.
    auto output = openPrinter ? openPrinter(page, kReportTitle) : nullptr;
    QuoteReport report(quotes, layout, request.options);
    report.status = status;
    // No recorder is passed, so nothing is recorded for printer runs.
    return paint(output.get(), page, nullptr, status, [&](ReportEngine& e) { report.render(e); });
}

ReportRunResult ReportRun::undeterminedPdf(const UndeterminedRequest& request, const QString& fileName,
                                           ReportRecorder* recorder, const ReportStatus& status)
{
    ReportRunResult result;
    Dataset quotes(request.connection);
    quotes.setObjectName(QStringLiteral("adsTemp"));
    // The statement compares day numbers, so today is converted once here and undetermined
    // subtracts daysBack from it.
    const int today = static_cast<int>(days::fromDate(request.options.today));
    openRecorded(quotes, ReportStatement::undetermined(
                             request.connection->dialect(), request.options.primaryDate, today,
                             request.options.daysBack, request.location, request.sample));
    if (quotes.recordCount() == 0) {
        result.message = nothingToReport();
        return result;
    }
    const ReportPage page = pdfPage(request.page);
    const ReportLayout layout = ReportLayout::forUndetermined(request.grid, quotes, page.width);
    result.path = pdfName(fileName);
    // A file that cannot be deleted is told about; the run goes on.
    std::optional<ReportMessage> problem = preparePdf(result.path, status);
    // The caption is the only thing that tells the two preparePdf failures apart. A folder failure
    // stops the run, while "File in use" lets the write go ahead, so changing that caption in
    // preparePdf changes this branch.
    if (problem && problem->caption == QLatin1String("File path/name problem")) {
        result.message = problem;
        return result;
    }
    say(status, QStringLiteral("Setting up Report"));
    ReportRunResult painted = ReportPdfRun::write(result.path, page, recorder, status, [&](ReportEngine& e) {
        UndeterminedReport report(quotes, layout, request.options);
        report.status = status;
        report.render(e);
    });
    // A message from the writer itself comes first; the file-in-use note is attached only when the
    // write reported none.
    if (problem && !painted.message)
        painted.message = problem;
    return painted;
}

} // namespace jov
