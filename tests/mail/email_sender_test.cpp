/*
 * Tests the mail layer below the settings window: the secret store for the SMTP password,
 * EmailSettings turning stored values into the server to use, and EmailSender delivering through
 * SmtpSender to a LoopbackSmtp server started per test. The helper custom builds a settings value
 * with a custom server and a fixed name, address, account and password, which the server-selection
 * table and the sender fixture both start from. EmailSenderTest gives each sender a program folder
 * and a user-data folder for the error log and collects the log callback's lines in notes, so
 * tests can check where the log went and that no password leaks into the log or notes.
 */
#include "LoopbackSmtp.h"
#include "base/Settings.h"
#include "mail/EmailSender.h"
#include "mail/MailErrorLog.h"
#include "mail/SecretStore.h"
#include "mail/SmtpSender.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::LoopbackSmtp;

namespace {

const QString kRelay = QStringLiteral("relay.example.test");

// An unopenable file gives an empty array, so a missing file makes every contains() check false.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Settings get a program folder with a trailing slash and the relay as the company mail host,
// which is what a cleared custom host is expected to read back as.
SettingsContext contextIn(const QTemporaryDir& dir)
{
    SettingsContext c;
    c.programFolder = dir.path() + QLatin1Char('/');
    c.companyMailHost = kRelay;
    return c;
}

// auth defaults to false; account and password are set in every case, so tests can check they are
// dropped when authentication or the custom server is off.
EmailSettings custom(const char* host, const char* port, bool ssl, bool auth = false)
{
    EmailSettings e;
    e.name = QStringLiteral("Ann");
    e.address = QStringLiteral("ann@example.com");
    e.useCustom = true;
    e.host = QString::fromLatin1(host);
    e.port = QString::fromLatin1(port);
    e.ssl = ssl;
    e.auth = auth;
    e.account = QStringLiteral("ann");
    e.password = QStringLiteral("pw");
    return e;
}

} // namespace

