/*
 * Derives the name and the identification text under which this computer's user appears to others,
 * from values the caller passes in.
 */
#include "base/UserIdentity.h"

namespace jov {

QString UserIdentity::effectiveName(const QString& settingsName, const QString& computerName)
{
    return settingsName.isEmpty() ? computerName : settingsName;
}

QString UserIdentity::identText(const QString& versionText, const QString& programFolder)
{
    return versionText + QStringLiteral("   ") + programFolder;
}

} // namespace jov
