/*
 * Runs the jovctl send-status command as a separate process against a quote file or a server
 * database and checks that it mails the status PDF to a LoopbackSmtp server. The test writes a
 * JOV.ini under a temporary XDG config home pointing the custom SMTP host at the loopback port,
 * inserts one job header for warehouse T1 and one EmailStatus row for the recipient, and sets the
 * send flag before starting the process.
 */
#include "LoopbackSmtp.h"
#include "mail/EmailStatusTable.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace jov;
using jov::test::LoopbackSmtp;

namespace {

// jovctl send-status over a quote file and over a server database (--server, --location).
class MailCommandsDb : public test::DbTest
{
};

} // namespace

TEST_P(MailCommandsDb, SendStatusReachesTheLocationsQuotesOnEitherEngine)
{
    // Default options: plain SMTP with no login, no refused recipient and no drop after data.
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    QTemporaryDir config, data, program;
    ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("JOV"))));
    QFile ini(config.filePath(QStringLiteral("JOV/JOV.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Email]\nAddress=ann@example.com\n[Settings]\nEmailSMTPuseCustom=true\n"
                             "EmailSMTPHost=127.0.0.1\nEmailSMTPPort=%1\n")
                  .arg(server.port())
                  .toUtf8());
    ini.close();

    const QDateTime recd(QDate(2026, 12, 10), QTime(8, 30));
    db().execute(
        QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"QuoteBranchRecd\", \"QuoteBranchRecdDate\", \"QWinStatus\", "
            "\"Project Name\", \"Warehouse\") VALUES (?, ?, 0, 'Harbor Mall', 'T1')"),
        {recd, QDateTime(recd.date(), QTime())});
    const qint64 id = EmailStatusTable::add(db());
    db().execute(
        QStringLiteral(
            "UPDATE \"EmailStatus\" SET \"Email\"='boss@example.org', \"TimeToSend\"=? WHERE \"ID\"=?"),
        {QDateTime(QDate(1899, 12, 30), QTime(7, 30)), id});
    ASSERT_TRUE(EmailStatusTable::writeSendFlag(db()));

    QStringList args{QStringLiteral("--program-folder"), program.path(), QStringLiteral("send-status")};
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    if (isServer()) {
        // On a server the database name, host:port, user and location T1 are passed, with the
        // password given in the environment rather than on the command line.
        args << info().database << QStringLiteral("--server")
             << QStringLiteral("%1:%2").arg(info().host).arg(info().port) << QStringLiteral("--db-user")
             << info().user << QStringLiteral("--location") << QStringLiteral("T1");
        e.insert(QStringLiteral("JOV_DB_PASSWORD"), info().password);
    } else {
        args << info().filePath;
    }
    // --now fixes the run's time at 07:31, one minute after the row's 07:30 send time.
    args << QStringLiteral("--now") << QStringLiteral("2026-12-11 07:31");
    // The XDG folders point the child at the temporary JOV.ini and data folder, and it gets no
    // session bus address.
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    e.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    e.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")), args);
    // Waits up to 120 s for the process to finish.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Exactly one line is printed, naming the recipient and the PDF file named after the run date.
    EXPECT_EQ(out, QStringLiteral("Sent to boss@example.org: JOV_Undetermined_20261211.pdf\n"));
    ASSERT_EQ(server.messages().size(), 1);
    // The first attachment's base64 data is decoded and must begin with the PDF signature.
    EXPECT_TRUE(QByteArray::fromBase64(server.messages()
                                           .front()
                                           .value("attachments")
                                           .toArray()
                                           .first()
                                           .toObject()
                                           .value("data_b64")
                                           .toString()
                                           .toLatin1())
                    .startsWith("%PDF"));
    // LastSent holds the --now time.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"LastSent\" FROM \"EmailStatus\"")).toDateTime(),
              QDateTime(QDate(2026, 12, 11), QTime(7, 31)));
}

JOV_INSTANTIATE_DB_TEST(MailCommandsDb);