TEST(SecretStore, AFileStoreIsPrivateKeepsOtherEntriesAndRemovesAnEmptiedOne)
{
    QTemporaryDir dir;
    // The store path sits in a data subfolder that does not exist yet, so the first write must
    // create it.
    FileSecretStore store(dir.filePath(QStringLiteral("data/") + FileSecretStore::kFileName));
    bool ok = false;
    // Reading a missing key from a missing file gives an empty string with ok set to true, telling
    // no entry apart from a read failure.
    EXPECT_EQ(store.read(SecretStore::kSmtpPasswordKey, &ok), QString());
    EXPECT_TRUE(ok);
    // A value with a non-ASCII letter, a space and a quote checks that the stored text
    // round-trips.
    ASSERT_TRUE(store.write(SecretStore::kSmtpPasswordKey, QStringLiteral("pä ss\"word")));
    ASSERT_TRUE(store.write(QStringLiteral("other"), QStringLiteral("x")));
    EXPECT_EQ(store.read(SecretStore::kSmtpPasswordKey), QStringLiteral("pä ss\"word"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // No group or other permission bit may be set on the file, while the owner can read it.
    EXPECT_EQ(QFile::permissions(store.path()) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(store.path()) & QFile::ReadOwner);
    // Writing an empty value removes only that key; the other entry stays readable, and no .tmp
    // file is left behind by the write.
    ASSERT_TRUE(store.write(SecretStore::kSmtpPasswordKey, QString()));
    EXPECT_EQ(store.read(SecretStore::kSmtpPasswordKey), QString());
    EXPECT_EQ(store.read(QStringLiteral("other")), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(store.path() + QStringLiteral(".tmp")));

    // A folder that cannot exist (a file stands in its place) fails the write.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // A plain file named blocked makes the parent folder of broken's path impossible to create, so
    // the write reports false.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileSecretStore broken(dir.filePath(QStringLiteral("blocked/secrets.json")));
    EXPECT_FALSE(broken.write(SecretStore::kSmtpPasswordKey, QStringLiteral("pw")));
}

TEST(SecretStore, WithoutAKeyringServiceThePasswordGoesToAPrivateFileWithAVisibleWarning)
{
    // The session bus address is removed only around openSecretStore so it falls back to a
    // FileSecretStore in the given folder, and it is restored afterwards when it was set.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QTemporaryDir dir;
    const std::unique_ptr<SecretStore> store = openSecretStore(dir.path());
    if (!saved.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    auto* file = dynamic_cast<FileSecretStore*>(store.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), QDir(dir.path()).filePath(FileSecretStore::kFileName));
    EXPECT_TRUE(store->warning().contains(QDir::toNativeSeparators(file->path())));
}

TEST(EmailSettings, ServerInUse)
{
    const MailInstallation install{kRelay, true, {}};
    EmailSettings off = custom("smtp.own.test", "587", true, true);
    off.useCustom = false;
    // Each row gives the expected server: custom off, or on with a blank host, yields the relay on
    // 25 without TLS or login; SSL yields implicit TLS on 465 and STARTTLS on 587; host and port
    // are trimmed, so " 2525 " gives 2525.
    const struct
    {
        const char* name;
        EmailSettings settings;
        const char* host;
        int port;
        SmtpSecurity security;
        bool authenticate;
    } cases[] = {
        {"no custom server: the relay, plainly", off, "relay.example.test", 25, SmtpSecurity::None, false},
        {"custom, host empty: the relay, plainly", custom("  ", "587", true, true), "relay.example.test", 25,
         SmtpSecurity::None, false},
        {"custom, SSL, port 465: implicit TLS", custom("smtp.own.test", "465", true), "smtp.own.test", 465,
         SmtpSecurity::Implicit, false},
        {"custom, SSL, port 587: STARTTLS", custom("smtp.own.test", "587", true), "smtp.own.test", 587,
         SmtpSecurity::StartTls, false},
        {"custom, port empty: 25", custom("smtp.own.test", "", false), "smtp.own.test", 25,
         SmtpSecurity::None, false},
        {"custom, no SSL on 465: plain", custom("smtp.own.test", "465", false), "smtp.own.test", 465,
         SmtpSecurity::None, false},
        {"custom with authentication: LOGIN", custom(" smtp.own.test ", " 2525 ", false, true),
         "smtp.own.test", 2525, SmtpSecurity::None, true},
    };
    for (const auto& c : cases) {
        const std::optional<SmtpSettings> s = c.settings.serverInUse(install);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->host, QLatin1String(c.host)) << c.name;
        EXPECT_EQ(s->port, c.port) << c.name;
        EXPECT_EQ(s->security, c.security) << c.name;
        EXPECT_EQ(s->authenticate, c.authenticate) << c.name;
        // The password is passed on only when authenticating, and verifyPeer is expected on in
        // every case.
        EXPECT_EQ(s->password, c.authenticate ? QStringLiteral("pw") : QString()) << c.name;
        EXPECT_TRUE(s->verifyPeer) << c.name;
    }
    // A non-numeric port, zero, a value too large for a port and a negative one are refused, and
    // the problem text must quote the bad value.
    for (const char* bad : {"smtp", "0", "70000", "-1"}) {
        QString problem;
        EXPECT_FALSE(custom("smtp.own.test", bad, false).serverInUse(install, &problem)) << bad;
        EXPECT_TRUE(problem.contains(QLatin1String(bad))) << bad;
    }
}

TEST(EmailSettings, ClosingTheWindowKeepsTrimmedValuesAndACustomServerTurnedOffForgetsItsLogin)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("JOV.ini"));
    FileSecretStore secrets(dir.filePath(FileSecretStore::kFileName));

    // Custom server on, host and port left empty: the relay is stored as the custom host.
    EmailSettings typed = custom("", " ", true, true);
    typed.name = QStringLiteral("  Ann  ");
    typed.password = QStringLiteral("Sëcret-1");
    // normalized takes the relay so it can fill the empty host; the padded name comes back
    // trimmed.
    const EmailSettings kept = typed.normalized(kRelay);
    EXPECT_EQ(kept.name, QStringLiteral("Ann"));
    EXPECT_EQ(kept.host, kRelay);
    EXPECT_EQ(kept.port, QStringLiteral("25"));
    {
        Settings s(ini, contextIn(dir));
        ASSERT_TRUE(s.load());
        // write splits the values: the password goes to secrets, and the ini file is then expected
        // to hold neither the password nor a Password key.
        ASSERT_TRUE(kept.write(s, secrets));
        ASSERT_TRUE(s.save());
    }
    EXPECT_FALSE(readAll(ini).contains("Sëcret-1"));
    EXPECT_FALSE(readAll(ini).contains("Password"));
    {
        Settings s(ini, contextIn(dir));
        ASSERT_TRUE(s.load());
        const EmailSettings back = EmailSettings::read(s, secrets);
        EXPECT_TRUE(back.useCustom);
        EXPECT_EQ(back.host, kRelay);
        EXPECT_TRUE(back.ssl);
        EXPECT_TRUE(back.auth);
        EXPECT_EQ(back.account, QStringLiteral("ann"));
        EXPECT_EQ(back.password, QStringLiteral("Sëcret-1"));

        // Turned off: the relay, port 25, nothing secure, account and password gone.
        EmailSettings off = back;
        off.useCustom = false;
        const EmailSettings cleared = off.normalized(kRelay);
        EXPECT_EQ(cleared.host, kRelay);
        EXPECT_EQ(cleared.port, QStringLiteral("25"));
        EXPECT_FALSE(cleared.ssl || cleared.auth);
        EXPECT_TRUE(cleared.account.isEmpty() && cleared.password.isEmpty());
        ASSERT_TRUE(cleared.write(s, secrets));
        ASSERT_TRUE(s.save());
    }
    // Writing the cleared settings emptied the stored password too, not just the ini values.
    EXPECT_EQ(secrets.read(SecretStore::kSmtpPasswordKey), QString());

    // Custom values written by hand while the custom server is off are not read.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appended lines set SSL, authorization and an account while useCustom stays false; read must
    // ignore them, and the host setting must still read as the relay.
    file.write("EmailSMTPSSL=true\nEmailSMTPAuthorization=true\nEmailSMTPAuthAccount=old\n");
    file.close();
    Settings s(ini, contextIn(dir));
    ASSERT_TRUE(s.load());
    const EmailSettings next = EmailSettings::read(s, secrets);
    EXPECT_FALSE(next.useCustom || next.ssl || next.auth);
    EXPECT_TRUE(next.account.isEmpty());
    EXPECT_EQ(s.text(Key::EmailSMTPHost), kRelay);
}

