/*
 * Checks and encodes the parts of an outgoing message before they reach SMTP. problem() validates
 * the sender, the recipients and the attachment with isValidAddress() and QFileInfo. headerText()
 * flattens a value to one line, and encodedHeader() and attachmentName() build on it. bodyBytes()
 * normalises line ends for the wire.
 */
#include "mail/MailMessage.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace jov {

QString MailMessage::problem() const
{
    // The checks stop at the first fault, in this order: sender, recipient list, each recipient,
    // then attachment.
    if (!isValidAddress(from))
        return QStringLiteral("Invalid sender address: \"%1\"").arg(headerText(from));
    if (to.isEmpty())
        return QStringLiteral("No recipient");
    for (const QString& address : to) {
        if (!isValidAddress(address))
            return QStringLiteral("Invalid recipient address: \"%1\"").arg(headerText(address));
    }
    if (!attachmentPath.isEmpty()) {
        const QFileInfo file(attachmentPath);
        if (!file.isFile() || !file.isReadable())
            return QStringLiteral("Attachment not found: %1").arg(attachmentPath);
    }
    return QString();
}

QString MailMessage::headerText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // For example "Hi\r\nBcc: x" becomes "Hi  Bcc: x", so a value cannot start a new header
        // line; trimmed() then drops blanks the replacement left at either end.
        out += (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029) ? QChar(u' ') : c;
    }
    return out.trimmed();
}

bool MailMessage::isValidAddress(const QString& address)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)"
                       R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$)"));
    if (address.size() > 254)
        return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // indexOf finds the first @, so -1 (no @) and 0 (empty local part) fail, as does a local part
    // over 64 characters; the pattern admits no second @ anywhere.
    if (at < 1 || at > 64)
        return false;
    const QString local = address.left(at);
    if (local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.')) ||
        local.contains(QLatin1String("..")))
        return false;
    return pattern.match(address).hasMatch();
}

QByteArray MailMessage::encodedHeader(const QString& value)
{
    const QString text = headerText(value);
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() < 0x80;
    // A plain value that looks like an encoded word is encoded too, so it reads as typed.
    if (plain && !text.contains(QLatin1String("=?")))
        return text.toLatin1();

    // "=?UTF-8?B?" + base64 + "?=" within 75 characters leaves 60 base64 characters: 45 bytes.
    constexpr qsizetype kMaxBytes = 45;
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // A high surrogate takes its low partner along, so a four-byte UTF-8 character lands in one
    // chunk. When adding a character would pass 45 bytes, the chunk is flushed first: 44 bytes
    // plus a 3-byte character start a new encoded word.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            n = 2;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        if (chunk.size() + bytes.size() > kMaxBytes)
            flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return out;
}

QByteArray MailMessage::bodyBytes(const QString& body)
{
    QString text = body;
    // The order matters: CR LF is collapsed first, then a lone CR, so "a\r\nb\rc" becomes
    // "a\nb\nc" and finally "a\r\nb\r\nc"; doing the last step first would double the CRs.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text.toUtf8();
}

QString MailMessage::attachmentName(const QString& path)
{
    QString name = headerText(QFileInfo(path).fileName());
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\\'));
    // A path with no file name part, or a name made only of quotes and backslashes, falls back to
    // "attachment".
    return name.isEmpty() ? QStringLiteral("attachment") : name;
}

} // namespace jov
