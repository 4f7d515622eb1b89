#pragma once

#include "mail/SmtpTransport.h"

#include <QDateTime>

namespace jov {

// The report of a failed send, "errorLog.xml", overwritten at each failure. It names the
// server, the message's envelope, the reason and the protocol exchange; the password
// appears nowhere in it.
class MailErrorLog
{
public:
    static const QString kFileName; // "errorLog.xml"

    // Writes into folder, or into fallbackFolder when folder cannot take the file (a
    // read-only program folder). Returns the path written, empty when neither worked.
    static QString write(const QString& folder, const QString& fallbackFolder, const SmtpSettings& settings,
                         const MailMessage& message, const SmtpResult& result,
                         const QDateTime& when = QDateTime::currentDateTime());
    // The report's text.
    static QByteArray text(const SmtpSettings& settings, const MailMessage& message, const SmtpResult& result,
                           const QDateTime& when);
};

} // namespace jov