// Each test gets fresh folders and notes; smtp is one SmtpSender shared by every sender a test
// creates.
class EmailSenderTest : public ::testing::Test
{
protected:
    EmailSender::Config config(int port, const QString& password = QString())
    {
        EmailSender::Config c;
        c.settings = custom("127.0.0.1", "", false, !password.isEmpty());
        c.settings.port = QString::number(port);
        c.settings.password = password;
        c.installation = {kRelay, true, {}};
        c.logFolder = program.path();
        c.fallbackLogFolder = userData.path();
        // The log callback stores lines instead of printing them, so tests can assert on notes.
        c.log = [this](const QString& line) { notes << line; };
        return c;
    }

    QTemporaryDir program;
    QTemporaryDir userData;
    QStringList notes;
    SmtpSender smtp;
};

TEST_F(EmailSenderTest, SendsFromTheUsersAddressToTheOneRecipientWithTheAttachment)
{
    // A plain server requiring AUTH LOGIN with the same password the config carries.
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, QStringLiteral("pw"), {}, false});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    const QString pdf = program.filePath(QStringLiteral("report.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n\x01\x02\xff");
    f.close();
    EmailSender sender(config(server.port(), QStringLiteral("pw")), smtp);
    // The recipient is padded with spaces; the server is expected to see it trimmed, with the
    // user's address as MAIL FROM and the account as login.
    ASSERT_TRUE(sender.send(QStringLiteral("JOV status file: report.pdf"), QStringLiteral("Attached"),
                            QStringLiteral(" boss@example.org "), pdf))
        << sender.lastResult().reason.toStdString();
    const QJsonObject got = server.messages().value(0);
    EXPECT_EQ(got.value("mail_from").toString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(got.value("to").toString(), QStringLiteral("boss@example.org"));
    EXPECT_EQ(got.value("login").toString(), QStringLiteral("ann"));
    // A successful send writes no error log and no notes.
    EXPECT_FALSE(QFile::exists(program.filePath(MailErrorLog::kFileName)));
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(EmailSenderTest, AcceptedButDroppedBeforeQuitCountsAsSentAndIsOnlyNoted)
{
    // dropAfterData makes the server close the connection after accepting the message; the send
    // still counts, one kNotClosedCleanly note is logged, and no error log is written.
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, {}, {}, true});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    EmailSender sender(config(server.port()), smtp);
    EXPECT_TRUE(sender.send(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("boss@example.org")));
    EXPECT_EQ(server.messages().size(), 1);
    EXPECT_EQ(notes, QStringList{EmailSender::kNotClosedCleanly});
    EXPECT_FALSE(QFile::exists(program.filePath(MailErrorLog::kFileName)));
}

