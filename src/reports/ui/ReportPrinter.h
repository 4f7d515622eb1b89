#pragma once

#include "reports/ReportEngine.h"
#include "reports/ReportOutput.h"

#include <QString>

#include <memory>

namespace jov {

// The default printer for the reports window: the printed report's device and the page size
// the reports use.
class ReportPrinter
{
public:
    // The default printer set up for the page; nullptr when there is none.
    static std::unique_ptr<ReportOutput> open(const ReportPage& page, const QString& title);
    // 11 by 8.5 inches (landscape letter), raised to the default printer's physical page where
    // that is larger. False in *ok when a printer exists but its page cannot be read; no
    // printer at all is no error.
    static ReportPage defaultPage(bool* ok = nullptr);
};

} // namespace jov
