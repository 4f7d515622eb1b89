#pragma once

#include <QDateTime>
#include <QString>

namespace jov {

// "Force.Off" in a data folder: every other client lets go of that folder's database until the
// file is gone. Only its existence matters.
class SuspensionMarker
{
public:
    static const QString kFileName; // "Force.Off"
    static const QString kLine;     // "Request to disconnect from JOV.mdb file"
    // How long the creating client waits so that the others notice (three request polls).
    static constexpr qint64 kNoticePauseMs = 12000;

    static QString path(const QString& folder);
    static bool exists(const QString& folder);
    // Creates the marker with its line; false when it cannot be written (nothing else happens).
    static bool create(const QString& folder);
    // Deletes the marker when it exists.
    static void remove(const QString& folder);
};

} // namespace jov
