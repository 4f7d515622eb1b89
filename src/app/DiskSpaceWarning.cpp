/*
 * Builds the low-disk lines for the start screen from measured free space, and measures that space
 * for the program folder's volume and the system volume.
 */
#include "app/DiskSpaceWarning.h"

#include "base/Platform.h"

#include <QDir>
#include <QStorageInfo>

namespace jov {

QStringList DiskSpaceWarning::lines(const Input& in)
{
    // A value of -1 means the space could not be measured, so it never counts as low.
    const bool programLow = in.programFreeMb >= 0 && in.programFreeMb < kLowMegabytes;
    // The program volume is checked first, and the system volume only when the program volume is
    // not low. A network program folder shows its free amount and the folder itself. A local one
    // names its drive: "C:\JOV\" with 500 MB free gives "...space on C: (Click here to close this
    // screen)".
    if (programLow && in.networkFolder) {
        return {in.programFolder + QStringLiteral(": hard disk space = ") +
                    QString::number(in.programFreeMb) + QStringLiteral(" Meg free"),
                QStringLiteral("Please free up some disk space on ") + in.programFolder +
                    QStringLiteral(": (Click to close this screen)")};
    }
    if (programLow) {
        return {QStringLiteral("Please free up some disk space on ") + driveOf(in.programFolder) +
                QStringLiteral(": (Click here to close this screen)")};
    }
    if (in.systemFreeMb >= 0 && in.systemFreeMb < kLowMegabytes) {
        return {QStringLiteral("Please free up some disk space on ") + in.systemDrive +
                QStringLiteral(": (Click here to close this screen)")};
    }
    return {};
}

DiskSpaceWarning::Input DiskSpaceWarning::measure(const QString& programFolder, bool networkFolder)
{
    Input in;
    in.programFolder = programFolder;
    in.networkFolder = networkFolder;
    in.programFreeMb = platform::freeMegabytes(programFolder);
    const QStorageInfo root = QStorageInfo::root();
    in.systemDrive = driveOf(root.rootPath());
    in.systemFreeMb = platform::freeMegabytes(root.rootPath());
    return in;
}

QString DiskSpaceWarning::driveOf(const QString& folder)
{
    // Only the letter is kept, upper-cased: "d:\data" gives "D".
    if (folder.size() >= 2 && folder.at(1) == QLatin1Char(':') && folder.at(0).isLetter())
        return folder.left(1).toUpper();
    // For other paths this uses the volume's mount point, or the folder itself when no mount point
    // is found.
    const QString mount = QStorageInfo(folder).rootPath();
    return QDir::toNativeSeparators(mount.isEmpty() ? folder : mount);
}

} // namespace jov
