#pragma once

#include <QString>

namespace jov {

// A fatal signal leaves its call stack in "Crash.Log" (written by the crash handler). The
// next start tells the user and keeps the file as "LastCrash.Log", so the report is shown
// once and an older one is replaced.
class CrashReport
{
public:
    static const QString kFileName;     // "Crash.Log"
    static const QString kKeptFileName; // "LastCrash.Log"

    // folder with trailing separator. Returns the kept report's path when the last run
    // crashed, else an empty text.
    static QString takePrevious(const QString& folder);

    // The note shown for a kept report.
    static QString message(const QString& keptPath);
};

} // namespace jov
