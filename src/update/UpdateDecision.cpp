/*
 * Maps the running build and the server's versions file to one update offer, and builds the file
 * name of an offered archive. decide tests its cases in a fixed order, and the first one that
 * applies wins.
 */
#include "update/UpdateDecision.h"

namespace jov {

QString updateKindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Beta:
        return QStringLiteral("beta");
    case UpdateKind::Release:
        return QStringLiteral("release");
    case UpdateKind::Files:
        return QStringLiteral("files");
    case UpdateKind::Locations:
        return QStringLiteral("locations");
    case UpdateKind::Nothing:
        break;
    }
    return QStringLiteral("nothing");
}

QString archiveName(int version, const QString& suffix)
{
    // The suffix goes between the platform tag and the extension, e.g. "-beta" for 2.3.5 gives
    // JOV-2.3.5-linux-x86_64-beta.tar.gz when kProduct is "JOV".
    return VersionsFile::kProduct + QLatin1Char('-') + versions::textOf(version) +
           QStringLiteral("-linux-x86_64") + suffix + QStringLiteral(".tar.gz");
}

UpdateDecision UpdateDecision::decide(const OwnVersion& own, const VersionsFile& versions,
                                      int externalFilesInstalled, int locationsAdminVersion)
{
    const bool newerFiles = externalFilesInstalled < versions.externalFiles;
    // A locations version of -1 means unknown and never counts as newer.
    const bool newerLocations = locationsAdminVersion >= 0 && locationsAdminVersion < versions.locationsFile;
    UpdateDecision d;
    d.withUpdatedFiles = newerFiles || newerLocations;
    const auto release = [&](UpdateKind kind) {
        d.kind = kind;
        d.shownVersion = versions.release;
        // A Locations offer reports size 0, that is, unknown.
        d.expectedSize = kind == UpdateKind::Locations ? 0 : versions.releaseSize;
        d.sha256 = versions.releaseSha256;
        return d;
    };
    // A beta build gets the beta when it is newer or when only the files are newer, e.g. own 5
    // against beta 5 with newer files still gives Beta.
    if (own.beta && (own.number < versions.beta || newerFiles)) {
        d.kind = UpdateKind::Beta;
        d.shownVersion = versions.beta;
        d.betaArchive = true;
        d.expectedSize = versions.betaSize;
        d.sha256 = versions.betaSha256;
        return d;
    }
    if (!own.beta && (own.release < versions.release || newerFiles))
        return release(own.release < versions.release ? UpdateKind::Release : UpdateKind::Files);
    // A beta build already on the newest beta is still offered a newer release.
    if (own.beta && own.release < versions.release)
        return release(UpdateKind::Release);
    if (newerLocations)
        return release(UpdateKind::Locations);
    d.withUpdatedFiles = false;
    return d;
}

} // namespace jov
