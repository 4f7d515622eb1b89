/*
 * Runs the built jovctl program as a separate process over a copy of the installation's quote
 * file, with settings that point it at a LoopbackSmtp server started in the same test. It then
 * checks what the program printed and what the server received. SetUp copies the file and opens a
 * Connection to it, so each test can seed rows before the program runs. writeSettings must be
 * called with the server's port before the first jovctl call. jovctl points the program's config
 * and data homes at temporary folders, and runTool passes the received PDF to pdftotext and
 * pdftoppm.
 */
#include "LoopbackSmtp.h"
#include "db/Connection.h"
#include "mail/EmailStatusTable.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::LoopbackSmtp;

namespace {

// jovctl send-status and send-followups run as a cron job would run them: the built program
// in a home of its own, over a quote file, sending to a loopback server.
class MailCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QFile does not create folders, so the JOV folder must exist before writeSettings opens
        // JOV/JOV.ini for writing.
        ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("JOV"))));
        quoteFile = files.filePath(QStringLiteral("JOV.mdb"));
        // Each test works on a fresh copy, so rows added here never reach the installation file.
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), quoteFile);
        db.setInfo(ConnectionInfo::sqliteFile(quoteFile));
        db.open();
    }

    // Overwrites the whole settings file. arg() fills in EmailSMTPPort, so the port the loopback
    // server got is the one the program dials.
    void writeSettings(int port)
    {
        QFile ini(config.filePath(QStringLiteral("JOV/JOV.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Email]\nName=Ann\nAddress=ann@example.com\n[Settings]\n"
                                 "EmailSMTPuseCustom=true\nEmailSMTPHost=127.0.0.1\nEmailSMTPPort=%1\n"
                                 "UndetWinDaysBack=14\nEmailStatusDaily=true\n")
                      .arg(port)
                      .toUtf8());
    }

    struct Run
    {
        // Stays -1 when the program timed out or did not exit normally, so an exit check then
        // fails instead of passing on a default 0.
        int exit = -1;
        QString out;
        QString err;
    };

    Run jovctl(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        e.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        // The program then runs without the desktop session's bus, as it would under cron.
        e.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        p.setProcessEnvironment(e);
        // --program-folder comes before the command's own arguments, so every call names the empty
        // temporary program folder.
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("--program-folder"), program.path()} + args);
        // The limit is two minutes. On a timeout the default Run, with exit -1 and no output, is
        // returned.
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Returns the tool's standard output. On failure it returns a marker text carrying the tool's
    // standard error instead, so the contains-checks that follow fail and print why.
    static QString runTool(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir config;
    QTemporaryDir data;
    QTemporaryDir program;
    QTemporaryDir files;
    QString quoteFile;
    Connection db{QStringLiteral("setup")};
};

} // namespace

