#pragma once

#include <QString>

namespace jov {

// The update's own values in the user's settings file (section "Settings"): the external
// files installed last ("FTPExternalFiles", default 999999) and whether a versions file was
// obtained for an update ("FTPupdateck").
namespace updatesettings {

inline constexpr int kExternalFilesDefault = 999999;

// titleSettingsPath: the settings file named after the application title, read when the
// program's own file has no value; may be empty.
int externalFilesInstalled(const QString& settingsPath, const QString& titleSettingsPath = QString());
// An update was started with the versions file's external files version E.
bool writeUpdateStarted(const QString& settingsPath, int externalFiles);

} // namespace updatesettings

} // namespace jov
