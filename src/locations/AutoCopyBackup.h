#pragma once

#include <QString>

namespace jov {

// Copies a live quote file with SQLite's online backup: the pages are read under one read
// lock, so a writer that is still at work gives a consistent copy of one moment. The copy
// is written to a work file beside the destination, checked (integrity check, the quotes
// table readable) and only then renamed over the destination, so a reader of the target,
// or a crash at any moment, finds the old copy or the new one, never half of either.
class AutoCopyBackup
{
public:
    // The work file used for destination (removed before and after each copy).
    static QString workFileOf(const QString& destination);
    // False with the reason in error; the destination is then as it was.
    static bool copy(const QString& source, const QString& destination, QString* error = nullptr);
    // How long a copy waits for a writer's lock on the source before it gives up.
    static constexpr int kLockWaitMs = 30000;
};

} // namespace jov
