// Follow-up reminders of hostile quotes sent to a real SMTP server on the loopback: no quote
// text reaches a header as a line of its own, and the body arrives as it was written.
#include "base/Clock.h"
#include "mail/EmailSender.h"
#include "mail/FollowupCheck.h"
#include "mail/LoopbackSmtp.h"
#include "mail/MailMessage.h"
#include "mail/SmtpSender.h"
#include "support/DbFixture.h"
#include "support/HostileQuotes.h"

#include <QDir>
#include <QJsonArray>

using namespace jov;
using test::HostileQuotes;
using test::LoopbackSmtp;

class HostileMailTest : public test::DbTest
{
};

TEST_P(HostileMailTest, RemindersCarryTheTextsInTheBodyAndNeverAsHeaders)
{
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, QString(), {}, false});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    HostileQuotes::write(db(), QStringLiteral("SAC"));
    db().execute(
        QStringLiteral("INSERT INTO \"SalesPeople\" (\"Salesperson\", \"SalespersonEmail\") VALUES (?, ?)"),
        {QStringLiteral("Sam"), QStringLiteral("sam@example.org")});
    // Every text quote is completed and due for a reminder; its phone number is hostile too.
    const QDateTime due(QDate(2026, 3, 20), QTime(9, 0));
    for (const auto& t : HostileQuotes::texts())
        db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"QuoteCompleted\" = ?, \"QuoteFollowup\" = ?, "
                                    "\"FollowupSalesperson\" = 'Sam', \"CustPhone\" = ? WHERE \"ID\" = ?"),
                     {due, due, HostileQuotes::fitted(t.value, 20), HostileQuotes::idOf(db(), t.name)});

    EmailSender::Config config;
    config.settings.name = QStringLiteral("Ann");
    config.settings.address = QStringLiteral("ann@example.com");
    config.settings.useCustom = true;
    config.settings.host = QStringLiteral("127.0.0.1");
    config.settings.port = QString::number(server.port());
    config.installation = {QStringLiteral("relay.example.test"), true, {}};
    config.logFolder = tempDir();
    config.fallbackLogFolder = tempDir();
    config.log = [](const QString&) {};
    SmtpSender smtp;
    EmailSender sender(config, smtp);

    struct Sent
    {
        QString subject, body;
    };
    std::vector<Sent> sent;
    FollowupRequest request;
    request.connection = &db();
    request.programFolder = tempDir();
    request.location = isServer() ? QStringLiteral("SAC") : QString();
    request.requested = true;
    request.send = [&](const QString& subject, const QString& body, const QString& to) {
        sent.push_back({subject, body});
        const bool ok = sender.send(subject, body, to);
        EXPECT_TRUE(ok) << sender.lastResult().reason.toStdString();
        return ok;
    };
    FixedClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 30)));
    const FollowupResult result = FollowupCheck::run(request);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.sent, int(HostileQuotes::texts().size()));

    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), int(sent.size()));
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(sent[size_t(i)].subject.toStdString());
        EXPECT_EQ(got[i].value(QStringLiteral("rcpt_tos")).toArray(),
                  QJsonArray{QStringLiteral("sam@example.org")});
        // The subject arrives on one line, its breaks and control characters blanks.
        EXPECT_EQ(got[i].value(QStringLiteral("subject")).toString(),
                  MailMessage::headerText(sent[size_t(i)].subject));
        // Every header line is one of ours: nothing a quote text started.
        const QByteArray raw = server.raw(i + 1);
        const QByteArray headers = raw.left(raw.indexOf("\r\n\r\n"));
        for (const QByteArray& line : headers.split('\n')) {
            const QByteArray l = line.trimmed();
            if (line.startsWith(' ') || line.startsWith('\t') || l.isEmpty())
                continue;
            const QByteArray name = l.left(l.indexOf(':')).toLower();
            EXPECT_TRUE(QByteArrayList({"date", "from", "to", "subject", "message-id", "mime-version",
                                        "content-type", "x-peer", "x-mailfrom", "x-rcptto"})
                            .contains(name))
                << "header line: " << l.toStdString();
        }
        // The body round-trips with its line ends as CR LF (a lone CR or LF cannot cross SMTP).
        const QByteArray body =
            QByteArray::fromBase64(got[i].value(QStringLiteral("body_b64")).toString().toLatin1());
        EXPECT_EQ(body, MailMessage::bodyBytes(sent[size_t(i)].body));
    }
    // The texts reached the bodies: the injected SQL and the right-to-left text among them.
    QString bodies;
    for (const Sent& s : sent)
        bodies += s.body;
    for (const char* name : {"sql", "rtl", "emoji", "header"})
        EXPECT_TRUE(bodies.contains(HostileQuotes::text(QLatin1String(name)))) << name;
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), "");
}

JOV_INSTANTIATE_DB_TEST(HostileMailTest);
