/*
 * Sends one test message with the same settings a normal send would use and collects what happened
 * into a SendTestOutcome. The settings are loaded the way MailProfile::load() loads them, and a
 * given password overrides the stored one. After the send, the sender's notes, result reason and
 * error-log path are copied into the outcome.
 */
#include "mail/SendTest.h"

#include "base/InstallSettings.h"
#include "base/Settings.h"
#include "mail/EmailSender.h"
#include "mail/SecretStore.h"

#include <QDateTime>
#include <QDir>
#include <QSysInfo>

namespace jov {

SendTestOutcome sendTestMessage(const SendTestRequest& request, SmtpTransport& transport)
{
    SendTestOutcome outcome;
    const InstallSettings install = InstallSettings::load(request.programFolder);
    SettingsContext context;
    context.programFolder = QDir(request.programFolder).absolutePath() + QLatin1Char('/');
    context.companyMailHost = install.mailHost;
    Settings settings(request.settingsPath, context);
    settings.load();

    std::unique_ptr<SecretStore> secrets = openSecretStore(request.userDataFolder);
    EmailSettings email = EmailSettings::read(settings, *secrets);
    // A given password means no store warning is shown, because the stored password is not used.
    if (request.password)
        email.password = *request.password;
    else if (email.useCustom && email.auth)
        outcome.warning = secrets->warning();

    EmailSender::Config config;
    config.settings = email;
    config.installation = MailInstallation::from(install);
    config.logFolder = request.logFolder;
    // Capturing outcome by reference works because the sender built below is local to this call.
    config.log = [&outcome](const QString& line) { outcome.notes << line; };
    // The server text stays empty when serverInUse() yields no server.
    if (const std::optional<SmtpSettings> server = email.serverInUse(config.installation)) {
        outcome.server = QStringLiteral("%1:%2 (%3)")
                             .arg(server->host)
                             .arg(server->port)
                             .arg(securityName(server->security));
    }

    EmailSender sender(config, transport);
    outcome.sent = sender.send(
        QStringLiteral("JOV test message"),
        QStringLiteral("This is a test message from JOV, sent by \"jovctl send-test\" on %1 at %2.\n"
                       "When it arrived, the e-mail settings work.")
            .arg(QSysInfo::machineHostName(), QDateTime::currentDateTime().toString(Qt::ISODate)),
        request.to);
    outcome.reason = sender.lastResult().reason;
    outcome.errorLogPath = sender.errorLogPath();
    return outcome;
}

} // namespace jov
