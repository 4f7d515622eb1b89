/*
 * Sends one MailMessage through libcurl's SMTP support and reports the outcome as an SmtpResult.
 * send() validates the message and the server, then sets up one easy handle with TLS, optional
 * AUTH LOGIN, envelope, headers and a MIME body, and performs the transfer. libcurl's debug
 * callback feeds a Transcript, which records the exchange and hides the credentials. redact()
 * removes the password, plain or base64, from the reason and from every transcript line.
 */
#include "mail/SmtpSender.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace jov {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    // curl_global_init must run once per process before any handle is made; call_once keeps that
    // true when several threads send.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
    // One deleter type with an overload for each libcurl type lets CurlPtr own handles, lists and
    // MIME trees alike.
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
template <typename T> using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// Collects the exchange as libcurl reports it, hiding what the client sends while it
// authenticates.
struct Transcript
{
    QStringList lines;
    bool inAuth = false;
    bool quitSent = false;
    bool quitAnswered = false;
    QString lastReply;

    void add(curl_infotype type, const char* data, size_t size)
    {
        // Only libcurl's informational text and the protocol lines in both directions are kept;
        // payload data is ignored.
        if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
            return;
        const QString chunk = QString::fromUtf8(data, qsizetype(size));
        for (QString line : chunk.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            if (type == CURLINFO_TEXT) {
                lines << QStringLiteral("* ") + line;
            } else if (type == CURLINFO_HEADER_OUT) {
                const QString upper = line.toUpper();
                // Keeping words 0 and 1 logs "AUTH LOGIN dXNlcg==" as "AUTH LOGIN"; while inAuth
                // holds, each further client line is replaced.
                if (upper.startsWith(QLatin1String("AUTH "))) {
                    inAuth = true;
                    // "AUTH LOGIN" may carry the user name as an initial response.
                    line = line.section(QLatin1Char(' '), 0, 1);
                } else if (inAuth) {
                    line = QStringLiteral("<credentials hidden>");
                } else if (upper == QLatin1String("QUIT")) {
                    quitSent = true;
                }
                lines << QStringLiteral("> ") + line;
            } else {
                // Authentication ends at the first server reply that is not a 334 challenge, so
                // later client lines such as MAIL FROM show again.
                if (inAuth && !line.startsWith(QLatin1String("334")))
                    inAuth = false;
                // quitAnswered needs a 221 after QUIT was sent; send() copies it into
                // closedCleanly.
                if (quitSent && line.startsWith(QLatin1String("221")))
                    quitAnswered = true;
                lastReply = line;
                lines << QStringLiteral("< ") + line;
            }
        }
    }
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    static_cast<Transcript*>(user)->add(type, data, size);
    // libcurl expects the debug callback to return 0.
    return 0;
}

QByteArray contentType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("xls"))
        return "application/vnd.ms-excel";
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("log"))
        return "text/plain";
    if (suffix == QLatin1String("csv"))
        return "text/csv";
    // Any other suffix, or none, gives the generic binary type.
    return "application/octet-stream";
}

QByteArray messageId()
{
    QString host = QSysInfo::machineHostName();
    // Only letters, digits, dots and hyphens stay, so "my_pc" gives "mypc"; a name with none of
    // these becomes localhost.
    host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
           host.toLatin1() + '>';
}

} // namespace

QString SmtpSender::redact(const QString& text, const QString& password)
{
    if (password.isEmpty())
        return text;
    QString out = text;
    const QByteArray utf8 = password.toUtf8();
    // AUTH LOGIN sends the password base64-encoded, so that form is masked too: a password "pw"
    // hides both "pw" and "cHc=".
    out.replace(password, QStringLiteral("*****"));
    out.replace(QString::fromLatin1(utf8.toBase64()), QStringLiteral("*****"));
    return out;
}

