#pragma once

#include <QString>

namespace jov {

// "AutoCopyTime" and "AutoCopyActive" in section "Settings" of the user's settings file.
// When that file holds no "AutoCopyTime" but the file named after the application title
// does, both are read from there; they are always written to the user's own file.
struct AutoCopySettings
{
    QString time; // as stored (see AutoCopyRules::effectiveTime)
    bool active = false;

    static AutoCopySettings load(const QString& settingsPath, const QString& titleSettingsPath = QString());
    bool save(const QString& settingsPath) const;
};

} // namespace jov
