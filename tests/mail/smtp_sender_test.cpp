/*
 * Tests MailMessage's address and header checks, and SmtpSender's delivery against a LoopbackSmtp
 * server that records each accepted message as JSON and keeps its raw bytes. Helpers build plain
 * settings for a given server, a minimal message and a test PDF, and decode the base64 fields the
 * server stores. Each send test starts its own server and calls SmtpSender().send. It then
 * compares the SmtpResult (accepted, closedCleanly, reason, transcript) with what the server
 * received. The cases cover encoding, authentication, TLS, refusals and invalid input.
 */
#include "LoopbackSmtp.h"
#include "mail/SmtpSender.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::LoopbackSmtp;

namespace {

// Non-ASCII text, both LF and CR LF line ends, and a line holding only a dot, which in SMTP data
// would end the message unless escaped.
const QString kBody = QStringLiteral("Grüße aus Zürich – ½ price\nsecond line\r\nthird ☃ line\n.\nend");
// Includes a character outside the Basic Multilingual Plane, four bytes in UTF-8, so subject
// encoding must keep surrogate pairs together.
const QString kSubject = QStringLiteral("JOV status file: Überblick 😀");

// The server's JSON holds body and attachment bytes as base64 text.
QByteArray decoded(const QJsonObject& o, const char* key)
{
    return QByteArray::fromBase64(o.value(QLatin1String(key)).toString().toLatin1());
}

// A small file with every byte value, as a PDF name would carry.
QString writePdf(const QTemporaryDir& dir, QByteArray* content)
{
    QByteArray bytes("%PDF-1.4\n");
    // 3000 bytes of i % 256 run through 0 to 255 about eleven times, NUL and high bytes included,
    // so any text conversion of the attachment would show.
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i % 256));
    bytes.append("\n%%EOF\n");
    const QString path = dir.filePath(QStringLiteral("JOV_Undetermined_20240105.pdf"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    *content = bytes;
    return path;
}

// No TLS and no authentication. The timeouts keep a stuck exchange from holding the test for long.
SmtpSettings plainTo(const LoopbackSmtp& server)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.connectTimeoutSeconds = 10;
    s.timeoutSeconds = 30;
    return s;
}

MailMessage simpleMessage()
{
    MailMessage m;
    m.from = QStringLiteral("jov@example.com");
    m.to = {QStringLiteral("manager@example.org")};
    m.subject = QStringLiteral("Hello");
    m.body = QStringLiteral("Body");
    return m;
}

// The transcript is a list of lines; joining them lets a search match text from any one line.
bool transcriptHas(const SmtpResult& r, const QString& text)
{
    return r.transcript.join(QLatin1Char('\n')).contains(text);
}

} // namespace

