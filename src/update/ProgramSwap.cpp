/*
 * Replaces a program folder with the contents of a checked archive. install checks the archive's
 * SHA-256 and waits until the folder's lock is free. It then unpacks into a dated staging folder
 * beside the program folder, checks for the program file, copies over top-level files that only
 * the old folder has, and swaps the folders by two renames. Failures after the staging name is
 * chosen remove the staging folder, and the old folder stays as a dated backup.
 */
#include "update/ProgramSwap.h"

#include "base/Platform.h"
#include "update/ArchiveDownload.h"
#include "update/ArchiveUnpack.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace jov {

const QString ProgramSwap::kLockName = QStringLiteral("JOV_App.lock");

bool ProgramSwap::programRunning(const QString& programFolder)
{
    // A running copy is seen only through the lock file in the program folder.
    return platform::InstanceLock::isHeldByAnyone(QDir(programFolder).filePath(kLockName));
}

namespace {

// Top-level files the old folder has and the archive does not: the installation's own.
bool keepInstallationFiles(const QDir& from, const QDir& to, const QString& archivePath, QString* error)
{
    const QString archive = QFileInfo(archivePath).absoluteFilePath();
    // Only top-level files are compared; subfolders of the old installation are not carried over,
    // and a file the archive also holds keeps the archive's version.
    for (const QFileInfo& f : from.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // The lock file goes along too: copies in a folder they may only read cannot make it.
        if (f.absoluteFilePath() == archive || to.exists(f.fileName()))
            continue;
        if (!QFile::copy(f.absoluteFilePath(), to.filePath(f.fileName()))) {
            *error = QStringLiteral("Cannot copy ") + f.absoluteFilePath();
            return false;
        }
    }
    return true;
}

} // namespace

ProgramSwap::Result ProgramSwap::install(const Options& o)
{
    Result result;
    // Options may supply their own rename; otherwise QDir::rename is used.
    const auto rename =
        o.rename ? o.rename : [](const QString& a, const QString& b) { return QDir().rename(a, b); };
    const QDir program(QDir::cleanPath(QDir(o.programFolder).absolutePath()));
    const QString programPath = program.absolutePath();

    // An empty expected checksum is refused outright; the expected value is lower-cased, so a
    // match needs sha256Of to yield lower-case hex.
    if (o.sha256.isEmpty() || ArchiveDownload::sha256Of(o.archivePath) != o.sha256.toLower()) {
        result.error = QStringLiteral("The archive does not match its checksum: ") + o.archivePath;
        return result;
    }

    // With the default 600 seconds the deadline is 600000 ms, and the lock is polled every 200 ms
    // until then.
    QDeadlineTimer deadline(qint64(o.waitSeconds) * 1000);
    while (programRunning(programPath)) {
        if (deadline.hasExpired()) {
            result.error = QStringLiteral("The program is still running from ") + programPath;
            return result;
        }
        QThread::msleep(200);
    }

    const QDateTime now = o.now ? o.now() : QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The same stamp names the staging and the backup folder; a leftover staging folder of that
    // name is cleared first.
    const QString staging = programPath + QStringLiteral(".new-") + stamp;
    QDir(staging).removeRecursively();
    const auto fail = [&](const QString& error) {
        QDir(staging).removeRecursively();
        result.error = error;
        return result;
    };

    QString error;
    if (!archiveunpack::unpack(o.archivePath, staging, &error))
        return fail(QStringLiteral("Cannot unpack the archive: ") + error);
    // An archive may hold the program folder itself as its one top folder.
    QDir content(staging);
    const QFileInfoList top = content.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // e.g. when the only top entry is a folder "pkg", the new program folder is staging/pkg; with
    // two entries, or one file, it is staging itself.
    if (top.size() == 1 && top.first().isDir())
        content.setPath(top.first().absoluteFilePath());
    const QFileInfo exe(content.filePath(o.programName));
    if (!exe.isFile() || !exe.isExecutable())
        return fail(QStringLiteral("The archive holds no program \"") + o.programName + QStringLiteral("\""));
    if (!keepInstallationFiles(program, content, o.archivePath, &error))
        return fail(error);

    const QString backup = programPath + QStringLiteral(".backup-") + stamp;
    if (!rename(programPath, backup))
        return fail(QStringLiteral("Cannot rename ") + programPath);
    if (!rename(content.absolutePath(), programPath)) {
        // Putting the backup back is tried with the given rename and then with QDir::rename. Only
        // when both fail is staging kept, and the error names the backup.
        if (!rename(backup, programPath) && !QDir().rename(backup, programPath)) {
            result.error = QStringLiteral("The update failed and the old program is in ") + backup;
            return result;
        }
        return fail(QStringLiteral("Cannot move the new program into ") + programPath);
    }
    QDir(staging).removeRecursively();
    // An archive kept in the program folder was skipped when copying, so it moved into the backup
    // with the old folder and is deleted there.
    if (QFileInfo(o.archivePath).absolutePath() == programPath)
        QFile::remove(QDir(backup).filePath(QFileInfo(o.archivePath).fileName()));
    result.ok = true;
    result.backupFolder = backup;
    return result;
}

} // namespace jov
