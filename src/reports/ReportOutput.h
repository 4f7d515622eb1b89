#pragma once

#include "reports/ReportEngine.h"

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace jov {

// The device a report is painted on: a PDF file or a printer (set up by the window), landscape,
// with the page's size. The engine keeps the margins itself, so the device is set up without any.
class ReportOutput
{
public:
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Writes the file as the pages are finished; images at quality 90, drawings at 300 dpi.
    static std::unique_ptr<ReportOutput> pdf(const QString& path, const ReportPage& page,
                                             const QString& title);
    // Any other paged device, already set up with landscape(page).
    static std::unique_ptr<ReportOutput> onDevice(std::unique_ptr<QPagedPaintDevice> device);
    // The page as a landscape layout without margins.
    static QPageLayout landscape(const ReportPage& page);

    QPagedPaintDevice* device() const { return m_device.get(); }

private:
    ReportOutput() = default;
    std::unique_ptr<QPagedPaintDevice> m_device;
};

// Opens the device of a printed report for a page and a job title; nullptr when there is none.
using ReportOutputOpener = std::function<std::unique_ptr<ReportOutput>(const ReportPage&, const QString&)>;

} // namespace jov
