#pragma once

#include <QString>

namespace jov {

// Compacts a quote file: SQLite rebuilds it into a copy beside it (the file name with its
// last three characters replaced by "FIX"), and the copy replaces the file only when it is
// larger than the minimum size; otherwise the copy is discarded and the file stays as it was.
// The file must not be open on a connection of this process that is writing.
class Compaction
{
public:
    static constexpr qint64 kMinimumSize = 204800;

    // "JOV.mdb" -> "JOV.FIX"
    static QString targetOf(const QString& path);
    enum class Outcome {
        Replaced,  // the file is now its compacted copy
        Discarded, // the copy was not larger than the minimum size; the file is unchanged
        Failed,    // the file could not be compacted; it is unchanged
    };
    // minimumSize: tests use their own to reach both sides of the rule with small files.
    static Outcome run(const QString& path, qint64 minimumSize = kMinimumSize);
};

} // namespace jov
