#include "reports/ReportOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace jov::reports {

namespace {

QPageLayout landscape(const ReportPage& page)
{
    // A landscape layout of W x H is a portrait page of H x W turned.
    const QPageSize size(QSizeF(std::min(page.width, page.height), std::max(page.width, page.height)),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

} // namespace

ReportOutput::~ReportOutput() = default;

std::unique_ptr<ReportOutput> ReportOutput::pdf(const QString& path, const ReportPage& page, const QString& title)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    writer->setResolution(300);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("JOV"));
    writer->setPageLayout(landscape(page));
    std::unique_ptr<ReportOutput> out(new ReportOutput);
    out->m_device = std::move(writer);
    return out;
}

std::unique_ptr<ReportOutput> ReportOutput::printer(const ReportPage& page, const QString& title)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setFullPage(true);
    printer->setPageLayout(landscape(page));
    std::unique_ptr<ReportOutput> out(new ReportOutput);
    out->m_device = std::move(printer);
    return out;
}

ReportPage defaultReportPage(bool* ok)
{
    if (ok)
        *ok = true;
    ReportPage page;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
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
    page.height = std::max(page.height, std::min(inches.width(), inches.height()));
    return page;
}

} // namespace jov::reports
