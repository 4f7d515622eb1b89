/*
 * Gathers at start what the program folder and the arguments say: the marker files present,
 * whether the program is shared, a reset request, the version text and a folder the program can
 * write to. Helpers turn a file version into shown text, recognise network paths, probe write
 * access and delete installer leftovers.
 */
#include "app/StartupInfo.h"

#include "app/util/Platform.h"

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
    // The separator is added first, so present() can append bare file names.
    info.programFolder = withSeparator(programFolder);
    const QString& f = info.programFolder;
    info.sharedProgram = present(f, "Virtual.xxx") || isNetworkFolder(f);
    info.developerMode = present(f, "Tamix.xxx");
    info.autoCopyMarker = present(f, "AutoCopy.xxx");
    info.adminMarker = present(f, "AdminJOV.xxx");
    info.updaterPresent = present(f, "CorvVersion.exe");
    info.terminateMarker = present(f, "Terminate.xxx");
    // Only the first argument counts, and it is compared case-insensitively, so "reset" also asks
    // for a reset.
    info.reset =
        !arguments.isEmpty() && arguments.first().compare(QLatin1String("RESET"), Qt::CaseInsensitive) == 0;
    info.versionText = versionTextOf(version, &info.beta);
    // A start that ends at once must leave nothing behind, not even a data folder.
    if (!info.mustTerminate())
        info.writableFolder = writableFolderFor(f, fallbackDataFolder);
    // When the start must terminate, writableFolder is left as default-constructed and no fallback
    // folder is created.
    return info;
}

QString StartupInfo::versionTextOf(const QString& fileVersion, bool* beta)
{
    const bool release = fileVersion.endsWith(QLatin1String(".0"));
    if (beta)
        *beta = !release;
    return release ? fileVersion.chopped(2) : fileVersion;
}

bool StartupInfo::isNetworkFolder(const QString& folder)
{
    // UNC paths count as network folders, with either kind of slash.
    if (folder.startsWith(QLatin1String("\\\\")) || folder.startsWith(QLatin1String("//")))
        return true;
    // Compares the first 12 characters with a fixed drive-and-folder prefix, case-insensitively.
    if (folder.left(12).compare(QLatin1String("T:\\0200_RMV\\"), Qt::CaseInsensitive) == 0)
        return true;
    return !folder.isEmpty() && platform::isOnNetworkFileSystem(folder);
}

QString StartupInfo::writableFolderFor(const QString& programFolder, const QString& fallbackDataFolder)
{
    const QString folder = withSeparator(programFolder);
    if (QFileInfo(folder).isDir()) {
        // Permission bits do not tell about read-only mounts or ACLs: try to create a file.
        QTemporaryFile probe(folder + QStringLiteral("jov-write-test-XXXXXX"));
        // The probe file is removed again when it goes out of scope.
        if (probe.open())
            return folder;
    }
    // The fallback is returned whether or not mkpath could create it.
    QDir().mkpath(fallbackDataFolder);
    return withSeparator(fallbackDataFolder);
}

QStringList StartupInfo::deleteInstallLeftovers(const QString& programFolder)
{
    QDir dir(programFolder);
    // Matches by wildcard, and hidden and system files are included.
    const QStringList names =
        dir.entryList({QStringLiteral("aaFirstInstallFile.txt"), QStringLiteral("zzLastInstallFile.txt"),
                       QStringLiteral("Updater*.OLD*")},
                      QDir::Files | QDir::Hidden | QDir::System);
    QStringList removed;
    for (const QString& name : names) {
        // Only names whose removal succeeded are reported.
        if (QFile::remove(dir.filePath(name)))
            removed << name;
    }
    return removed;
}

QString StartupInfo::withSeparator(const QString& folder)
{
    // An empty folder stays empty rather than becoming a bare separator. "C:\JOV" gets the
    // platform separator appended, while "C:\JOV\" is returned unchanged.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QDir::separator();
}

} // namespace jov
