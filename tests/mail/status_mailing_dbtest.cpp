/*
 * Tests StatusMailing::run. A pass finds the subscriptions due at the clock time and has a report
 * PDF made in a private temporary folder. It mails the PDF through EmailSender and SmtpSender to a
 * LoopbackSmtp server, then writes LastSent. The fixture seeds EmailStatus rows with subscribe and
 * builds the request with a makeReport callback. That callback records each path and writes a
 * fixed PDF unless quotesInRange is false. Each call to run is one pass. FixedClock sets the time
 * that pass sees, so due and not-due cases follow from the send times.
 */
#include "LoopbackSmtp.h"
#include "base/Clock.h"
#include "data/ForceOffFile.h"
#include "mail/EmailSender.h"
#include "mail/EmailStatusTable.h"
#include "mail/SmtpSender.h"
#include "mail/StatusMailing.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

using namespace jov;
using jov::test::LoopbackSmtp;

namespace {

// 2026-12-11 is a Friday.
QDateTime friday(int hour, int minute)
{
    return QDateTime(QDate(2026, 12, 11), QTime(hour, minute));
}

// The bytes hold a NUL, so the length comes from sizeof less the terminator; reading them as a C
// string would stop at the NUL.
constexpr char kPdfBytes[] = "%PDF-1.4\n% a report\n\x00\x01\x02\xff\xfe\r\n%%EOF\n";
const QByteArray kPdf(kPdfBytes, sizeof kPdfBytes - 1);

class StatusMailingTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // When the base fixture skipped or failed fatally, there is no database to set folders up
        // for.
        if (IsSkipped() || HasFatalFailure())
            return;
        // temp is where each pass makes its private report folder.
        program = QDir(tempDir()).filePath(QStringLiteral("program"));
        data = QDir(tempDir()).filePath(QStringLiteral("data"));
        temp = QDir(tempDir()).filePath(QStringLiteral("temp"));
        for (const QString& f : {program, data, temp})
            ASSERT_TRUE(QDir().mkpath(f));
    }

    qint64 subscribe(const QString& email, QTime time, std::optional<QDateTime> lastSent = std::nullopt,
                     bool send = true)
    {
        // add makes the row and the update fills it in. TimeToSend keeps only a time, stored on a
        // fixed base date, and an empty optional writes NULL to LastSent.
        const qint64 id = EmailStatusTable::add(db());
        db().execute(
            QStringLiteral("UPDATE \"EmailStatus\" SET \"Email\"=?, \"TimeToSend\"=?, \"LastSent\"=?, "
                           "\"Send\"=? WHERE \"ID\"=?"),
            {email, QDateTime(QDate(1899, 12, 30), time), lastSent ? QVariant(*lastSent) : QVariant(), send,
             id});
        return id;
    }

    QVariant lastSent(qint64 id)
    {
        return db().scalar(QStringLiteral("SELECT \"LastSent\" FROM \"EmailStatus\" WHERE \"ID\"=?"), {id});
    }

    StatusMailingRequest request()
    {
        StatusMailingRequest r;
        r.connection = &db();
        r.programFolder = program;
        r.dataFolder = data;
        r.userAddress = QStringLiteral("me@example.com");
        r.captureFallback = QStringLiteral("sysadmin@example.com");
        r.tempParent = temp;
        // Called with a path inside the pass's own folder. Returning false tells the pass no
        // quotes were in range.
        r.makeReport = [this](const QString& path) {
            reports << path;
            // The folder is this run's own.
            const QFileInfo folder(QFileInfo(path).absolutePath());
            // The folder must grant no read or write rights to group or others.
            EXPECT_EQ(folder.permissions() &
                          (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                      QFile::Permissions());
            if (!quotesInRange)
                return false;
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kPdf);
            return true;
        };
        return r;
    }

    StatusMailingResult run(int port)
    {
        EmailSender::Config c;
        // Mail goes out from this address, not from userAddress. The port is passed as text.
        c.settings.address = QStringLiteral("office@example.com");
        c.settings.useCustom = true;
        c.settings.host = QStringLiteral("127.0.0.1");
        c.settings.port = QString::number(port);
        c.installation.builtInHost = QStringLiteral("relay.invalid");
        c.logFolder = program;
        // Log lines are dropped, but failures still reach the error log in logFolder, as the
        // failure test checks.
        c.log = [](const QString&) {};
        EmailSender sender(c, smtp);
        return StatusMailing::run(request(), sender);
    }

    QString program, data, temp;
    QStringList reports;
    bool quotesInRange = true;
    SmtpSender smtp;
};

} // namespace

