/*
 * Drives the email-parameters window through its widgets and checks what it shows and what it
 * keeps when it closes. ScriptedPrompt captures the message boxes the window raises, so each test
 * can assert their texts and captions instead of blocking on them. MessageRecorder makes itself
 * the target for application messages and stores the numbers it receives, so the suspension test
 * can see which message the window posts. Each test builds the window from an EmailSettings value
 * and the relay host kRelay, changes controls, closes it through a button or forceClose, then
 * reads settings().
 */
#include "base/Messages.h"
#include "mail/ui/TfrmEmailDefaults.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::waitUntil;

namespace {

const QString kRelay = QStringLiteral("relay.example.test");

// Stands in for the main window: while it lives, setMessageTarget points at it, and the destructor
// resets the target to null so no message is delivered to a destroyed object.
class MessageRecorder : public QObject
{
public:
    MessageRecorder() { setMessageTarget(this); }
    ~MessageRecorder() override { setMessageTarget(nullptr); }
    // Message events are consumed and their numbers recorded in arrival order; every other event
    // goes on to QObject so normal object handling is kept.
    bool event(QEvent* e) override
    {
        if (MessageEvent::isMessage(e)) {
            numbers.push_back(static_cast<MessageEvent*>(e)->number());
            return true;
        }
        return QObject::event(e);
    }
    std::vector<int> numbers;
};

// A valid identity with name and address filled, which the exit check requires; the server fields
// keep their defaults.
EmailSettings identity()
{
    EmailSettings e;
    e.name = QStringLiteral("Ann");
    e.address = QStringLiteral("ann@example.com");
    return e;
}

} // namespace

TEST(TfrmEmailDefaults, ShowsEveryControlWithItsCaptionAndTheCustomGroupWidensTheWindow)
{
    test::ScriptedPrompt prompt;
    // The third argument is a text about the password store; with it passed, the test expects
    // lblPasswordStore to be visible.
    TfrmEmailDefaults window(identity(), kRelay, QStringLiteral("No system keyring is available"));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Email Parameters"));
    EXPECT_EQ(window.chkShowCustom->text(), QStringLiteral("Show Custom sending Parameters"));
    EXPECT_EQ(window.grbSMTP->title(), QStringLiteral("Custom sending parameters"));
    EXPECT_EQ(window.chkCustomSMTP->text(), QStringLiteral("Use the following SMTP parameters"));
    EXPECT_EQ(window.chkOutgoingServerAuthentication->text(),
              QStringLiteral("Server requires Authentication"));
    EXPECT_EQ(window.grbOutgoingServer->title(), QStringLiteral("Outgoing Mail Server"));
    EXPECT_EQ(window.chkSSL->text(), QStringLiteral("Server requires a secure connection (SSL)"));
    EXPECT_EQ(window.btnExit->text(), QStringLiteral("Exit"));
    EXPECT_EQ(window.edtOutgoingServerPassword->echoMode(), QLineEdit::Password);
    QStringList labels;
    for (const QLabel* l : window.findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption : {"Your Name:", "Your Email address:", "Outgoing mail SMTP server host",
                                "Port:", "Account Name:", "Password:"})
        EXPECT_TRUE(labels.contains(QLatin1String(caption))) << caption;
    EXPECT_TRUE(
        labels.filter(QStringLiteral("entering the SMTP settings used in your email program")).size() == 1);
    EXPECT_TRUE(labels.filter(QStringLiteral("as they exist in your email program")).size() == 1);
    EXPECT_TRUE(window.lblPasswordStore->isVisible());
    // Without a custom server the fields offer the relay and port 25.
    EXPECT_EQ(window.edtHost->text(), kRelay);
    EXPECT_EQ(window.edtPort->text(), QStringLiteral("25"));

    EXPECT_TRUE(window.chkShowCustom->isChecked());
    EXPECT_TRUE(window.grbSMTP->isVisible() && window.grbSMTP->isEnabled());
    // The width with the custom group shown is kept, so hiding the group must shrink the window
    // and showing it again must restore exactly this width; both are polled with waitUntil rather
    // than read at once.
    const int wide = window.width();
    window.chkShowCustom->setChecked(false);
    EXPECT_FALSE(window.grbSMTP->isVisible() || window.grbSMTP->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return window.width() < wide; }));
    window.chkShowCustom->setChecked(true);
    EXPECT_TRUE(window.grbSMTP->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return window.width() == wide; }));
}

