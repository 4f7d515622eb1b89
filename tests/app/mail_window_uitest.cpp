// A new user's way to the timed status e-mail: "Email Parameters" filled with the office's
// server, an address subscribed in "Email Status Setup" with "This computer will send these
// emails", and the one-minute timer sending the report once.
#include "LoopbackSmtp.h"
#include "WindowInstallation.h"
#include "app/ui/MailWiring.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/MultiUserWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "db/Dataset.h"
#include "mail/ui/MailListGrid.h"
#include "mail/ui/TfrmEmailDefaults.h"
#include "mail/ui/TfrmEmailStatus.h"
#include "mail/ui/TfrmSalespeople.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::LoopbackSmtp;
using jov::test::waitUntil;

namespace {

// Polls every 50 ms for a visible top-level Window and acts on it once; poll is also the
// connection's context, so deleting it drops the connection.
template <typename Window> void whenShown(const std::function<void(Window&)>& act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(w); window && window->isVisible()) {
                // Stopped before act runs, so act runs once even when it opens further event
                // loops.
                poll->stop();
                poll->deleteLater();
                act(*window);
                return;
            }
        }
    });
    poll->start(50);
}

} // namespace

TEST(MailWindow, ASysAdminsSalespeopleCountAChangeAndDueFollowUpsReachThem)
{
    LoopbackSmtp server({LoopbackSmtp::Mode::Plain, {}, QStringLiteral("refused"), false});
    // Without a running server no send can be checked, so the test stops here with the server's
    // error.
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    test::WindowInstallation in;
    // A second connection on the same quote file, used for rows and checks that stand for another
    // user.
    auto other = in.file->connect(QStringLiteral("other user"));
    // A quote completed 1 December whose follow-up for Sam falls due 11 December.
    other->execute(
        "INSERT INTO \"JobHeader\" (\"QuoteCompleted\", \"QuoteFollowup\", \"FollowupSalesperson\", "
        "\"CompanyName\", \"Project Name\", \"Warehouse\") VALUES (?, ?, 'Sam', 'Acme', 'Harbor Mall', "
        "'0101')",
        {QDateTime(QDate(2026, 12, 1), QTime(9, 0)), QDateTime(QDate(2026, 12, 11), QTime())});
    // SysAdmin makes Salesperson Emails reachable, and the custom SMTP settings point mail at the
    // loopback server's port.
    in.writeSettings({{"Settings/SysAdmin", true},
                      {"Settings/EmailSMTPuseCustom", true},
                      {"Settings/EmailSMTPHost", "127.0.0.1"},
                      {"Settings/EmailSMTPPort", QString::number(server.port())},
                      {"Email/Address", "ann@example.com"},
                      {"Email/Name", "Ann"}});
    // The clock stands at 12:30 on the follow-up day, so the follow-up is due at every check
    // below.
    FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(12, 30)));
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;

    TModDB module;
    auto window = in.makeWindow();
    MainDataWiring data(module, *window);
    QuoteGridWiring grid(module, *window, data);
    MultiUserWiring multiUser(module, *window, data, nullptr);
    auto* mail = new MailWiring(module, *window, grid);
    window->resize(1200, 700);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return module.quotesOpen(); })) << prompts.texts().join(" | ").toStdString();
    ASSERT_TRUE(mail->mnuFileSalespersonEmails->isVisible());

    // The setup window's sample leaves quotes without a status out: here there is none.
    whenShown<TfrmEmailStatus>([](TfrmEmailStatus& w) {
        // With no quote carrying a status, creating the sample finds nothing to report.
        w.btnCreatePDF->click();
        w.btnExit->click();
    });
    mail->mnuOptionsEmailStatusSetup->trigger();
    EXPECT_TRUE(prompts.sawCaption(QStringLiteral("Nothing to Report")))
        << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("Could not find any quotes matching this criteria")));

    // A salesperson named and given an address: a counted change, and the names' stamp.
    const qint64 count = other->scalar("SELECT \"ChangeCnt\" FROM \"System\"").toLongLong();
    whenShown<TfrmSalespeople>([](TfrmSalespeople& w) {
        // The added row is row 0: the name goes in column 0, the address in column 1.
        w.add();
        QAbstractItemModel* m = w.grdSalespeople->model();
        m->setData(m->index(0, 0), QStringLiteral("Sam"));
        m->setData(m->index(0, 1), QStringLiteral("sam-refused@example.org"));
        w.done(QDialog::Accepted);
    });
    mail->mnuFileSalespersonEmails->trigger();
    // Polled because the count is read through the other connection after the window has written
    // it.
    ASSERT_TRUE(waitUntil(
        [&] { return other->scalar("SELECT \"ChangeCnt\" FROM \"System\"").toLongLong() == count + 1; }));
    // The stamp is the fixed clock's time.
    EXPECT_EQ(other->scalar("SELECT \"LastChangedSalesPersonNames\" FROM \"System\"").toDateTime(),
              Clock::now());

    // The check at 12:30: the server refuses the address, so the delayed timer takes over.
    QTimer* check = window->timers().NotifyCheckTimer;
    ASSERT_TRUE(check->isActive());
    // The timer slots are called directly, so the test decides when each tick happens.
    mail->NotifyCheckTimerTimer();
    EXPECT_TRUE(server.messages().isEmpty());
    // The refused send stops the check timer and starts the delayed one, and the quote stays
    // unstamped.
    EXPECT_FALSE(check->isActive());
    EXPECT_TRUE(window->timers().DelayedNotificationTimer->isActive());
    EXPECT_TRUE(other->scalar("SELECT \"FollowupSent\" FROM \"JobHeader\"").isNull());
    mail->DelayedNotificationTimerTimer();
    EXPECT_TRUE(check->isActive());
    // The delayed tick switches the check back on at its standard interval.
    EXPECT_EQ(check->interval(), MainTimers::kNotifyCheckInterval);

    // With a good address the reminder goes once and the quote is stamped.
    other->execute("UPDATE \"SalesPeople\" SET \"SalespersonEmail\"='sam@example.org'");
    mail->NotifyCheckTimerTimer();
    // The second tick finds the quote already stamped, so only one message goes out.
    mail->NotifyCheckTimerTimer();
    ASSERT_EQ(server.messages().size(), 1);
    // The subject carries the follow-up's month/day and the company.
    EXPECT_EQ(server.messages().front().value("subject").toString(),
              QStringLiteral("Followup reminder for JOV (12/11 for Acme)."));
    EXPECT_EQ(other->scalar("SELECT \"FollowupSent\" FROM \"JobHeader\"").toDateTime(), Clock::now());
    EXPECT_TRUE(check->isActive());
    window->close();
}