TEST_P(StatusMailingTest, DueSubscriptionsGetThePdfOnceADay)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    const qint64 early = subscribe(QStringLiteral("early@example.org"), QTime(7, 30));
    const qint64 late = subscribe(QStringLiteral("late@example.org"), QTime(9, 0));
    // A row with Send false is never due, whatever its time.
    subscribe(QStringLiteral("off@example.org"), QTime(0, 0), std::nullopt, false);

    {
        // At 07:31 only the 07:30 row is due; the 09:00 row is not yet.
        FixedClock clock(friday(7, 31));
        const StatusMailingResult r = run(server.port());
        EXPECT_FALSE(r.failed) << r.failure.toStdString();
        EXPECT_EQ(r.sent, QStringList{QStringLiteral("early@example.org: JOV_Undetermined_20261211.pdf")});
    }
    ASSERT_EQ(server.messages().size(), 1);
    const QJsonObject got = server.messages().front();
    EXPECT_EQ(got.value("mail_from").toString(), QStringLiteral("office@example.com"));
    EXPECT_EQ(got.value("rcpt_tos").toArray().first().toString(), QStringLiteral("early@example.org"));
    EXPECT_EQ(got.value("subject").toString(),
              QStringLiteral("JOV status file: JOV_Undetermined_20261211.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(got.value("body_b64").toString().toLatin1()).trimmed(),
              QByteArray("Attached is a daily report of JOV Undetermined Win status quotes"));
    const QJsonObject attachment = got.value("attachments").toArray().first().toObject();
    EXPECT_EQ(attachment.value("name").toString(), QStringLiteral("JOV_Undetermined_20261211.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(attachment.value("data_b64").toString().toLatin1()), kPdf);
    // LastSent is set to the clock time of the send.
    EXPECT_EQ(lastSent(early).toDateTime(), friday(7, 31));
    EXPECT_TRUE(lastSent(late).isNull());
    // The private folder is gone with the report in it.
    ASSERT_EQ(reports.size(), 1);
    // After the pass, the report's folder is removed and temp is left empty.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(reports.front()).absolutePath()));
    EXPECT_TRUE(QDir(temp).isEmpty());

    // LastSent keeps the early one from going again today; the late one goes after its time.
    {
        // At 08:59 early has already gone today and late is not yet due. 09:01 sends late, and
        // 23:59 sends nothing, so two messages in all.
        FixedClock clock(friday(8, 59));
        EXPECT_TRUE(run(server.port()).sent.isEmpty());
    }
    {
        FixedClock clock(friday(9, 1));
        EXPECT_EQ(run(server.port()).sent.size(), 1);
    }
    {
        FixedClock clock(friday(23, 59));
        EXPECT_TRUE(run(server.port()).sent.isEmpty());
    }
    EXPECT_EQ(server.messages().size(), 2);
    EXPECT_EQ(server.messages().last().value("rcpt_tos").toArray().first().toString(),
              QStringLiteral("late@example.org"));
}

TEST_P(StatusMailingTest, AFailedSendStopsThePassAndLeavesLastSentSoItIsDueAgain)
{
    // The server is set to refuse the second row's address.
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, {}, QStringLiteral("refused"), false});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    // An address no server could take is passed over and does not hold back the others.
    const qint64 bad = subscribe(QStringLiteral("0-a@example.org, b@example.org"), QTime(7, 0));
    const qint64 first = subscribe(QStringLiteral("a-refused@example.org"), QTime(7, 0));
    const qint64 second = subscribe(QStringLiteral("b@example.org"), QTime(7, 0));
    FixedClock clock(friday(8, 0));
    const StatusMailingResult r = run(server.port());
    // The invalid row gives a note, the refused one fails the pass, and the row after it is never
    // tried.
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.sent.isEmpty());
    EXPECT_EQ(r.due, 2); // the last one was not looked at
    EXPECT_EQ(r.notes, QStringList{QStringLiteral("0-a@example.org, b@example.org: not a valid address")});
    EXPECT_TRUE(lastSent(bad).isNull());
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_TRUE(lastSent(first).isNull());
    EXPECT_TRUE(lastSent(second).isNull());
    // The failure is written to errorLog.xml in the program folder.
    EXPECT_TRUE(QFile::exists(QDir(program).filePath(QStringLiteral("errorLog.xml"))));
    // No LastSent changed, so a rerun finds the same two rows due.
    EXPECT_EQ(run(server.port()).due, 2); // due again on the next tick
}

