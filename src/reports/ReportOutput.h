#pragma once

#include "reports/ReportEngine.h"

#include <QString>

#include <memory>

class QPagedPaintDevice;

namespace jov::reports {

// The device a report is painted on: a PDF file or the default printer, landscape, with the
// page's size. The engine keeps the margins itself, so the device is set up without any.
class ReportOutput
{
public:
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Writes the file as the pages are finished; images at quality 90, drawings at 300 dpi.
    static std::unique_ptr<ReportOutput> pdf(const QString& path, const ReportPage& page, const QString& title);
    // The default printer; nullptr when there is none.
    static std::unique_ptr<ReportOutput> printer(const ReportPage& page, const QString& title);

    QPagedPaintDevice* device() const { return m_device.get(); }

private:
    ReportOutput() = default;
    std::unique_ptr<QPagedPaintDevice> m_device;
};

// The page size of reports: 11 by 8.5 inches (landscape letter), raised to the default
// printer's physical page where that is larger. False in *ok when a printer exists but its
// page cannot be read; no printer at all is no error.
ReportPage defaultReportPage(bool* ok = nullptr);

} // namespace jov::reports
