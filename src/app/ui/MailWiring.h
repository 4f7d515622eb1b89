#pragma once

#include "mail/SmtpSender.h"

#include <QTemporaryDir>

#include <QObject>

class QAction;

namespace jov {
class TModDB;
}

namespace jov {

class QuoteGridWiring;
class TfrmMain;
struct EmailSettings;
class EmailSender;

// The main window's e-mail: File menu "Email Settings" and "Salesperson Emails", Options menu
// "Email Undetermined Status report setup", the status e-mail timer (EmailSendTimer, re-armed
// by message 0x47C) and the follow-up check (NotifyCheckTimer, DelayedNotificationTimer).
class MailWiring : public QObject
{
    Q_OBJECT
public:
    MailWiring(TModDB& db, TfrmMain& window, QuoteGridWiring& grid);

    QAction* mnuFileEmailSettings;
    QAction* mnuFileSalespersonEmails;
    QAction* mnuOptionsEmailStatusSetup;

    // nested: opened from another secondary window, whose timers rule stays in force.
    void emailSettingsClick(bool nested = false);
    void salespersonEmailsClick();
    void emailStatusSetupClick();
    // 0x47C: the status timer runs exactly when this computer sends and the database asks.
    void emailTimerCheck();
    void EmailSendTimerTimer();
    void NotifyCheckTimerTimer();
    void DelayedNotificationTimerTimer();

    // Tests put in their own transport (the real one is libcurl's SMTP).
    void setTransport(SmtpTransport* transport) { m_transport = transport; }

private:
    EmailSettings readEmailSettings(QString* storeWarning) const;
    // The sender of the program's mail with the user's settings.
    std::unique_ptr<EmailSender> makeSender() const;
    // Writes the report of undetermined quotes; a problem other than "nothing to report" is shown.
    bool createReport(const QString& path, bool sample, bool* nothing = nullptr);
    void createSample(bool daily, bool weekly, int daysBack);
    QString userDataFolder() const;

    TModDB& m_db;
    TfrmMain& m_window;
    QuoteGridWiring& m_grid;
    SmtpTransport* m_transport = nullptr;
    SmtpSender m_smtp;
    std::unique_ptr<QTemporaryDir> m_sampleFolder; // the last sample, open in the viewer
    bool m_checkRunning = false;
    bool m_checkRequested = false;
    bool m_wasSysAdmin = false;
    // The report settings of the run in progress (the setup window's sample uses its own).
    bool m_daily = false;
    bool m_weekly = false;
    int m_daysBack = 14;
};

} // namespace jov
