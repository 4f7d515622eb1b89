#pragma once

#include <QString>
#include <QStringList>

namespace jov {

// The low-disk warning the splash shows at start. Free space is measured by the caller so
// that the wording can be checked for any amount.
class DiskSpaceWarning
{
public:
    static constexpr qint64 kLowMegabytes = 1000;

    struct Input
    {
        QString programFolder; // with trailing separator
        bool networkFolder = false;
        qint64 programFreeMb = -1; // -1: could not be measured
        QString systemDrive;       // name of the system volume ("C" on Windows)
        qint64 systemFreeMb = -1;
    };

    // The lines to show, empty when there is enough room (or it could not be measured).
    static QStringList lines(const Input& in);

    // Measures the program folder's volume and the system volume.
    static Input measure(const QString& programFolder, bool networkFolder);

    // The drive a local folder lies on: the letter of "X:\..." paths, else the mount point.
    static QString driveOf(const QString& folder);
};

} // namespace jov
