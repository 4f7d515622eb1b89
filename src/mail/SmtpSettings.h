#pragma once

#include <QString>

namespace jov {

enum class SmtpSecurity {
    None,     // plain SMTP
    StartTls, // plain connect, then STARTTLS (required)
    Implicit, // TLS from the first byte ("smtps://", usually port 465)
};

// Where and how one message is handed over.
struct SmtpSettings
{
    QString host;
    int port = 25;
    SmtpSecurity security = SmtpSecurity::None;
    bool authenticate = false; // AUTH LOGIN with login and password
    QString login;
    QString password;
    // TLS peers are verified unless the installation relaxes it for its own relay.
    bool verifyPeer = true;
    QString caFile; // extra trusted certificates (PEM); empty: the system's
    int connectTimeoutSeconds = 20;
    int timeoutSeconds = 120;

    QString url() const; // "smtp://host:port" or "smtps://host:port"
};

QString securityName(SmtpSecurity security);

} // namespace jov
