#pragma once

#include <QString>

namespace jov {

// The four options the report window remembers between uses, in section "Report" of the
// user's settings file.
struct ReportWindowOptions
{
    bool weeklyXls = true;     // "WeeklyXLS"
    bool xlsWinColors = true;  // "XLSwincolors"
    bool weekPaged = true;     // "WeekPaged"
    bool includeNotes = false; // "ReportIncludeNotes"

    // Missing values keep their defaults.
    static ReportWindowOptions load(const QString& iniPath);
    // False when the settings file could not be written.
    bool save(const QString& iniPath) const;

    bool operator==(const ReportWindowOptions&) const = default;
};

} // namespace jov