SmtpResult SmtpSender::send(const SmtpSettings& settings, const MailMessage& message)
{
    SmtpResult result;
    // A message or server that fails these checks returns with only a reason set, before libcurl
    // is touched.
    if (const QString problem = message.problem(); !problem.isEmpty()) {
        result.reason = problem;
        return result;
    }
    if (settings.host.trimmed().isEmpty() || settings.port < 1 || settings.port > 65535) {
        result.reason = QStringLiteral("No valid SMTP server (host \"%1\", port %2)")
                            .arg(MailMessage::headerText(settings.host))
                            .arg(settings.port);
        return result;
    }

    initCurlOnce();
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl) {
        result.reason = QStringLiteral("The mail library could not be started");
        return result;
    }
    CURL* c = curl.get();
    Transcript transcript;
    // libcurl writes its own message for a failed transfer here; because the buffer starts
    // zero-filled, it reads as empty when nothing was written.
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray url = settings.url().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // NOSIGNAL keeps libcurl from using signals for its time-outs, which matters when sending off
    // the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(settings.timeoutSeconds));
    // The connection ends within this call, so its QUIT shows in the transcript.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transcript);

    if (settings.security == SmtpSecurity::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, settings.verifyPeer ? 1L : 0L);
    // The value 2 checks the certificate's name against the host; peer and host checks are both
    // off when verifyPeer is false.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, settings.verifyPeer ? 2L : 0L);
    const QByteArray caFile = QFile::encodeName(settings.caFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray login = settings.login.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    if (settings.authenticate) {
        // Forcing AUTH=LOGIN matches the mechanism that the transcript masking and the error log's
        // auth attribute expect.
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = '<' + message.from.toLatin1() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    CurlPtr<curl_slist> recipients;
    for (const QString& to : message.to)
        recipients.reset(curl_slist_append(recipients.release(), ('<' + to.toLatin1() + '>').constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    CurlPtr<curl_slist> headers;
    const auto header = [&headers](const QByteArray& line) {
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    };
    header("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    header("From: " + message.from.toLatin1());
    header("To: " + message.to.join(QStringLiteral(", ")).toLatin1());
    header("Subject: " + MailMessage::encodedHeader(message.subject));
    header(messageId());
    // For an SMTP MIME post, libcurl sends these lines as the mail headers.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    CurlPtr<curl_mime> mime(curl_mime_init(c));
    const QByteArray body = MailMessage::bodyBytes(message.body);
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    // The text part is quoted-printable and the attachment below is base64, so both travel as
    // 7-bit lines.
    curl_mime_encoder(text, "quoted-printable");
    const QByteArray filePath = QFile::encodeName(message.attachmentPath);
    const QByteArray fileName = MailMessage::attachmentName(message.attachmentPath).toUtf8();
    if (!message.attachmentPath.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        curl_mime_filedata(file, filePath.constData());
        curl_mime_filename(file, fileName.constData());
        curl_mime_type(file, contentType(message.attachmentPath).constData());
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode code = curl_easy_perform(c);
    // libcurl reports success once the server has answered the end of the message; what
    // happens to QUIT afterwards is not part of that result.
    result.accepted = code == CURLE_OK;
    // A message can be accepted yet not closed cleanly, when no 221 answered the QUIT.
    result.closedCleanly = transcript.quitAnswered;
    if (!result.accepted) {
        QString reason = QString::fromUtf8(errorText);
        if (reason.isEmpty())
            reason = QString::fromUtf8(curl_easy_strerror(code));
        // The server's last reply is appended unless the reason already quotes it, so the report
        // shows the server's own status line next to libcurl's text.
        if (!transcript.lastReply.isEmpty() && !reason.contains(transcript.lastReply))
            reason += QStringLiteral(" (last reply: %1)").arg(transcript.lastReply);
        result.reason = redact(reason, settings.password);
    }
    for (const QString& line : transcript.lines)
        result.transcript << redact(line, settings.password);
    return result;
}

} // namespace jov