TEST(MailMessage, AddressesThatCouldAddRecipientsOrHeadersAreRefused)
{
    const struct
    {
        const char* address;
        bool valid;
    } cases[] = {
        {"ann@example.com", true},
        {"first.last+tag@sub.example-co.org", true},
        {"o'brien@example.ie", true},
        {"", false},
        {"ann", false},
        {"@example.com", false},
        {"ann@", false},
        {"ann@@example.com", false},
        {"ann@example.com\r\nBcc: x@evil.com", false},
        {"ann@example.com, other@evil.com", false},
        {"Ann <ann@example.com>", false},
        {"ann smith@example.com", false},
        {"\"ann\"@example.com", false},
        {".ann@example.com", false},
        {"ann..b@example.com", false},
        {"ann@-example.com", false},
        {"ann@exa_mple.com", false},
        {"jürgen@example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailMessage::isValidAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
}

TEST(MailMessage, HeaderValuesStayOnOneLineAndNonAsciiSubjectsAreEncodedWords)
{
    // CR and LF each become a space and so does the tab, so Hi followed by CR LF gives two spaces.
    EXPECT_EQ(MailMessage::headerText(QStringLiteral("Hi\r\nBcc: x@evil.com\t!")),
              QStringLiteral("Hi  Bcc: x@evil.com !"));
    // Plain ASCII is left as it is, not encoded.
    EXPECT_EQ(MailMessage::encodedHeader(QStringLiteral("Plain subject")), QByteArray("Plain subject"));
    // Text that looks like an encoded word is encoded, so the reader sees it as typed.
    EXPECT_TRUE(MailMessage::encodedHeader(QStringLiteral("=?UTF-8?B?eA==?=")).startsWith("=?UTF-8?B?"));

    // A long subject of multi-byte characters: every word within 75 characters, every word
    // whole UTF-8 on its own (no character split), and together the original text.
    QString subject = QStringLiteral("Angebot für ");
    // Twelve repeats of a word with umlauts, a half sign and an emoji make the subject far longer
    // than one encoded word can hold.
    for (int i = 0; i < 12; ++i)
        subject += QStringLiteral("Größe ½ 😀 ");
    const QByteArray encoded = MailMessage::encodedHeader(subject + QStringLiteral("\r\nBcc: x"));
    // The appended CR LF must not survive into the encoded header either.
    EXPECT_FALSE(encoded.contains('\r'));
    EXPECT_FALSE(encoded.contains('\n'));
    QByteArray joined;
    const QList<QByteArray> words = encoded.split(' ');
    EXPECT_GT(words.size(), 3);
    for (const QByteArray& word : words) {
        EXPECT_LE(word.size(), 75) << word.constData();
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.constData();
        // Strips the 10-character =?UTF-8?B? prefix and the 2-character ?= suffix, leaving the
        // base64 payload.
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // A word that ends inside a multi-byte character would decode to a replacement character
        // and re-encode to different bytes.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "split character in " << word.constData();
        joined += bytes;
    }
    // The decoded words joined back equal the subject, with CR LF turned into two spaces.
    EXPECT_EQ(QString::fromUtf8(joined), subject + QStringLiteral("  Bcc: x"));
}

TEST(SmtpSender, DeliversSenderRecipientSubjectUtf8BodyAndTheAttachedFileUnchanged)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    QTemporaryDir dir;
    QByteArray pdf;
    MailMessage m;
    m.from = QStringLiteral("jov@example.com");
    m.to = {QStringLiteral("manager@example.org")};
    m.subject = kSubject;
    m.body = kBody;
    m.attachmentPath = writePdf(dir, &pdf);

    const SmtpResult r = SmtpSender().send(plainTo(server), m);
    ASSERT_TRUE(r.accepted) << r.reason.toStdString();
    // Here the server stays up through QUIT, so closedCleanly is true.
    EXPECT_TRUE(r.closedCleanly);
    const QList<QJsonObject> received = server.messages();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject& got = received.front();
    EXPECT_EQ(got.value("mail_from").toString(), m.from);
    EXPECT_EQ(got.value("rcpt_tos").toArray().toVariantList(), QVariantList{m.to.front()});
    EXPECT_EQ(got.value("from").toString(), m.from);
    EXPECT_EQ(got.value("to").toString(), m.to.front());
    EXPECT_EQ(got.value("subject").toString(), kSubject);
    EXPECT_EQ(got.value("charset").toString().toLower(), QStringLiteral("utf-8"));
    // The expected body is whatever bodyBytes makes of kBody. Line-end handling is defined there,
    // and only the round trip is checked here.
    EXPECT_EQ(decoded(got, "body_b64"), MailMessage::bodyBytes(kBody));
    const QJsonArray attachments = got.value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject file = attachments.at(0).toObject();
    EXPECT_EQ(file.value("name").toString(), QStringLiteral("JOV_Undetermined_20240105.pdf"));
    EXPECT_EQ(file.value("type").toString(), QStringLiteral("application/pdf"));
    // The attachment comes back byte for byte equal to the file that was written.
    EXPECT_EQ(decoded(file, "data_b64"), pdf);
}

TEST(SmtpSender, AnInjectedLineInTheSubjectAddsNoHeaderAndABodyAloneHasNoAttachment)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    MailMessage m = simpleMessage();
    m.subject = QStringLiteral("Report\r\nBcc: spy@evil.com");
    ASSERT_TRUE(SmtpSender().send(plainTo(server), m).accepted);
    const QJsonObject got = server.messages().value(0);
    // The CR LF in the subject reaches the server as two spaces, and the raw message holds no Bcc
    // header line.
    EXPECT_EQ(got.value("subject").toString(), QStringLiteral("Report  Bcc: spy@evil.com"));
    EXPECT_EQ(got.value("rcpt_tos").toArray().size(), 1);
    EXPECT_FALSE(server.raw(1).contains("\r\nBcc:"));
    EXPECT_TRUE(got.value("attachments").toArray().isEmpty());
    EXPECT_EQ(decoded(got, "body_b64"), QByteArray("Body"));
}

TEST(SmtpSender, LoginAuthenticationWithTheRightAndAWrongPassword)
{
    // The non-ASCII password must reach the server intact for the login to pass.
    const QString password = QStringLiteral("s3cret-Pässword");
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, password, {}, false});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    SmtpSettings s = plainTo(server);
    s.authenticate = true;
    s.login = QStringLiteral("branch-user");
    s.password = password;
    const SmtpResult ok = SmtpSender().send(s, simpleMessage());
    ASSERT_TRUE(ok.accepted) << ok.reason.toStdString();
    // Transcript lines sent by the client start with "> ".
    EXPECT_TRUE(transcriptHas(ok, QStringLiteral("> AUTH LOGIN")));
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages().front().value("login").toString(), s.login);

    s.password = QStringLiteral("wrong-Pässword");
    const SmtpResult refused = SmtpSender().send(s, simpleMessage());
    EXPECT_FALSE(refused.accepted);
    EXPECT_FALSE(refused.reason.isEmpty());
    EXPECT_EQ(server.messages().size(), 1);
    const QString all = refused.reason + refused.transcript.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QLatin1String("535"))) << all.toStdString();
    // Neither the wrong password nor its base64 form, as AUTH LOGIN sends it, may appear in the
    // reason or transcript. The credential line shows a placeholder instead.
    EXPECT_FALSE(all.contains(s.password));
    EXPECT_FALSE(all.contains(QString::fromLatin1(s.password.toUtf8().toBase64())));
    EXPECT_TRUE(transcriptHas(refused, QStringLiteral("<credentials hidden>")));
}

