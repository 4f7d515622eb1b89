/*
 * Reads and writes the two scheduled-copy settings as INI values. load first decides which file to
 * read from, then turns the stored active value into a bool; save writes both values back to the
 * user's own file.
 */
#include "locations/AutoCopySettings.h"

#include "locations/AutoCopyRules.h"

#include <QFileInfo>
#include <QSettings>

namespace jov {

namespace {
const QString kTime = QStringLiteral("Settings/AutoCopyTime");
const QString kActive = QStringLiteral("Settings/AutoCopyActive");
} // namespace

AutoCopySettings AutoCopySettings::load(const QString& settingsPath, const QString& titleSettingsPath)
{
    QString path = settingsPath;
    {
        QSettings own(settingsPath, QSettings::IniFormat);
        if (!own.contains(kTime) && !titleSettingsPath.isEmpty() && QFileInfo::exists(titleSettingsPath) &&
            QSettings(titleSettingsPath, QSettings::IniFormat).contains(kTime))
            path = titleSettingsPath;
    }
    QSettings store(path, QSettings::IniFormat);
    AutoCopySettings s;
    s.time = store.value(kTime, AutoCopyRules::kDefaultTime).toString();
    const QString active = store.value(kActive, QStringLiteral("false")).toString().toLower();
    // Only "true" or "1", in any letter case, turn copies on: "TRUE" gives true, while "yes" or a
    // missing key gives false.
    s.active = active == QLatin1String("true") || active == QLatin1String("1");
    return s;
}

bool AutoCopySettings::save(const QString& settingsPath) const
{
    QSettings store(settingsPath, QSettings::IniFormat);
    store.setValue(kTime, time);
    store.setValue(kActive, active);
    // The store is synced before its status is read, so a failed write shows up in the return
    // value.
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace jov
