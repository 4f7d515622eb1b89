#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace jov {

// One outgoing message: plain UTF-8 text and at most one attached file. Values may come
// from tables and user input, so everything that reaches a header goes through
// headerText() and addresses through isValidAddress().
struct MailMessage
{
    QString from;
    QStringList to;
    QString subject;
    QString body;
    QString attachmentPath; // empty: nothing attached

    // Empty when the message can be sent; otherwise what is wrong with it.
    QString problem() const;

    // A header value on one line: CR, LF and other control characters become blanks.
    static QString headerText(const QString& value);
    // A plain mailbox "local@domain" of printable ASCII without blanks, angle brackets,
    // quotes or commas: anything else could add recipients or headers.
    static bool isValidAddress(const QString& address);
    // The header value as RFC 2047 encoded words (UTF-8, base64) when it is not plain ASCII;
    // the encoded words, apart by one blank, stay within 75 characters each and a character is never split.
    static QByteArray encodedHeader(const QString& value);
    // The body with every line ending as CR LF.
    static QByteArray bodyBytes(const QString& body);
    // The attachment's file name as it appears in the message, one line, without quotes.
    static QString attachmentName(const QString& path);
};

} // namespace jov
