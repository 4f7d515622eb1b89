#pragma once

#include <QString>

namespace jov {

// Replacing a database file so that a crash at any moment leaves either the old file or the
// complete new one, never a half of either.
class FileReplace
{
public:
    // Flushes a file's contents to the disk. False when it cannot.
    static bool sync(const QString& path);
    // Flushes source, then renames it over target in one step (the target is replaced, not
    // deleted first), then flushes the folder entry. False when any of it fails; the target
    // is then as it was.
    static bool replace(const QString& source, const QString& target);
    // Removes a database file's rollback journal left by a process that died ("X-journal").
    // Only for work files that are about to be deleted or rebuilt anyway.
    static void removeWithJournal(const QString& path);
    static QString journalOf(const QString& path);
};

} // namespace jov
