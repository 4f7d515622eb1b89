#pragma once

#include <QString>

namespace jov {

// A fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes "Error.Log" with its call
// stack from a handler that only makes async-signal-safe calls, then ends the process the
// way the signal would have. The next start finds the log and tells the user once.
class FatalSignals
{
public:
    // folder: where "Error.Log" goes, with trailing separator. Installed after any sanitizer
    // runtime, so this handler is the one that runs.
    static void install(const QString& folder, const QString& versionText);

    // The first line of a log written by the handler.
    static const QString kFirstLine; // "Fatal signal"

    // When "Error.Log" in folder is a fatal-signal report not yet shown, completes it (the
    // four lines and the dated log) and returns its path; otherwise an empty text.
    static QString takeReport(const QString& folder, const QString& versionText,
                              const QString& programFolder);
    // The note shown for a report.
    static QString message(const QString& logPath);
};

} // namespace jov