TEST(MailWindow, ANewUserSubscribesAndTheTimerSendsTheReportOnce)
{
    LoopbackSmtp server({});
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    test::WindowInstallation in;
    auto other = in.file->connect(QStringLiteral("other user"));
    // A quote received 10 December with QWinStatus 0.
    other->execute(
        "INSERT INTO \"JobHeader\" (\"QuoteBranchRecd\", \"QuoteBranchRecdDate\", \"QWinStatus\", "
        "\"Project Name\", \"CompanyName\", \"Warehouse\") VALUES (?, ?, 0, 'Harbor Mall', 'Acme', '0101')",
        {QDateTime(QDate(2026, 12, 10), QTime(8, 30)), QDateTime(QDate(2026, 12, 10), QTime())});
    in.writeSettings();
    FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(7, 0))); // a Friday
    test::ScriptedPrompt prompts;
    test::RecordingProgress progressWindow;

    TModDB module;
    auto window = in.makeWindow();
    MainDataWiring data(module, *window);
    QuoteGridWiring grid(module, *window, data);
    auto* mail = new MailWiring(module, *window, grid);
    window->resize(1200, 700);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return module.quotesOpen(); })) << prompts.texts().join(" | ").toStdString();
    // No send timer runs before anyone has subscribed.
    EXPECT_FALSE(window->timers().EmailSendTimer->isActive());

    // File menu "Email Settings": the user's name, address and the office's server.
    whenShown<TfrmEmailDefaults>([&](TfrmEmailDefaults& w) {
        w.edtName->setText(QStringLiteral("Ann Office"));
        w.edtEmail->setText(QStringLiteral("ann@example.com"));
        w.chkCustomSMTP->setChecked(true);
        w.edtHost->setText(QStringLiteral("127.0.0.1"));
        w.edtPort->setText(QString::number(server.port()));
        w.btnExit->click();
    });
    // Exit stores the dialog's values in the window's settings.
    mail->mnuFileEmailSettings->trigger();
    EXPECT_EQ(window->settings().text(Key::EmailAddress), QStringLiteral("ann@example.com"));
    EXPECT_EQ(window->settings().text(Key::EmailSMTPHost), QStringLiteral("127.0.0.1"));

    // "Email Status Setup": one address at 7:30, sent from this computer.
    whenShown<TfrmEmailStatus>([&](TfrmEmailStatus& w) {
        w.btnAdd->click();
        QAbstractItemModel* m = w.grdEmails->model();
        m->setData(m->index(0, 1), QStringLiteral("boss@example.org"));
        // The time of day, 7:30, is the send time the ticks below are measured against.
        m->setData(m->index(0, 2), QDateTime(QDate(1899, 12, 30), QTime(7, 30)));
        w.chkThisComputer->setChecked(true);
        w.btnExit->click();
    });
    mail->mnuOptionsEmailStatusSetup->trigger();
    EXPECT_TRUE(window->settings().boolean(Key::EmailStatusThisComputer));
    // The subscription is recorded in the quote file's System table, read here through the other
    // connection.
    EXPECT_TRUE(other->scalar("SELECT \"EmailStatusToSend\" FROM \"System\"").toBool());
    // The send timer may start after the setup window has closed, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return window->timers().EmailSendTimer->isActive(); }));

    // The timer's ticks: nothing before 7:30, one message after it, none again that day.
    mail->EmailSendTimerTimer();
    // The tick at 7:00 comes before 7:30, so nothing is sent.
    EXPECT_TRUE(server.messages().isEmpty());
    Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(7, 31)));
    // The tick at 7:31 sends one report.
    mail->EmailSendTimerTimer();
    ASSERT_EQ(server.messages().size(), 1) << prompts.texts().join(" | ").toStdString();
    Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(7, 32)));
    // At 7:32 the report has already gone out today, so no second message follows.
    mail->EmailSendTimerTimer();
    EXPECT_EQ(server.messages().size(), 1);
    // The progress window went through the report step.
    EXPECT_TRUE(progressWindow.history.contains(QStringLiteral("Undetermined Reporting")))
        << progressWindow.history.join(" | ").toStdString();
    // The send timer runs again after the send.
    ASSERT_TRUE(waitUntil([&] { return window->timers().EmailSendTimer->isActive(); }));

    const QJsonObject got = server.messages().front();
    EXPECT_EQ(got.value("mail_from").toString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(got.value("rcpt_tos").toArray(), QJsonArray{QStringLiteral("boss@example.org")});
    // The first attachment's base64 data is decoded, and it must begin with the PDF header.
    const QByteArray pdf = QByteArray::fromBase64(
        got.value("attachments").toArray().first().toObject().value("data_b64").toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(20).toStdString();
    // LastSent is the clock time of the tick that sent, 7:31.
    EXPECT_EQ(other->scalar("SELECT \"LastSent\" FROM \"EmailStatus\"").toDateTime(),
              QDateTime(QDate(2026, 12, 11), QTime(7, 31)));
    // Where a person can look at it.
    if (const QString keep = qEnvironmentVariable("JOV_KEEP_MAIL_PDF"); !keep.isEmpty()) {
        // When JOV_KEEP_MAIL_PDF names a path, the attachment is written there; unset or empty
        // writes nothing.
        QFile out(keep);
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    window->close();
}
