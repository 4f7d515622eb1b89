#pragma once

#include "update/UpdateCheck.h"

#include <QString>

namespace jov {

class Progress;

// Downloads the program archive an update check offered into the program folder and checks
// its SHA-256 against the versions file. A file too small to be an archive, or a failed
// download, falls back in order: the alternate server, the alternative archive name on the
// main server, the alternate server's release archive. Nothing is left behind unless the
// archive is complete and verified.
class ArchiveDownload
{
public:
    static const QString kTargetName; // "InstallTemp.tar.gz"
    static constexpr qint64 kMinimumSize = 10000;

    struct Result
    {
        bool ok = false;
        bool aborted = false;
        bool refused = false; // downloaded, but its checksum is missing or wrong
        QString path;         // the verified archive
        QString sha256;       // its checksum
        QString url;          // where it came from
        QString failure;      // why not
    };

    // progress may be null (no window): then nothing can abort the download.
    ArchiveDownload(const UpdateEnvironment& env, const UpdateCheckResult& check, Progress* progress);

    Result run();

    // Lower-case hex; empty when the file cannot be read.
    static QString sha256Of(const QString& path);

private:
    struct Attempt
    {
        QString url;
        qint64 expectedSize = 0;
        QString sha256;
    };
    bool fetch(const Attempt& attempt);
    bool aborted() const;

    const UpdateEnvironment& m_env;
    const UpdateCheckResult& m_check;
    Progress* m_progress;
    QString m_target;
    bool m_aborted = false;
};

} // namespace jov
