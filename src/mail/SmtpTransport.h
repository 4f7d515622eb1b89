#pragma once

#include "mail/MailMessage.h"
#include "mail/SmtpSettings.h"

#include <QStringList>

namespace jov {

// What became of one message.
struct SmtpResult
{
    // The server took the message (it answered the end of the data with 2xx). This alone is
    // success: a connection that did not close cleanly afterwards does not undo it.
    bool accepted = false;
    // The server answered QUIT. Only worth a log line.
    bool closedCleanly = false;
    QString reason; // why the message was not accepted; empty when accepted
    // The protocol exchange, credentials hidden: "> " lines sent, "< " received, "* " notes.
    QStringList transcript;
};

// Hands one message to an SMTP server. The real one is SmtpSender; tests put in their own.
class SmtpTransport
{
public:
    virtual ~SmtpTransport() = default;
    virtual SmtpResult send(const SmtpSettings& settings, const MailMessage& message) = 0;
};

} // namespace jov
