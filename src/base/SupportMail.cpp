/*
 * Builds the subject and body of a support e-mail and the mailto link that carries them. The
 * subject and body functions combine the version text, data folder and operating system name. For
 * an unknown error the body also holds the condensed log and the statement that was running. link
 * then joins an address, subject and body into one byte string, with each part percent-encoded.
 */
#include "base/SupportMail.h"

#include <QUrl>

namespace jov {

QString SupportMail::unknownErrorSubject(const Facts& f)
{
    return QStringLiteral("Error occurred in JOV ") + f.versionText +
           (f.dataFolder.isEmpty() ? QString() : QStringLiteral(", JOV.MDB: ") + f.dataFolder);
}

QString SupportMail::unknownErrorBody(const Facts& f, const QString& condensedLog)
{
    QString body = QStringLiteral("Ran into an error in JOV ") + f.versionText +
                   (f.sharedProgram ? QStringLiteral(" Shared") : QString()) +
                   QStringLiteral(", and am sending you this Email to try to resolve the error.  (") +
                   f.osName + QStringLiteral(") ") + condensedLog;
    // The statement goes right after the first "***" of the body, with its whitespace collapsed to
    // single blanks; with no "***" in the body it is left out.
    if (!f.statement.isEmpty()) {
        const qsizetype stars = body.indexOf(QLatin1String("***"));
        if (stars >= 0)
            body.insert(stars + 3, QStringLiteral(" SQL=") + f.statement.simplified());
    }
    // The cut comes after the insertion, so a long statement can push the end of the log out of
    // the body.
    return body.left(kMaxBody);
}

QString SupportMail::timeZoneSubject(const Facts& f)
{
    return QStringLiteral("Error occurred in JOV ") + f.versionText + QStringLiteral(" Time Zone problem");
}

QString SupportMail::timeZoneBody(const Facts& f, const QString& zone)
{
    return QStringLiteral("Unknown time-zone: ") + zone + QStringLiteral(" (OS: ") + f.osName +
           QLatin1Char(')');
}

QByteArray SupportMail::link(const QString& address, const QString& subject, const QString& body)
{
    // Only an address made of plain address characters goes into the link; anything else
    // (an installation value gone wrong) leaves the recipient for the user to fill in.
    static const QString kAddressChars =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@.-_+");
    QString to;
    // One character outside the set empties the whole address rather than dropping just that
    // character.
    for (const QChar c : address.trimmed()) {
        if (!kAddressChars.contains(c)) {
            to.clear();
            break;
        }
        to += c;
    }
    // The "@" stays literal in the address; every reserved character of subject and body, "&" and
    // "?" among them, is encoded.
    return QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(to, "@") + QByteArrayLiteral("?subject=") +
           QUrl::toPercentEncoding(subject) + QByteArrayLiteral("&Body=") + QUrl::toPercentEncoding(body);
}

} // namespace jov
