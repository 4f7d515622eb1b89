/*
 * Loads the user's mail set-up into a MailProfile. The installation file comes first because its
 * mail host feeds the settings context, then the settings file, then the SMTP password through
 * whichever secret store is available.
 */
#include "mail/MailProfile.h"

#include "mail/SecretStore.h"

#include <QDir>

namespace jov {

int MailProfile::daysBack() const
{
    const int days = settings->integer(Key::UndetWinDaysBack);
    // So 0 or -3 give 14, while 1 stays 1.
    return days < 1 ? 14 : days;
}

MailProfile MailProfile::load(const QString& programFolder, const QString& settingsPath,
                              const QString& userDataFolder, const QString& logFolder)
{
    MailProfile p;
    p.install = InstallSettings::load(programFolder);
    SettingsContext context;
    context.programFolder = QDir(programFolder).absolutePath() + QLatin1Char('/');
    context.companyMailHost = p.install.mailHost;
    p.settings = std::make_unique<Settings>(settingsPath, context);
    p.settings->load();
    std::unique_ptr<SecretStore> secrets = openSecretStore(userDataFolder);
    p.sender.settings = EmailSettings::read(*p.settings, *secrets);
    // The plain-file warning is kept only when a custom server with authentication relies on the
    // stored password.
    if (p.sender.settings.useCustom && p.sender.settings.auth)
        p.storeWarning = secrets->warning();
    p.sender.installation = MailInstallation::from(p.install);
    p.sender.logFolder = logFolder;
    return p;
}

} // namespace jov