TEST_P(StatusMailingTest, NoQuotesInRangeSendsNothingAndAsksAgainNextTime)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    const qint64 id = subscribe(QStringLiteral("boss@example.org"), QTime(7, 0));
    // With makeReport returning false, each pass asks for the report again but mails nothing and
    // leaves LastSent null. This does not count as a failure.
    quotesInRange = false;
    FixedClock clock(friday(8, 0));
    EXPECT_FALSE(run(server.port()).failed);
    EXPECT_FALSE(run(server.port()).failed);
    EXPECT_EQ(reports.size(), 2);
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_TRUE(lastSent(id).isNull());
}

TEST_P(StatusMailingTest, MarkerFilesRedirectOrStopTheMail)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    subscribe(QStringLiteral("boss@example.org"), QTime(7, 0));
    FixedClock clock(friday(8, 0));
    const auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };

    // A Tamix.xxx file in the program folder makes the pass skip as NotThisComputer, and the
    // force-off file in the data folder makes it skip as Suspended. Neither asks for a report.
    ASSERT_TRUE(touch(QDir(program).filePath(QStringLiteral("Tamix.xxx"))));
    EXPECT_EQ(run(server.port()).skipped, StatusMailingResult::Skip::NotThisComputer);
    ASSERT_TRUE(QFile::remove(QDir(program).filePath(QStringLiteral("Tamix.xxx"))));
    ASSERT_TRUE(touch(ForceOffFile::path(data)));
    EXPECT_EQ(run(server.port()).skipped, StatusMailingResult::Skip::Suspended);
    ASSERT_TRUE(QFile::remove(ForceOffFile::path(data)));
    EXPECT_TRUE(reports.isEmpty());

    // While EmailCapture.xxx is present, the mail goes to userAddress instead of the subscriber.
    ASSERT_TRUE(touch(QDir(program).filePath(QStringLiteral("EmailCapture.xxx"))));
    EXPECT_EQ(run(server.port()).sent.size(), 1);
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages().front().value("rcpt_tos").toArray().first().toString(),
              QStringLiteral("me@example.com"));
    StatusMailingRequest r = request();
    // A blank userAddress falls back to captureFallback while the capture marker is still in
    // place.
    r.userAddress = QStringLiteral("  ");
    EXPECT_EQ(StatusMailing::recipient(r, QStringLiteral("boss@example.org")),
              QStringLiteral("sysadmin@example.com"));
}

TEST_P(StatusMailingTest, TheSendFlagSaysWhetherAnActiveSubscriptionWithAnAddressExists)
{
    // writeSendFlag returns whether an active row with an address exists. It is false on an empty
    // table and for a row without an address, true once an address is set, and false again after
    // remove.
    EXPECT_FALSE(EmailStatusTable::writeSendFlag(db()));
    const qint64 id = EmailStatusTable::add(db()); // no address yet
    EXPECT_FALSE(EmailStatusTable::writeSendFlag(db()));
    EXPECT_FALSE(EmailStatusTable::sendFlag(db()));
    db().execute(QStringLiteral("UPDATE \"EmailStatus\" SET \"Email\"='x@example.org' WHERE \"ID\"=?"), {id});
    EXPECT_TRUE(EmailStatusTable::writeSendFlag(db()));
    EXPECT_TRUE(EmailStatusTable::sendFlag(db()));
    const std::vector<StatusSubscription> active = EmailStatusTable::readActive(db());
    ASSERT_EQ(active.size(), 1u);
    // A new subscription is for Monday to Friday.
    EXPECT_EQ(active.front().days, (std::array<bool, 7>{false, true, true, true, true, true, false}));
    EmailStatusTable::remove(db(), id);
    EXPECT_FALSE(EmailStatusTable::writeSendFlag(db()));
}

// TEST_P cases run only once instantiated, and this macro instantiates them for this fixture.
JOV_INSTANTIATE_DB_TEST(StatusMailingTest);
