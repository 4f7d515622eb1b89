#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace jov {

// Installs a verified program archive in place of the program folder once no copy of the
// program runs from it: unpacks it into a new folder beside the program folder, checks it,
// keeps the installation's own files (settings, markers, user list), then swaps the folders
// by renaming. The old folder stays beside it as a dated backup and is put back when the
// swap fails.
class ProgramSwap
{
public:
    static const QString kLockName; // "JOV_App.lock"

    struct Options
    {
        QString programFolder;
        QString archivePath;
        QString sha256;                              // expected, lower-case hex
        int waitSeconds = 600;                       // for running copies to end
        QString programName = QStringLiteral("JOV"); // must be in the archive
        std::function<QDateTime()> now;              // names the backup
        // Renames a folder; tests replace it to make the swap fail.
        std::function<bool(const QString& from, const QString& to)> rename;
    };

    struct Result
    {
        bool ok = false;
        QString backupFolder;
        QString error;
    };

    static Result install(const Options& options);
    // True while some copy of the program holds the lock of the folder.
    static bool programRunning(const QString& programFolder);
};

} // namespace jov
