/*
 * Reads and writes the update's values in INI settings files through QSettings. The reader tries
 * two files and then falls back to a default; the writer records that an update started.
 */
#include "update/UpdateSettingsStore.h"

#include <QFileInfo>
#include <QSettings>

namespace jov::updatesettings {

namespace {
const QString kExternalFiles = QStringLiteral("Settings/FTPExternalFiles");
const QString kUpdateCheck = QStringLiteral("Settings/FTPupdateck");
} // namespace

int externalFilesInstalled(const QString& settingsPath, const QString& titleSettingsPath)
{
    // The program's own file is tried before the title file. A missing file, a missing key or a
    // value that is not an integer moves on to the next file; when neither gives a value, 999999
    // is returned.
    for (const QString& path : {settingsPath, titleSettingsPath}) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        QSettings store(path, QSettings::IniFormat);
        if (store.contains(kExternalFiles)) {
            bool ok = false;
            const int n = store.value(kExternalFiles).toInt(&ok);
            if (ok)
                return n;
        }
    }
    return kExternalFilesDefault;
}

bool writeUpdateStarted(const QString& settingsPath, int externalFiles)
{
    QSettings store(settingsPath, QSettings::IniFormat);
    store.setValue(kUpdateCheck, true);
    store.setValue(kExternalFiles, externalFiles);
    // sync() writes the file now, so that status() reports on this write.
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace jov::updatesettings
