/*
 * Owns the paged paint device a report is painted on. pdf() sets up a QPdfWriter and hands it to
 * onDevice(), which is the only way to build one, since the constructor is private.
 */
#include "reports/ReportOutput.h"

#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>

namespace jov {

ReportOutput::~ReportOutput() = default;

QPageLayout ReportOutput::landscape(const ReportPage& page)
{
    // A landscape layout of W x H is a portrait page of H x W turned.
    const QPageSize size(QSizeF(std::min(page.width, page.height), std::max(page.width, page.height)),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

std::unique_ptr<ReportOutput> ReportOutput::pdf(const QString& path, const ReportPage& page,
                                                const QString& title)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    writer->setResolution(300);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("JOV"));
    writer->setPageLayout(landscape(page));
    return onDevice(std::move(writer));
}

std::unique_ptr<ReportOutput> ReportOutput::onDevice(std::unique_ptr<QPagedPaintDevice> device)
{
    std::unique_ptr<ReportOutput> out(new ReportOutput);
    out->m_device = std::move(device);
    return out;
}

} // namespace jov
