#pragma once

#include "mail/EmailSettings.h"
#include "mail/SmtpTransport.h"

#include <functional>

namespace jov {

// The one routine every message of the program leaves through (status reports, follow-up
// reminders, the console's test message). It blocks until the server has answered.
class EmailSender
{
public:
    struct Config
    {
        EmailSettings settings;
        MailInstallation installation;
        QString logFolder;         // where "errorLog.xml" goes: the program folder...
        QString fallbackLogFolder; // ...or, when that cannot be written, the user's data folder
        // Where notes about a send go (an unclean close, relaxed TLS checks); qInfo when unset.
        std::function<void(const QString&)> log;
    };

    static const QString kNotClosedCleanly; // "Connection to SMTP server not closed cleanly."

    EmailSender(Config config, SmtpTransport& transport);

    // True when the server accepted the message. The sender is the user's address; the one
    // recipient is given; an empty attachment path attaches nothing. On failure the report
    // is written to "errorLog.xml" (see errorLogPath()).
    bool send(const QString& subject, const QString& body, const QString& recipient,
              const QString& attachmentPath = QString());

    const SmtpResult& lastResult() const { return m_last; }
    QString errorLogPath() const { return m_errorLogPath; }

private:
    void note(const QString& text) const;

    Config m_config;
    SmtpTransport& m_transport;
    SmtpResult m_last;
    QString m_errorLogPath;
};

} // namespace jov
