/*
 * Sets up the system's default printer for the reports. open builds a full-page, high-resolution
 * printer in the landscape layout of the given page and wraps it as a report output. defaultPage
 * widens the report page to fit that printer's paper.
 */
#include "reports/ui/ReportPrinter.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace jov {

std::unique_ptr<ReportOutput> ReportPrinter::open(const ReportPage& page, const QString& title)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no default printer the caller gets no output, not an error.
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setFullPage(true);
    printer->setPageLayout(ReportOutput::landscape(page));
    return ReportOutput::onDevice(std::move(printer));
}

ReportPage ReportPrinter::defaultPage(bool* ok)
{
    if (ok)
        *ok = true;
    ReportPage page;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no printer, the default page is returned and *ok stays true.
    if (info.isNull())
        return page;
    const QPageSize size = info.defaultPageSize();
    if (!size.isValid()) {
        if (ok)
            *ok = false;
        return page;
    }
    const QSizeF inches = size.size(QPageSize::Inch);
    // The physical page as the printer holds it, compared side by side with 11 x 8.5.
    page.width = std::max(page.width, std::max(inches.width(), inches.height()));
    // Each side keeps the larger of the two values. For example, an A4 page (8.27 x 11.69 in)
    // gives width 11.69 and height 8.5.
    page.height = std::max(page.height, std::min(inches.width(), inches.height()));
    return page;
}

} // namespace jov