TEST(TfrmEmailDefaults, AnEmptyNameOrAddressKeepsTheWindowOpen)
{
    // Two failing cases, an address of only spaces and a name of a single space, so the check is
    // expected to trim before testing for empty.
    for (const auto& [name, address] : {std::pair{"Ann", "  "}, std::pair{" ", "ann@example.com"}}) {
        // A fresh ScriptedPrompt per pass keeps each case's recorded texts to exactly one prompt.
        test::ScriptedPrompt prompt;
        EmailSettings e = identity();
        e.name = QString::fromLatin1(name);
        e.address = QString::fromLatin1(address);
        TfrmEmailDefaults window(e, kRelay);
        window.show();
        // Activating the window lets the test check afterwards that focus went to edtName.
        QApplication::setActiveWindow(&window);
        window.btnExit->click();
        EXPECT_TRUE(window.isVisible()) << name << "/" << address;
        EXPECT_EQ(prompt.texts(), QStringList{"You must have entries for Your Name and Email address."});
        EXPECT_EQ(prompt.captions(), QStringList{"Not Valid"});
        EXPECT_EQ(window.focusWidget(), window.edtName);
    }
}

TEST(TfrmEmailDefaults, ClosingTakesTheValuesAsTheRulesSay)
{
    test::ScriptedPrompt prompt;
    {
        TfrmEmailDefaults window(identity(), kRelay);
        window.show();
        // Custom server on with empty host and port: on close the host is expected to fall back to
        // kRelay and the port to 25, while the name and account come back trimmed.
        window.edtName->setText(QStringLiteral("  Ann Lee "));
        window.chkCustomSMTP->setChecked(true);
        window.edtHost->clear();
        window.edtPort->clear();
        window.chkSSL->setChecked(true);
        window.chkOutgoingServerAuthentication->setChecked(true);
        window.edtOutgoingServerAccountName->setText(QStringLiteral(" ann "));
        window.edtOutgoingServerPassword->setText(QStringLiteral("pw"));
        window.btnExit->click();
        ASSERT_FALSE(window.isVisible());
        const EmailSettings& s = window.settings();
        EXPECT_EQ(s.name, QStringLiteral("Ann Lee"));
        EXPECT_TRUE(s.useCustom);
        EXPECT_EQ(s.host, kRelay);
        EXPECT_EQ(s.port, QStringLiteral("25"));
        EXPECT_TRUE(s.ssl && s.auth);
        EXPECT_EQ(s.account, QStringLiteral("ann"));
        EXPECT_EQ(s.password, QStringLiteral("pw"));
    }
    EmailSettings on = identity();
    on.useCustom = true;
    on.host = QStringLiteral("smtp.own.test");
    on.port = QStringLiteral("587");
    on.ssl = on.auth = true;
    on.account = QStringLiteral("ann");
    on.password = QStringLiteral("pw");
    TfrmEmailDefaults window(on, kRelay);
    window.show();
    EXPECT_EQ(window.edtHost->text(), QStringLiteral("smtp.own.test"));
    EXPECT_EQ(window.edtOutgoingServerPassword->text(), QStringLiteral("pw"));
    // Turning the custom server off before closing through imgClose is expected to reset host and
    // port to the relay defaults and drop SSL, authentication, account and password.
    window.chkCustomSMTP->setChecked(false);
    window.findChild<QAbstractButton*>("imgClose")->click();
    ASSERT_FALSE(window.isVisible());
    const EmailSettings& s = window.settings();
    EXPECT_FALSE(s.useCustom || s.ssl || s.auth);
    EXPECT_EQ(s.host, kRelay);
    EXPECT_EQ(s.port, QStringLiteral("25"));
    EXPECT_TRUE(s.account.isEmpty() && s.password.isEmpty());
    // Neither close raised a prompt, because both windows had a valid name and address.
    EXPECT_TRUE(prompt.shown().empty());
}

TEST(TfrmEmailDefaults, ASuspensionClosesWithoutTheCheckAndAsksToCloseTheDatabase)
{
    test::ScriptedPrompt prompt;
    MessageRecorder mainWindow;
    // Only a padded name and no address: a normal exit would fail the check, so closing here shows
    // forceClose skips it, while the name still comes back trimmed.
    EmailSettings e;
    e.name = QStringLiteral(" Ann ");
    TfrmEmailDefaults window(e, kRelay);
    // A 10 ms interval makes the close check timer fire soon after forceClose.
    window.closeCheckTimer()->setInterval(10);
    window.show();
    window.forceClose();
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_EQ(window.settings().name, QStringLiteral("Ann"));
    // sendPostedEvents delivers the queued message to the recorder before its numbers are read;
    // exactly one CloseDatabase message is expected.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(mainWindow.numbers, std::vector<int>{msg::CloseDatabase});
}
