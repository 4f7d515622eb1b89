#pragma once

#include <QString>

namespace jov {

// The one place that asks whether this process may write or create a file, open a file for
// reading or take a file lock. Tests make any of these fail for one path (or everything
// under a folder) so the failure paths run even where permissions bind nobody (as root).
class FileAccess
{
public:
    enum class Op { Read, Write, Create, Lock };

    // A file or folder this process may write to (a folder: create and remove files in it).
    static bool writable(const QString& path);
    // The file can be opened for reading.
    static bool readable(const QString& path);
    // Whether a test made op fail on path (or on a folder holding it).
    static bool failing(Op op, const QString& path);

    // Test seam: op fails on path and on everything under it until clearFailures().
    static void injectFailure(Op op, const QString& path);
    static void clearFailures();
};

} // namespace jov
