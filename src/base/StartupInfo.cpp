/*
 * Works out how a start should go from marker files in the program folder, the command line and
 * the file version, and picks the folder the program may write to. detect() fills a StartupInfo in
 * one pass using the static helpers, which can also be called on their own.
 */
#include "base/StartupInfo.h"

#include "base/FileAccess.h"
#include "base/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace jov {

namespace {
bool present(const QString& folder, const char* name)
{
    return QFileInfo::exists(folder + QLatin1String(name));
}
} // namespace

StartupInfo StartupInfo::detect(const QString& programFolder, const QStringList& arguments,
                                const QString& fallbackDataFolder, const QString& version)
{
    StartupInfo info;
    info.programFolder = files::withTrailingSeparator(programFolder);
    const QString& f = info.programFolder;
    // The program counts as shared when its folder carries Virtual.xxx or lies on a network
    // folder.
    info.sharedProgram = present(f, "Virtual.xxx") || files::isNetworkFolder(f);
    info.developerMode = present(f, "Tamix.xxx");
    info.autoCopyMarker = present(f, "AutoCopy.xxx");
    info.adminMarker = present(f, "AdminJOV.xxx");
    info.updaterPresent = present(f, "CorvVersion.exe");
    info.terminateMarker = present(f, "Terminate.xxx");
    info.reset =
        !arguments.isEmpty() && arguments.first().compare(QLatin1String("RESET"), Qt::CaseInsensitive) == 0;
    info.versionText = versionTextOf(version, &info.beta);
    // A start that ends at once must leave nothing behind, not even a data folder.
    if (!info.mustTerminate())
        info.writableFolder = writableFolderFor(f, fallbackDataFolder);
    return info;
}

QString StartupInfo::versionTextOf(const QString& fileVersion, bool* beta)
{
    // For example, "3.2.0" gives "3.2" with beta false, while "3.2.1" stays as it is and marks a
    // beta; beta may be null.
    const bool release = fileVersion.endsWith(QLatin1String(".0"));
    if (beta)
        *beta = !release;
    return release ? fileVersion.chopped(2) : fileVersion;
}

QString StartupInfo::writableFolderFor(const QString& programFolder, const QString& fallbackDataFolder)
{
    const QString folder = files::withTrailingSeparator(programFolder);
    if (QFileInfo(folder).isDir() && FileAccess::writable(folder)) {
        // Permission bits do not tell about read-only mounts or ACLs: try to create a file.
        QTemporaryFile probe(folder + QStringLiteral("jov-write-test-XXXXXX"));
        if (probe.open())
            return folder;
    }
    // Otherwise the fallback folder is created if needed and used.
    QDir().mkpath(fallbackDataFolder);
    return files::withTrailingSeparator(fallbackDataFolder);
}

QStringList StartupInfo::deleteInstallLeftovers(const QString& programFolder)
{
    QDir dir(programFolder);
    const QStringList names =
        dir.entryList({QStringLiteral("aaFirstInstallFile.txt"), QStringLiteral("zzLastInstallFile.txt"),
                       QStringLiteral("Updater*.OLD*")},
                      QDir::Files | QDir::Hidden | QDir::System);
    QStringList removed;
    // Names that could not be removed are left out of the result; QDir::Hidden and QDir::System
    // let the patterns match such files too.
    for (const QString& name : names) {
        if (QFile::remove(dir.filePath(name)))
            removed << name;
    }
    return removed;
}

} // namespace jov
