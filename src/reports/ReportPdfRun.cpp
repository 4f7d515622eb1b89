/*
 * Runs a render callback into a PDF: first straight into a PdfPageWriter, and, if that writer
 * reports text it could not encode, again from the start through Qt's PDF device. Progress goes to
 * an optional status callback. Failures come back as a ReportRunResult with a message.
 */
#include "reports/ReportPdfRun.h"

#include "reports/PdfPageWriter.h"
#include "reports/ReportOutput.h"

#include <QFile>

#include <algorithm>

namespace jov::ReportPdfRun {

namespace {

void say(const ReportStatus& status, const QString& text)
{
    if (status)
        status(text);
}

ReportRunResult cannotWrite(const QString& path, const QString& detail)
{
    ReportRunResult result;
    result.message = ReportMessage{QStringLiteral("Unable to create file: ") + path,
                                   QStringLiteral("File path/name problem")};
    result.detail = detail;
    return result;
}

} // namespace

ReportRunResult write(const QString& path, const ReportPage& page, ReportRecorder* recorder,
                      const ReportStatus& status, const Render& render, bool direct)
{
    ReportRunResult result;
    result.path = path;
    say(status, QStringLiteral("Executing Report"));
    if (direct) {
        // The longer side is passed first, as the landscape width.
        PdfPageWriter writer(path, std::max(page.width, page.height), std::min(page.width, page.height),
                             kReportTitle);
        if (!writer.open())
            return cannotWrite(path, writer.errorString());
        ReportEngine engine(page);
        engine.setRecorder(recorder);
        engine.begin(&writer);
        render(engine);
        engine.end();
        // A finish failure other than unencodable text ends the run with an error; unencodable
        // text falls through to the second pass.
        if (writer.finish()) {
            say(status, QStringLiteral("Report Done"));
            result.produced = true;
            return result;
        }
        if (!writer.unencodable())
            return cannotWrite(path, writer.errorString());
    }

    // A text outside the code page: the whole document through Qt's device.
    if (recorder)
        recorder->clear();
    auto output = ReportOutput::pdf(path, page, kReportTitle);
    ReportEngine engine(page);
    engine.setRecorder(recorder);
    if (!engine.begin(output->device())) {
        // Releases the device first, then removes the begun file so nothing is left at path.
        output.reset();
        QFile::remove(path);
        result.message = ReportMessage{QStringLiteral("Printer is not available to generate report.."),
                                       QStringLiteral("Printer Busy")};
        return result;
    }
    render(engine);
    engine.end();
    // The result is marked produced only after the device is released.
    output.reset(); // the file is complete once the writer is gone
    say(status, QStringLiteral("Report Done"));
    result.produced = true;
    return result;
}

} // namespace jov::ReportPdfRun
