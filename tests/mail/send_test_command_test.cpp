/*
 * Runs jovctl send-test as a separate process, with its config and data homes in temporary
 * folders, against a LoopbackSmtp server that expects one password. writeSettings turns
 * authentication on or off. jovctl can feed bytes to the program's standard input. The password
 * then comes either from the program's file secret store or, with --password-stdin, from that
 * input. The tests check delivery, how a refused login is reported, and the exit code for usage
 * errors.
 */
#include "LoopbackSmtp.h"
#include "mail/MailErrorLog.h"
#include "mail/SecretStore.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::LoopbackSmtp;

namespace {

// jovctl send-test run as a program in a home of its own: the settings file and the
// secret store's file lie where the program reads them.
class SendTestCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // JOV under the config home must exist before writeSettings opens JOV/JOV.ini.
        ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("JOV"))));
        ASSERT_TRUE(QDir().mkpath(program.path()));
    }

    void writeSettings(int port, bool auth)
    {
        QFile ini(config.filePath(QStringLiteral("JOV/JOV.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Email]\nName=Ann\nAddress=ann@example.com\n[Settings]\n"
                                 "EmailSMTPuseCustom=true\nEmailSMTPHost=127.0.0.1\nEmailSMTPPort=%1\n"
                                 "EmailSMTPAuthorization=%2\nEmailSMTPAuthAccount=ann\n")
                      .arg(port)
                      .arg(auth ? "true" : "false")
                      .toUtf8());
    }

    struct Run
    {
        int exit = -1;
        QString out;
        QString err;
    };

    // Always prepends --program-folder and send-test, so args holds only the command's own
    // options.
    Run jovctl(const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        e.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        e.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        p.setProcessEnvironment(e);
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("--program-folder"), program.path(), QStringLiteral("send-test")} +
                    args);
        // Standard input is written and then closed, so a read of it sees end of input even when
        // input is empty.
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return {};
        // exit stays -1 after a timeout or crash, so such a run never matches an expected code.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir config;
    QTemporaryDir data;
    QTemporaryDir program;
};

} // namespace

TEST_F(SendTestCommand, SendsWithThePasswordFromTheStoreOrStandardInput)
{
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, QStringLiteral("Pw-9"), {}, false});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    writeSettings(server.port(), true);

    // The program's own store: no keyring in this environment, so the private file.
    FileSecretStore store(QDir(data.path()).filePath(QStringLiteral("JOV/") + FileSecretStore::kFileName));
    ASSERT_TRUE(store.write(SecretStore::kSmtpPasswordKey, QStringLiteral("Pw-9")));
    const Run stored = jovctl({QStringLiteral("--to"), QStringLiteral("boss@example.org")});
    EXPECT_EQ(stored.exit, 0) << stored.err.toStdString();
    EXPECT_TRUE(stored.out.contains(QLatin1String("Sent to boss@example.org via 127.0.0.1:")))
        << stored.out.toStdString();
    // The program says on standard error that no keyring was found, and still sends with the
    // stored password.
    EXPECT_TRUE(stored.err.contains(QLatin1String("No system keyring"))) << stored.err.toStdString();
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages().front().value("mail_from").toString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(server.messages().front().value("subject").toString(), QStringLiteral("JOV test message"));

    // A wrong password on standard input makes the login fail. The run exits 1, and standard error
    // shows the server's 535 reply and the error log's path. Neither that stream nor the log may
    // hold the typed text.
    const Run typed = jovctl(
        {QStringLiteral("--to"), QStringLiteral("boss@example.org"), QStringLiteral("--password-stdin")},
        "Wrong-1\n");
    EXPECT_EQ(typed.exit, 1);
    EXPECT_TRUE(typed.err.contains(QLatin1String("535"))) << typed.err.toStdString();
    EXPECT_FALSE(typed.err.contains(QLatin1String("Wrong-1")));
    const QString log = QDir(program.path()).filePath(MailErrorLog::kFileName);
    EXPECT_TRUE(typed.err.contains(log)) << typed.err.toStdString();
    QFile report(log);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_FALSE(report.readAll().contains("Wrong-1"));
    // The count is still 1, from the first send.
    EXPECT_EQ(server.messages().size(), 1);
}

TEST_F(SendTestCommand, UsageErrors)
{
    // Exit 2 for no options at all, for --to without an address, and for an extra word after the
    // address.
    EXPECT_EQ(jovctl({}).exit, 2);
    EXPECT_EQ(jovctl({QStringLiteral("--to")}).exit, 2);
    EXPECT_EQ(jovctl({QStringLiteral("--to"), QStringLiteral("a@b.org"), QStringLiteral("secret")}).exit, 2);
}
