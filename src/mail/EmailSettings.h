#pragma once

#include "mail/SmtpSettings.h"

#include <QString>

#include <optional>

namespace jov {
class Settings;
struct InstallSettings;
class SecretStore;

// What the installation decides about mail: the company relay and how far TLS peers are
// trusted.
struct MailInstallation
{
    QString builtInHost;
    bool verifyPeer = true;
    QString caFile;

    static MailInstallation from(const InstallSettings& install);
};

// The user's e-mail identity and SMTP choices as the settings window edits them. The
// password is kept in the secret store, never in the settings file.
struct EmailSettings
{
    static const QString kDefaultPort; // "25"

    QString name;
    QString address;
    bool useCustom = false;
    QString host;
    QString port;
    bool ssl = false;
    bool auth = false;
    QString account;
    QString password;

    // The custom values (password included) only when a custom server is in use.
    static EmailSettings read(const Settings& settings, SecretStore& secrets);
    // Into the settings in memory (saved with the others) and the password into the store
    // (removed when empty). False when the store refused the password.
    bool write(Settings& settings, SecretStore& secrets) const;

    // The values as the settings window keeps them: trimmed; with a custom server an empty
    // host becomes the built-in host and an empty port "25"; without one the built-in host,
    // port "25", no TLS, no authentication, account and password emptied.
    EmailSettings normalized(const QString& builtInHost) const;

    // The host messages go to: the custom host when a custom server with a host is in use,
    // otherwise the built-in one.
    QString effectiveHost(const QString& builtInHost) const;

    // The server a message goes to and how. std::nullopt with problem set when the custom
    // port is not a port number.
    std::optional<SmtpSettings> serverInUse(const MailInstallation& installation,
                                            QString* problem = nullptr) const;
};

} // namespace jov
