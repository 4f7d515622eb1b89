/*
 * Reads, stores and interprets the user's mail settings. read() and write() move the fields
 * between the settings and the secret store, and normalized() gives the form the settings window
 * keeps. serverInUse() combines the fields with the installation's host and TLS trust into the
 * SmtpSettings a message goes out with. Both effectiveHost() and serverInUse() fall back to the
 * built-in host when no custom server is used or its host is blank.
 */
#include "mail/EmailSettings.h"

#include "base/InstallSettings.h"
#include "base/Settings.h"
#include "mail/SecretStore.h"

namespace jov {

const QString EmailSettings::kDefaultPort = QStringLiteral("25");

MailInstallation MailInstallation::from(const InstallSettings& install)
{
    return {install.mailHost, install.mailVerifyPeer, install.mailCaFile};
}

EmailSettings EmailSettings::read(const Settings& settings, SecretStore& secrets)
{
    EmailSettings e;
    e.name = settings.text(Key::EmailName);
    e.address = settings.text(Key::EmailAddress);
    e.useCustom = settings.boolean(Key::EmailSMTPuseCustom);
    // Without a custom server the host, port and login fields keep their defaults, and the secret
    // store is not read at all.
    if (!e.useCustom)
        return e;
    e.host = settings.text(Key::EmailSMTPHost);
    e.port = settings.text(Key::EmailSMTPPort);
    e.ssl = settings.boolean(Key::EmailSMTPSSL);
    e.auth = settings.boolean(Key::EmailSMTPAuthorization);
    e.account = settings.text(Key::EmailSMTPAuthAccount);
    e.password = secrets.read(SecretStore::kSmtpPasswordKey);
    return e;
}

bool EmailSettings::write(Settings& settings, SecretStore& secrets) const
{
    settings.set(Key::EmailName, name);
    settings.set(Key::EmailAddress, address);
    settings.set(Key::EmailSMTPuseCustom, useCustom);
    settings.set(Key::EmailSMTPHost, host);
    settings.set(Key::EmailSMTPPort, port);
    settings.set(Key::EmailSMTPSSL, ssl);
    settings.set(Key::EmailSMTPAuthorization, auth);
    settings.set(Key::EmailSMTPAuthAccount, account);
    // Only an unchanged password saves the store a write (and a keyring prompt).
    if (secrets.read(SecretStore::kSmtpPasswordKey) == password)
        return true;
    // The store's answer is the return value; the settings writes above report nothing.
    return secrets.write(SecretStore::kSmtpPasswordKey, password);
}

EmailSettings EmailSettings::normalized(const QString& builtInHost) const
{
    EmailSettings e;
    e.name = name.trimmed();
    e.address = address.trimmed();
    e.useCustom = useCustom;
    if (useCustom) {
        // Example: host "  " with builtInHost "relay" gives "relay"; port " 587 " gives "587".
        e.host = host.trimmed().isEmpty() ? builtInHost : host.trimmed();
        e.port = port.trimmed().isEmpty() ? kDefaultPort : port.trimmed();
        e.ssl = ssl;
        e.auth = auth;
        e.account = account.trimmed();
        e.password = password.trimmed();
    } else {
        e.host = builtInHost;
        e.port = kDefaultPort;
    }
    return e;
}

QString EmailSettings::effectiveHost(const QString& builtInHost) const
{
    return useCustom && !host.trimmed().isEmpty() ? host.trimmed() : builtInHost;
}

std::optional<SmtpSettings> EmailSettings::serverInUse(const MailInstallation& installation,
                                                       QString* problem) const
{
    SmtpSettings s;
    s.host = effectiveHost(installation.builtInHost);
    s.verifyPeer = installation.verifyPeer;
    s.caFile = installation.caFile;
    // A custom server with a blank host is handled like no custom server, so its port, TLS and
    // login choices are ignored.
    if (!useCustom || host.trimmed().isEmpty())
        return s; // the company relay: port 25, no TLS, no login

    const QString portText = port.trimmed().isEmpty() ? kDefaultPort : port.trimmed();
    bool ok = false;
    const int number = portText.toInt(&ok);
    // Example: "587x" fails toInt, and "0" and "70000" fail the range; each returns nullopt with
    // the message naming the trimmed text.
    if (!ok || number < 1 || number > 65535) {
        if (problem)
            *problem = QStringLiteral("The SMTP port \"%1\" is not a port number.").arg(portText);
        return std::nullopt;
    }
    s.port = number;
    // Port 465 means TLS from the first byte; any other port with ssl set, such as 587, upgrades
    // with STARTTLS.
    if (ssl)
        s.security = number == 465 ? SmtpSecurity::Implicit : SmtpSecurity::StartTls;
    // Without auth, a stored account and password are not passed on to the server.
    if (auth) {
        s.authenticate = true;
        s.login = account;
        s.password = password;
    }
    return s;
}

} // namespace jov
