/*
 * Sends one message through the injected SmtpTransport. send() builds a MailMessage from the
 * user's trimmed address and the one trimmed recipient, asks the settings for the server in use,
 * and keeps the outcome in m_last. Any failure, whether a bad custom port or a refusal by the
 * transport, leaves a report file whose path errorLogPath() then returns. Notes go to the
 * configured log callback, or to qInfo when none is set.
 */
#include "mail/EmailSender.h"

#include "mail/MailErrorLog.h"

#include <QDebug>

namespace jov {

const QString EmailSender::kNotClosedCleanly =
    QStringLiteral("Connection to SMTP server not closed cleanly.");

EmailSender::EmailSender(Config config, SmtpTransport& transport)
    : m_config(std::move(config)), m_transport(transport)
{
}

void EmailSender::note(const QString& text) const
{
    if (m_config.log)
        m_config.log(text);
    else
        qInfo().noquote() << "mail:" << text;
}

bool EmailSender::send(const QString& subject, const QString& body, const QString& recipient,
                       const QString& attachmentPath)
{
    // Both are reset first so that lastResult() and errorLogPath() describe only this call; a
    // success leaves errorLogPath() empty.
    m_last = SmtpResult();
    m_errorLogPath.clear();

    MailMessage message;
    message.from = m_config.settings.address.trimmed();
    message.to = {recipient.trimmed()};
    message.subject = subject;
    message.body = body;
    message.attachmentPath = attachmentPath;

    QString problem;
    const std::optional<SmtpSettings> server = m_config.settings.serverInUse(m_config.installation, &problem);
    if (server) {
        if (!server->verifyPeer && server->security != SmtpSecurity::None)
            note(QStringLiteral("TLS certificate of %1 not verified (installation setting Mail/VerifyPeer).")
                     .arg(server->host));
        m_last = m_transport.send(*server, message);
    } else {
        // No transport call is made here: m_last keeps accepted false, so the failure branch below
        // writes the log with the port problem as its reason.
        m_last.reason = problem;
    }

    if (m_last.accepted) {
        // The message is on its way; a close that went wrong changes nothing about that, so
        // it is noted and the send counts (a timed message is not sent again).
        if (!m_last.closedCleanly)
            note(kNotClosedCleanly);
        return true;
    }
    // Without a server the log is given a default-constructed SmtpSettings.
    const SmtpSettings reported = server.value_or(SmtpSettings{});
    m_errorLogPath =
        MailErrorLog::write(m_config.logFolder, m_config.fallbackLogFolder, reported, message, m_last);
    note(QStringLiteral("Message to %1 not sent: %2").arg(MailMessage::headerText(recipient), m_last.reason));
    return false;
}

} // namespace jov
