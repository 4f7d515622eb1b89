/*
 * Builds an XML report of one failed SMTP send and saves it as errorLog.xml. text() writes the
 * time, the server settings, the sender, recipients, subject, attachment, the failure reason and
 * the protocol transcript, and passes every string from the settings or message through
 * SmtpSender::redact so the password is masked. write() renders that text once, then tries the
 * preferred folder and the fallback in turn and keeps the first one that accepts the whole file.
 */
#include "mail/MailErrorLog.h"

#include "mail/SmtpSender.h"

#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace jov {

const QString MailErrorLog::kFileName = QStringLiteral("errorLog.xml");

QByteArray MailErrorLog::text(const SmtpSettings& settings, const MailMessage& message,
                              const SmtpResult& result, const QDateTime& when)
{
    // Every string that could echo the password goes through this before it is written, including
    // host, account and transcript lines; with an empty password redact returns the text
    // unchanged.
    const auto clean = [&settings](const QString& s) { return SmtpSender::redact(s, settings.password); };
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("MailError"));
    xml.writeTextElement(QStringLiteral("Time"), when.toString(Qt::ISODate));
    xml.writeStartElement(QStringLiteral("Server"));
    xml.writeAttribute(QStringLiteral("host"), clean(settings.host));
    xml.writeAttribute(QStringLiteral("port"), QString::number(settings.port));
    xml.writeAttribute(QStringLiteral("security"), securityName(settings.security));
    xml.writeAttribute(QStringLiteral("verifyPeer"),
                       settings.verifyPeer ? QStringLiteral("yes") : QStringLiteral("no"));
    if (settings.authenticate) {
        xml.writeAttribute(QStringLiteral("auth"), QStringLiteral("LOGIN"));
        xml.writeAttribute(QStringLiteral("account"), clean(settings.login));
    }
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("From"), clean(MailMessage::headerText(message.from)));
    for (const QString& to : message.to)
        xml.writeTextElement(QStringLiteral("To"), clean(MailMessage::headerText(to)));
    xml.writeTextElement(QStringLiteral("Subject"), clean(MailMessage::headerText(message.subject)));
    if (!message.attachmentPath.isEmpty())
        xml.writeTextElement(QStringLiteral("Attachment"), clean(message.attachmentPath));
    xml.writeTextElement(QStringLiteral("Error"), clean(result.reason));
    xml.writeStartElement(QStringLiteral("Transcript"));
    for (const QString& line : result.transcript)
        xml.writeTextElement(QStringLiteral("Line"), clean(MailMessage::headerText(line)));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QString MailErrorLog::write(const QString& folder, const QString& fallbackFolder,
                            const SmtpSettings& settings, const MailMessage& message,
                            const SmtpResult& result, const QDateTime& when)
{
    const QByteArray bytes = text(settings, message, result, when);
    // The primary folder is tried first and an empty entry is skipped, so with both folders empty
    // nothing is written and an empty path comes back.
    for (const QString& dir : {folder, fallbackFolder}) {
        if (dir.isEmpty())
            continue;
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(kFileName);
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces errorLog.xml only on commit, so a
        // failed or short write leaves any earlier report in place and the loop moves on to the
        // fallback.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return path;
    }
    return QString();
}

} // namespace jov