TEST_F(MailCommands, SendStatusMailsTheUndeterminedReportOnceAtItsTime)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    writeSettings(server.port());
    // A quote received the day before the --now times used below. Its date column holds that same
    // day at midnight.
    const QDateTime recd(QDate(2026, 12, 10), QTime(8, 30));
    db.execute(QStringLiteral(
                   "INSERT INTO \"JobHeader\" (\"QuoteBranchRecd\", \"QuoteBranchRecdDate\", \"QWinStatus\", "
                   "\"Project Name\", \"CompanyName\") VALUES (?, ?, 0, 'Harbor Mall', 'Acme Sprinkler')"),
               {recd, QDateTime(recd.date(), QTime())});
    // add creates the row, and the update then gives it an address and a send time. Only the time
    // of TimeToSend counts, so it is stored on a fixed base date.
    const qint64 id = EmailStatusTable::add(db);
    db.execute(
        QStringLiteral(
            "UPDATE \"EmailStatus\" SET \"Email\"='boss@example.org', \"TimeToSend\"=? WHERE \"ID\"=?"),
        {QDateTime(QDate(1899, 12, 30), QTime(7, 30)), id});

    // Without the system flag there is nothing to send.
    Run r = jovctl({QStringLiteral("send-status"), quoteFile, QStringLiteral("--now"),
                    QStringLiteral("2026-12-11 07:31")});
    // This run comes before writeSendFlag, so the program finds the flag unset and reports it off,
    // still with exit 0.
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("EmailStatusToSend is off"))) << r.out.toStdString();
    // writeSendFlag returns true here because an active row with an address now exists.
    ASSERT_TRUE(EmailStatusTable::writeSendFlag(db));

    // 07:29 is one minute before the 07:30 send time, so nothing is due. 07:31 is past it, so the
    // next run sends.
    r = jovctl({QStringLiteral("send-status"), quoteFile, QStringLiteral("--now"),
                QStringLiteral("2026-12-11 07:29")});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("No subscription is due."))) << r.out.toStdString();
    r = jovctl({QStringLiteral("send-status"), quoteFile, QStringLiteral("--now"),
                QStringLiteral("2026-12-11 07:31")});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // The whole output is compared: one line naming the recipient and the report file, whose name
    // carries the --now day as yyyyMMdd.
    EXPECT_EQ(r.out, QStringLiteral("Sent to boss@example.org: JOV_Undetermined_20261211.pdf\n"))
        << r.err.toStdString();
    // Later the same day the row has already been sent, so nothing goes and the server still holds
    // one message.
    r = jovctl({QStringLiteral("send-status"), quoteFile, QStringLiteral("--now"),
                QStringLiteral("2026-12-11 10:00")});
    EXPECT_TRUE(r.out.contains(QLatin1String("No subscription is due."))) << r.out.toStdString();
    ASSERT_EQ(server.messages().size(), 1);

    // The attachment is the report: a PDF that renders, with the title and the quote in it.
    const QJsonObject attachment =
        server.messages().front().value("attachments").toArray().first().toObject();
    const QString pdf = files.filePath(QStringLiteral("received.pdf"));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromBase64(attachment.value("data_b64").toString().toLatin1()));
    out.close();
    const QString text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Vantrel - Quotes with Undetermined Win status")))
        << text.toStdString();
    // The project name, cut at its column's edge.
    EXPECT_TRUE(text.contains(QLatin1String("Harbor"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Day Totals:"))) << text.toStdString();
    // Renders only page 1 (-f 1 -l 1) at 50 dpi into page-1.png. A file over 1000 bytes shows the
    // page drew something, not just that the PDF parsed.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), pdf, files.filePath(QStringLiteral("page"))});
    EXPECT_GT(QFileInfo(files.filePath(QStringLiteral("page-1.png"))).size(), 1000);
}

TEST_F(MailCommands, SendFollowupsRemindsTheSalespersonInTheEveningOnly)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    writeSettings(server.port());
    db.execute(
        QStringLiteral("INSERT INTO \"SalesPeople\" (\"Salesperson\", \"SalespersonEmail\") VALUES ('Sam', "
                       "'sam@example.org')"));
    // The company name carries a CR LF followed by a header-like line, to check that the subject
    // keeps it on one line.
    db.execute(
        QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"QuoteCompleted\", \"QuoteFollowup\", \"FollowupSalesperson\", "
            "\"CompanyName\", \"Project Name\", \"Warehouse\") VALUES (?, ?, 'Sam', 'Acme\r\nBcc: "
            "x@evil.org', "
            "'Harbor Mall', 'SAC')"),
        {QDateTime(QDate(2026, 12, 1), QTime(9, 0)), QDateTime(QDate(2026, 12, 11), QTime())});

    // 10:00 is outside the reminder hours, so no check runs and nothing is sent.
    Run r = jovctl({QStringLiteral("send-followups"), quoteFile, QStringLiteral("--now"),
                    QStringLiteral("2026-12-11 10:00")});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("No check: outside the reminder hours")))
        << r.out.toStdString();
    // At 18:30 the one quote with a followup that day for Sam yields one reminder. At 19:30 a
    // check does run, but the same reminder is not sent again.
    r = jovctl({QStringLiteral("send-followups"), quoteFile, QStringLiteral("--now"),
                QStringLiteral("2026-12-11 18:30")});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("1 reminder(s) sent."))) << r.out.toStdString();
    r = jovctl({QStringLiteral("send-followups"), quoteFile, QStringLiteral("--now"),
                QStringLiteral("2026-12-11 19:30")});
    EXPECT_TRUE(r.out.contains(QLatin1String("0 reminder(s) sent."))) << r.out.toStdString();

    ASSERT_EQ(server.messages().size(), 1);
    const QJsonObject got = server.messages().front();
    // The recipient is the salesperson's address from SalesPeople, found through
    // FollowupSalesperson.
    EXPECT_EQ(got.value("rcpt_tos").toArray(), QJsonArray{QStringLiteral("sam@example.org")});
    // The company name from the table cannot add a header line.
    EXPECT_EQ(got.value("subject").toString(),
              QStringLiteral("Followup reminder for JOV (12/11 for Acme  Bcc: x@evil.org)."));
    const QByteArray raw = server.raw(1);
    // Only the header block, up to the first blank line, is searched, so no header line may begin
    // with Bcc.
    EXPECT_FALSE(raw.left(raw.indexOf("\r\n\r\n")).contains("\nBcc:")) << raw.left(600).toStdString();
    // Exit code 2 is a usage error: send-followups without a quote file, and send-status with a
    // --now value it cannot read.
    EXPECT_EQ(jovctl({QStringLiteral("send-followups")}).exit, 2);
    EXPECT_EQ(
        jovctl({QStringLiteral("send-status"), quoteFile, QStringLiteral("--now"), QStringLiteral("today")})
            .exit,
        2);
}