TEST_F(EmailSenderTest, FailuresWriteTheErrorLogWithoutThePassword)
{
    const QString password = QStringLiteral("Top-Sëcret-77");
    // The password is also checked in base64, the form AUTH LOGIN carries it in, so neither form
    // may reach the log or notes.
    const QString base64 = QString::fromLatin1(password.toUtf8().toBase64());
    const int nowhere = LoopbackSmtp::unusedPort();
    // The server wants a different password, so the second case fails at authentication with a 535
    // reply; "onnect" in the first case matches either capitalization of connect.
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, QStringLiteral("other"), {}, false});
    ASSERT_TRUE(server.started()) << server.error().toStdString();

    const struct
    {
        const char* name;
        int port;
        const char* reasonHas;
    } cases[] = {
        {"unreachable port", nowhere, "onnect"},
        {"wrong password", server.port(), "535"},
    };
    for (const auto& c : cases) {
        // The log is removed before each case so each check reads only that case's log.
        QFile::remove(program.filePath(MailErrorLog::kFileName));
        EmailSender sender(config(c.port, password), smtp);
        EXPECT_FALSE(
            sender.send(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("boss@example.org")))
            << c.name;
        EXPECT_EQ(sender.errorLogPath(), program.filePath(MailErrorLog::kFileName)) << c.name;
        const QByteArray log = readAll(sender.errorLogPath());
        EXPECT_TRUE(log.contains("<MailError>")) << c.name;
        EXPECT_TRUE(log.contains(c.reasonHas)) << c.name << log.constData();
        EXPECT_FALSE(log.contains(password.toUtf8())) << c.name;
        EXPECT_FALSE(log.contains(base64.toLatin1())) << c.name;
        EXPECT_FALSE(notes.join(' ').contains(password)) << c.name;
    }
    // Neither case delivered a message.
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(EmailSenderTest, AProgramFolderThatCannotTakeTheLogSendsItToTheUsersDataFolder)
{
    EmailSender::Config c = config(LoopbackSmtp::unusedPort());
    // A file where the folder should be stands for a folder nobody may write to.
    c.logFolder = program.filePath(QStringLiteral("not-a-folder"));
    QFile blocker(c.logFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EmailSender sender(c, smtp);
    EXPECT_FALSE(sender.send(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("boss@example.org")));
    // With logFolder unusable, errorLogPath is expected in the user-data folder and the file must
    // exist there.
    EXPECT_EQ(sender.errorLogPath(), QDir(userData.path()).filePath(MailErrorLog::kFileName));
    EXPECT_TRUE(QFile::exists(sender.errorLogPath()));
}

TEST_F(EmailSenderTest, ABadPortOrAddressFailsWithoutTouchingTheNetwork)
{
    // The port is replaced by a name, so the config fails before connecting; the reason quotes the
    // value and an error log is still written.
    EmailSender::Config c = config(25);
    c.settings.port = QStringLiteral("smtp");
    EmailSender badPort(c, smtp);
    EXPECT_FALSE(badPort.send(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("boss@example.org")));
    EXPECT_TRUE(badPort.lastResult().reason.contains(QLatin1String("\"smtp\"")));
    EXPECT_TRUE(QFile::exists(badPort.errorLogPath()));

    EmailSender badRecipient(config(LoopbackSmtp::unusedPort()), smtp);
    // A recipient carrying CR LF and a second RCPT TO command is refused with a reason starting
    // "Invalid recipient".
    EXPECT_FALSE(badRecipient.send(QStringLiteral("s"), QStringLiteral("b"),
                                   QStringLiteral("a@b.org\r\nRCPT TO:<x@y.org>")));
    EXPECT_TRUE(badRecipient.lastResult().reason.startsWith(QLatin1String("Invalid recipient")));
}
