#pragma once

#include <QString>
#include <QStringList>

namespace jov {

// What the program knows about itself before any window exists: where it runs from, which
// marker files switch its behaviour and how its version reads. Everything is derived from
// the folder and arguments passed in, so tests run it on temporary folders.
struct StartupInfo
{
    QString programFolder;  // with trailing separator
    QString writableFolder; // where files "beside the program" really go, with trailing separator
    bool sharedProgram = false;
    bool developerMode = false;   // "Tamix.xxx"
    bool autoCopyMarker = false;  // "AutoCopy.xxx"
    bool adminMarker = false;     // "AdminJOV.xxx"
    bool updaterPresent = false;  // "CorvVersion.exe"
    bool terminateMarker = false; // "Terminate.xxx"
    bool reset = false;           // first argument "RESET", any case
    QString versionText;
    bool beta = false;

    // A shared start with "Terminate.xxx" present ends at once, before any window.
    bool mustTerminate() const { return sharedProgram && terminateMarker; }

    // programFolder: the executable's folder; arguments: the command line without the
    // program name; fallbackDataFolder: the user's data folder, used when the program folder
    // cannot be written; version: a.b.c.d.
    static StartupInfo detect(const QString& programFolder, const QStringList& arguments,
                              const QString& fallbackDataFolder, const QString& version);

    // "a.b.c.0" is shown as "a.b.c"; any other last component is shown unchanged as a beta.
    static QString versionTextOf(const QString& fileVersion, bool* beta);

    // The program folder when a file can be created there, else the fallback (created when
    // missing). Both with trailing separator.
    static QString writableFolderFor(const QString& programFolder, const QString& fallbackDataFolder);

    // Removes what an installation leaves behind; returns the names removed.
    static QStringList deleteInstallLeftovers(const QString& programFolder);
};

} // namespace jov
