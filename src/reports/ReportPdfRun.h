#pragma once

#include "reports/ReportEngine.h"
#include "reports/ReportRun.h"

#include <QString>

#include <functional>

namespace jov {

// Writes a report as a PDF file: straight from the laid-out pages when every text is in the
// Windows Latin code page (the fast way), else the whole document again through Qt's PDF device,
// which embeds the fonts any script needs.
namespace ReportPdfRun {

// Renders the report from its start on the engine; may be called twice.
using Render = std::function<void(ReportEngine&)>;

// The file is complete, or not there at all, when this returns. direct false: through Qt's
// device only (what a document with other scripts gets).
ReportRunResult write(const QString& path, const ReportPage& page, ReportRecorder* recorder,
                      const ReportStatus& status, const Render& render, bool direct = true);

} // namespace ReportPdfRun
} // namespace jov
