#pragma once

#include <QString>

namespace jov {

// How this computer's user is named to other users.
class UserIdentity
{
public:
    // The user name of the settings, or the computer's network name when it is empty.
    static QString effectiveName(const QString& settingsName, const QString& computerName);
    // The `Ident` text of the user's row in a quote database: version, three blanks, folder.
    static QString identText(const QString& versionText, const QString& programFolder);
};

} // namespace jov
