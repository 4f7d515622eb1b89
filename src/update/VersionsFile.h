#pragma once

#include <QString>

#include <optional>

namespace jov {

// The update server's versions file ("/Versions.txt", kept as "Versions.ini" in the program
// folder): the newest release, beta, external files, locations file and updater, the sizes
// of the program archives and their SHA-256 sums.
struct VersionsFile
{
    static const QString kProduct;    // "JOV": the key prefix
    static const QString kServerName; // "Versions.txt"
    static const QString kLocalName;  // "Versions.ini"

    int release = 0;       // G: [ZipVersion] JOV
    int externalFiles = 0; // E: [ZipVersion] JOVExternalFiles
    int beta = 0;          // [ZipVersion] JOVBeta
    int locationsFile = 0; // L: [ZipVersion] JOVLocationsFile
    int updater = 0;       // [ZipVersion] Updater
    qint64 releaseSize = 0;
    qint64 betaSize = 0;
    QString altSuffix = QStringLiteral("_Alt");
    QString releaseSha256; // [SHA256] JOV, lower-case hex
    QString betaSha256;    // [SHA256] JOVBeta

    // A first line that is not empty and occurs, same letter case, in "[Version][ZipVersion]".
    static bool isValidText(const QString& text);
    // std::nullopt when the file is missing or not valid.
    static std::optional<VersionsFile> load(const QString& path);
    static VersionsFile parse(const QString& text);
    // "1,234,567" -> 1234567; anything unreadable -> 0.
    static qint64 sizeOf(const QString& text);
};

} // namespace jov
