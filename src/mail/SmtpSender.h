#pragma once

#include "mail/SmtpTransport.h"

namespace jov {

// SMTP through libcurl: implicit TLS or STARTTLS, AUTH LOGIN, a plain UTF-8 text part and
// one attached file (MIME). Blocks until the server has answered or a time-out ends it.
class SmtpSender : public SmtpTransport
{
public:
    SmtpResult send(const SmtpSettings& settings, const MailMessage& message) override;

    // The password, and its base64 forms as AUTH sends it, replaced by "*****".
    static QString redact(const QString& text, const QString& password);
};

} // namespace jov