TEST(SmtpSender, ImplicitTlsAndStartTlsVerifyThePeer)
{
    const struct
    {
        const char* name;
        LoopbackSmtp::Mode mode;
        SmtpSecurity security;
        bool trustCertificate;
        bool verifyPeer;
        bool accepted;
    } cases[] = {
        {"implicit, trusted", LoopbackSmtp::Mode::Implicit, SmtpSecurity::Implicit, true, true, true},
        {"starttls, trusted", LoopbackSmtp::Mode::StartTls, SmtpSecurity::StartTls, true, true, true},
        {"implicit, unknown certificate", LoopbackSmtp::Mode::Implicit, SmtpSecurity::Implicit, false, true,
         false},
        {"starttls, unknown certificate", LoopbackSmtp::Mode::StartTls, SmtpSecurity::StartTls, false, true,
         false},
        {"starttls, verification relaxed", LoopbackSmtp::Mode::StartTls, SmtpSecurity::StartTls, false, false,
         true},
    };
    for (const auto& c : cases) {
        // A fresh server per case, so the message count starts at zero each time.
        LoopbackSmtp server({c.mode, QStringLiteral("pw"), {}, false});
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        SmtpSettings s = plainTo(server);
        s.security = c.security;
        s.verifyPeer = c.verifyPeer;
        // Trust comes only from caFile naming the server's certificate. Without it, the send fails
        // unless verifyPeer is off.
        if (c.trustCertificate)
            s.caFile = LoopbackSmtp::certificateFile();
        s.authenticate = true;
        s.login = QStringLiteral("u");
        s.password = QStringLiteral("pw");
        const SmtpResult r = SmtpSender().send(s, simpleMessage());
        EXPECT_EQ(r.accepted, c.accepted) << c.name << ": " << r.reason.toStdString();
        EXPECT_EQ(server.messages().size(), c.accepted ? 1 : 0) << c.name;
        if (c.accepted) {
            // Accepted cases must have run over TLS, as the server records.
            EXPECT_TRUE(server.messages().value(0).value("tls").toBool()) << c.name;
        }
    }
}

TEST(SmtpSender, RefusedRecipientAndUnreachableServerFail)
{
    // This server refuses the recipient the test uses. The 550 reply shows in the reason, and
    // nothing is stored.
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, {}, QStringLiteral("nobody"), false});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    MailMessage m = simpleMessage();
    m.to = {QStringLiteral("nobody@example.org")};
    const SmtpResult refused = SmtpSender().send(plainTo(server), m);
    EXPECT_FALSE(refused.accepted);
    EXPECT_TRUE(refused.reason.contains(QLatin1String("550"))) << refused.reason.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());

    SmtpSettings nowhere = plainTo(server);
    // No server listens on this port, so the connection fails and reason says why.
    nowhere.port = LoopbackSmtp::unusedPort();
    const SmtpResult unreachable = SmtpSender().send(nowhere, simpleMessage());
    EXPECT_FALSE(unreachable.accepted);
    EXPECT_FALSE(unreachable.reason.isEmpty());
}

TEST(SmtpSender, AMessageTheServerAcceptedCountsAsSentWhenTheConnectionDropsBeforeQuit)
{
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, {}, {}, true});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    const SmtpResult r = SmtpSender().send(plainTo(server), simpleMessage());
    // The message counts as sent because the server took it; closedCleanly false records the
    // dropped ending.
    EXPECT_TRUE(r.accepted) << r.reason.toStdString();
    EXPECT_FALSE(r.closedCleanly);
    EXPECT_EQ(server.messages().size(), 1);
}

TEST(SmtpSender, InvalidMessagesAreNotSent)
{
    MailMessage m = simpleMessage();
    m.to = {QStringLiteral("a@example.org, b@evil.com")};
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = LoopbackSmtp::unusedPort();
    // The comma in the recipient is caught before any connection is made: the transcript is empty,
    // and the unused port is never tried.
    const SmtpResult r = SmtpSender().send(s, m);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.reason.startsWith(QLatin1String("Invalid recipient address"))) << r.reason.toStdString();
    EXPECT_TRUE(r.transcript.isEmpty());
    m = simpleMessage();
    m.attachmentPath = QStringLiteral("/nonexistent/report.pdf");
    // A missing attachment file is also refused before sending.
    EXPECT_TRUE(SmtpSender().send(s, m).reason.startsWith(QLatin1String("Attachment not found")));
}
