#pragma once

#include "update/VersionNumber.h"
#include "update/VersionsFile.h"

#include <QString>

namespace jov {

// What the versions file offers this program.
enum class UpdateKind {
    Nothing,
    Beta,      // a newer beta (or newer external files) for a beta build
    Release,   // a newer release
    Files,     // the same release with newer external files
    Locations, // the same release with a newer installation locations file
};

QString updateKindName(UpdateKind kind); // "nothing", "beta", "release", "files", "locations"

struct UpdateDecision
{
    UpdateKind kind = UpdateKind::Nothing;
    int shownVersion = 0;          // the version named in the offer
    bool withUpdatedFiles = false; // external files or the locations file are newer
    bool betaArchive = false;      // the beta's archive rather than the release's
    qint64 expectedSize = 0;       // 0: not known
    QString sha256;                // of the archive offered

    bool offered() const { return kind != UpdateKind::Nothing; }
    // Files and Locations leave the program version as it is: other users must leave first.
    bool needsOthersToExit() const { return kind == UpdateKind::Files || kind == UpdateKind::Locations; }

    // externalFilesInstalled: F, the setting; locationsAdminVersion: AdminVersion of the
    // locations file, or -1 when unknown (no locations-file offer then).
    static UpdateDecision decide(const OwnVersion& own, const VersionsFile& versions,
                                 int externalFilesInstalled, int locationsAdminVersion);
};

// "JOV-2.3.5-linux-x86_64.tar.gz"; suffix goes before ".tar.gz".
QString archiveName(int version, const QString& suffix = QString());

} // namespace jov
