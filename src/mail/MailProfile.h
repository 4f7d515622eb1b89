#pragma once

#include "base/InstallSettings.h"
#include "base/Settings.h"
#include "mail/EmailSender.h"

#include <memory>

namespace jov {

// The user's mail set-up as the program reads it, for work that runs without the main
// window (the console's timed passes): the settings file, the installation file and the
// SMTP password from the secret store.
struct MailProfile
{
    std::unique_ptr<Settings> settings;
    InstallSettings install;
    EmailSender::Config sender;
    QString storeWarning; // the secret store is a plain file

    // Where "EmailCapture.xxx" sends when the user has no address of their own.
    QString captureFallback() const { return install.sysAdminAddress; }
    // UndetWinDaysBack; a value below 1 counts as 14.
    int daysBack() const;

    static MailProfile load(const QString& programFolder, const QString& settingsPath,
                            const QString& userDataFolder, const QString& logFolder);
};

} // namespace jov
