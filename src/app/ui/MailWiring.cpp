/*
 * Connects the main window's e-mail menu items and three timers to the database and mail modules.
 * Menu handlers run modal windows for SMTP settings, salesperson addresses and the
 * undetermined-status setup, then write the results back to settings or the job database. The
 * status timer is armed by emailTimerCheck and builds a PDF through createReport, which a sender
 * from makeSender then mails. The follow-up timer runs FollowupCheck for SysAdmins and hands over
 * to DelayedNotificationTimer after a failure. m_daily, m_weekly and m_daysBack are set by each
 * run just before createReport reads them.
 */
#include "app/ui/MailWiring.h"

#include "app/ui/MainMenus.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "base/MainTimers.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "base/StartupInfo.h"
#include "data/ModDB.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "mail/EmailSender.h"
#include "mail/EmailStatusTable.h"
#include "mail/FollowupCheck.h"
#include "mail/Salespeople.h"
#include "mail/SecretStore.h"
#include "mail/StatusMailing.h"
#include "mail/ui/TfrmEmailDefaults.h"
#include "mail/ui/TfrmEmailStatus.h"
#include "mail/ui/TfrmSalespeople.h"
#include "reports/ReportRun.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace jov {

MailWiring::MailWiring(TModDB& db, TfrmMain& window, QuoteGridWiring& grid)
    : QObject(&window), m_db(db), m_window(window), m_grid(grid)
{
    MainMenus& menus = window.menus();
    // Each action is owned by this object and gets an object name, so it can be found by name.
    const auto item = [this](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnuFileEmailSettings = item("mnuFileEmailSettings", QStringLiteral("Email Settings"));
    mnuFileSalespersonEmails = item("mnuFileSalespersonEmails", QStringLiteral("Salesperson Emails"));
    mnuOptionsEmailStatusSetup =
        item("mnuOptionsEmailStatusSetup", QStringLiteral("Email Undetermined Status report setup"));
    menus.addToFile(mnuFileEmailSettings);
    menus.addToFile(mnuFileSalespersonEmails);
    menus.mnuOptions->addAction(mnuOptionsEmailStatusSetup);
    menus.bindRight(mnuFileSalespersonEmails, Ability::SalespersonEmails);
    menus.bindRight(mnuOptionsEmailStatusSetup, Ability::EmailUndeterminedSetup);
    connect(mnuFileEmailSettings, &QAction::triggered, this, [this] { emailSettingsClick(); });
    connect(mnuFileSalespersonEmails, &QAction::triggered, this, &MailWiring::salespersonEmailsClick);
    connect(mnuOptionsEmailStatusSetup, &QAction::triggered, this, &MailWiring::emailStatusSetupClick);

    MainTimers& timers = window.timers();
    connect(timers.EmailSendTimer, &QTimer::timeout, this, &MailWiring::EmailSendTimerTimer);
    connect(timers.NotifyCheckTimer, &QTimer::timeout, this, &MailWiring::NotifyCheckTimerTimer);
    connect(timers.DelayedNotificationTimer, &QTimer::timeout, this,
            &MailWiring::DelayedNotificationTimerTimer);
    window.hooks().emailTimerCheck = [this] { emailTimerCheck(); };
    // Granting SysAdmin asks for one follow-up check whatever the hour.
    m_wasSysAdmin = window.levels().sysAdmin();
    connect(&window, &TfrmMain::rightsApplied, this, [this] {
        const bool now = m_window.levels().sysAdmin();
        if (now && !m_wasSysAdmin)
            m_checkRequested = true;
        m_wasSysAdmin = now;
    });
    window.applyRights();
}

QString MailWiring::userDataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

EmailSettings MailWiring::readEmailSettings(QString* storeWarning) const
{
    // The secret store is opened again on every read; the warning is copied only when the caller
    // passes a pointer.
    std::unique_ptr<SecretStore> secrets = openSecretStore(userDataFolder());
    if (storeWarning)
        *storeWarning = secrets->warning();
    return EmailSettings::read(m_window.settings(), *secrets);
}

std::unique_ptr<EmailSender> MailWiring::makeSender() const
{
    EmailSender::Config c;
    c.settings = readEmailSettings(nullptr);
    c.installation = MailInstallation::from(m_window.install());
    c.logFolder = m_window.startup().writableFolder;
    c.fallbackLogFolder = userDataFolder();
    // A transport set by setTransport takes precedence over the member m_smtp; the const_cast is
    // needed because this method is const.
    SmtpTransport* transport = m_transport ? m_transport : const_cast<SmtpSender*>(&m_smtp);
    return std::make_unique<EmailSender>(c, *transport);
}

// ---- windows ----------------------------------------------------------------------------

void MailWiring::emailSettingsClick(bool nested)
{
    QString warning;
    const EmailSettings current = readEmailSettings(&warning);
    const QString builtIn = MailInstallation::from(m_window.install()).builtInHost;
    TfrmEmailDefaults window(current, builtIn, warning, &m_window);
    // Nested calls use exec and also skip the FocusGrid message at the end.
    if (nested)
        window.exec();
    else
        window.showModal();
    // The settings are written back and saved whenever the window closes. If the password cannot
    // be stored, only a warning is shown; save still runs for the rest.
    std::unique_ptr<SecretStore> secrets = openSecretStore(userDataFolder());
    if (!window.settings().write(m_window.settings(), *secrets))
        prompt().note(QStringLiteral("The SMTP password could not be stored."),
                      QStringLiteral("Email Parameters"), Buttons::Ok, Icon::Warning);
    m_window.settings().save();
    if (!nested)
        postMessage(msg::FocusGrid);
}

void MailWiring::salespersonEmailsClick()
{
    if (!m_db.jobOpen())
        return;
    bool changed = false;
    bool names = false;
    {
        TfrmSalespeople window(m_db.aconJob(), &m_window);
        window.showModal();
        changed = window.changed();
        names = window.namesChanged();
    }
    if (!m_db.jobOpen())
        return;
    // Any Error from stamping or requerying is ignored; CountChange is posted only when the window
    // reports a change.
    try {
        if (names)
            Salespeople::stampNamesChanged(*m_db.aconJob());
        if (m_db.adsSalespeople.isOpen())
            m_db.adsSalespeople.requery();
    } catch (const Error&) {
    }
    if (changed)
        postMessage(msg::CountChange);
}

void MailWiring::emailStatusSetupClick()
{
    if (!m_db.jobOpen())
        return;
    Settings& s = m_window.settings();
    TfrmEmailStatus::Options options;
    options.thisComputer = s.boolean(Key::EmailStatusThisComputer);
    options.weekly = s.boolean(Key::EmailStatusWeekly);
    options.daily = s.boolean(Key::EmailStatusDaily);
    // Values below 1 fall back to 14. For example, a stored 0 gives 14 and a stored 30 gives 30.
    options.daysBack = s.integer(Key::UndetWinDaysBack) < 1 ? 14 : s.integer(Key::UndetWinDaysBack);
    TfrmEmailStatus::Actions actions;
    actions.emailSettings = [this] { emailSettingsClick(true); };
    // The sample uses the options currently shown in the window, not the stored ones.
    actions.createSample = [this](const TfrmEmailStatus::Options& o) {
        createSample(o.daily, o.weekly, o.daysBack);
    };

    bool forced = false;
    {
        // The progress window covers only the construction of the setup window and is closed
        // before it shows.
        progress().show(QStringLiteral("Opening Email Status"));
        TfrmEmailStatus window(m_db.aconJob(), options, actions, &m_window);
        progress().close();
        if (s.text(Key::EmailName).trimmed().isEmpty())
            window.askForEmailSettings();
        window.showModal();
        forced = window.forcedShutdown();
        options = window.options();
    }
    // The options are saved even if the job closed while the window was open.
    s.set(Key::EmailStatusThisComputer, options.thisComputer);
    s.set(Key::EmailStatusWeekly, options.weekly);
    s.set(Key::EmailStatusDaily, options.daily);
    s.set(Key::UndetWinDaysBack, options.daysBack);
    s.save();
    if (!m_db.jobOpen())
        return;
    try {
        // The status dataset is reopened with the dialect's active statement, and the send flag is
        // written. Errors are ignored.
        m_db.adsEmailStatus.setStatement(EmailStatusTable::activeStatement(m_db.aconJob()->dialect()));
        m_db.adsEmailStatus.open();
        EmailStatusTable::writeSendFlag(*m_db.aconJob());
    } catch (const Error&) {
    }
    if (forced || m_window.timers().suspended())
        return; // the window asked for the database to close
    // A capture marker file in the program folder means mail is re-directed, so the user is told
    // when this computer sends.
    if (options.thisComputer &&
        QFileInfo::exists(QDir(m_window.startup().programFolder).filePath(StatusMailing::kCaptureMarker)))
        prompt().note(StatusMailing::captureNotice(), QStringLiteral("Email re-direction"));
    // The posted EmailTimerCheck makes emailTimerCheck re-evaluate the status timer with the new
    // options.
    postMessage(msg::EmailTimerCheck);
}

// ---- the status report --------------------------------------------------------------------

bool MailWiring::createReport(const QString& path, bool sample, bool* nothing)
{
    UndeterminedRequest r;
    r.connection = m_db.aconJob();
    // The location code is passed only in SQL Server mode; otherwise it stays empty.
    r.location = m_db.sqlServerMode() ? m_db.currentCode() : QString();
    r.sample = sample;
    const GridColumns& columns = m_grid.grid()->columns();
    r.grid = ReportGridLayout::fromGrid(columns, ReportGridLayout::headerHeightOf(columns));
    r.options.primaryDate = m_grid.controller().state().primaryIndex();
    r.options.daysBack = m_daysBack;
    r.options.daily = m_daily;
    r.options.weekly = m_weekly;
    r.options.version = m_window.startup().versionText;
    r.options.today = Clock::today();
    const ReportRunResult result = ReportRun::undeterminedPdf(r, path);
    // "Nothing to report" is recognised only by comparing the message caption with
    // ReportRun::nothingToReport's caption.
    if (nothing)
        *nothing = result.message && result.message->caption == ReportRun::nothingToReport().caption;
    // These messages are shown even during the timed run; "nothing to report" is not one.
    if (result.message && result.message->caption != ReportRun::nothingToReport().caption)
        prompt().note(result.message->text, result.message->caption, Buttons::Ok, Icon::Warning);
    return result.produced;
}

void MailWiring::createSample(bool daily, bool weekly, int daysBack)
{
    if (!m_db.jobOpen())
        return;
    m_daily = daily;
    m_weekly = weekly;
    m_daysBack = daysBack;
    // On success, the new folder replaces m_sampleFolder, and the previous folder is deleted with
    // its file. On any early return, this folder is destroyed with its contents.
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        prompt().note(QStringLiteral("Could not access folder:\r\n") + QDir::tempPath(),
                      QStringLiteral("Directory problem"), Buttons::Ok, Icon::Error);
        return;
    }
    const QString path = folder->filePath(StatusMailing::reportFileName(Clock::today()));
    bool nothing = false;
    try {
        // createReport's return value is not used; whether the file exists is checked below
        // instead.
        createReport(path, true, &nothing);
    } catch (const Error& e) {
        prompt().note(e.text(), QStringLiteral("Creation problem"), Buttons::Ok, Icon::Error);
        return;
    }
    if (nothing) {
        prompt().note(QStringLiteral("Could not find any quotes matching this criteria"),
                      QStringLiteral("Nothing to Report"));
        return;
    }
    if (!QFileInfo::exists(path)) {
        prompt().note(QStringLiteral("Could not create file:\r\n") + path, QStringLiteral("Creation problem"),
                      Buttons::Ok, Icon::Error);
        return;
    }
    m_sampleFolder = std::move(folder); // kept while the viewer may still read it
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MailWiring::emailTimerCheck()
{
    QTimer* timer = m_window.timers().EmailSendTimer;
    // The timer is stopped first, so every early return leaves it stopped. It restarts only when
    // this computer sends and the database flag is set; an Error while reading the flag leaves it
    // stopped.
    timer->stop();
    if (!m_db.jobOpen() || !m_db.adsSystem.isOpen())
        return;
    bool wanted = false;
    try {
        wanted = m_window.settings().boolean(Key::EmailStatusThisComputer) &&
                 EmailStatusTable::sendFlag(*m_db.aconJob());
    } catch (const Error&) {
    }
    if (wanted)
        timer->start();
}

void MailWiring::EmailSendTimerTimer()
{
    if (m_window.isClosing())
        return;
    // A pending grid edit is posted before the job is read.
    if (m_window.hooks().postPendingEdit)
        m_window.hooks().postPendingEdit();
    if (!m_db.jobOpen())
        return;
    Settings& s = m_window.settings();
    m_daily = s.boolean(Key::EmailStatusDaily);
    m_weekly = s.boolean(Key::EmailStatusWeekly);
    m_daysBack = s.integer(Key::UndetWinDaysBack) < 1 ? 14 : s.integer(Key::UndetWinDaysBack);
    StatusMailingRequest request;
    request.connection = m_db.aconJob();
    request.programFolder = m_window.startup().programFolder;
    request.dataFolder = m_db.sqlServerMode() ? QString() : m_db.state.dataFolder;
    request.userAddress = s.text(Key::EmailAddress);
    request.captureFallback = m_window.install().sysAdminAddress;
    // A skip leaves the timer running, so the next tick tries again.
    if (StatusMailing::skipReason(request) != StatusMailingResult::Skip::None)
        return; // the timer keeps running
    m_window.timers().EmailSendTimer->stop();
    TimersPaused paused(m_window.timers()); // resumes them, re-arming this timer through 0x47C
    bool shown = false;
    // The progress window is created on the first reported line, so a run with no progress never
    // shows it.
    request.progress = [&shown](int line, const QString& text) {
        if (!shown) {
            progress().show(QStringLiteral("Undetermined Reporting"));
            shown = true;
        }
        progress().setLine(line, text);
    };
    request.makeReport = [this](const QString& path) { return createReport(path, false); };
    std::unique_ptr<EmailSender> sender = makeSender();
    const StatusMailingResult result = [&] {
        // The destructor closes the progress window even if StatusMailing::run throws.
        struct CloseProgress
        {
            bool& shown;
            ~CloseProgress()
            {
                if (shown)
                    progress().close();
            }
        } close{shown};
        return StatusMailing::run(request, *sender);
    }();
    if (result.message)
        prompt().note(result.message->first, result.message->second, Buttons::Ok, Icon::Error);
}

// ---- follow-up reminders --------------------------------------------------------------------

void MailWiring::NotifyCheckTimerTimer()
{
    QTimer* timer = m_window.timers().NotifyCheckTimer;
    const Dataset::State st = m_db.adsJob.state();
    // Nothing runs while timers are suspended, a check is already running, the user is not
    // SysAdmin, the window is closing, no job is open, the job row is being edited or inserted, or
    // the timer was stopped.
    if (m_window.timers().suspended() || m_checkRunning || !m_window.levels().sysAdmin() ||
        m_window.isClosing() || !m_db.jobOpen() || st == Dataset::State::Edit ||
        st == Dataset::State::Insert || !timer->isActive())
        return;
    // The interval is reset on every tick that passes the guards, including ticks outside the
    // allowed hours.
    timer->setInterval(MainTimers::kNotifyCheckInterval);

    FollowupRequest request;
    request.connection = m_db.aconJob();
    request.programFolder = m_window.startup().programFolder;
    request.location = m_db.sqlServerMode() ? m_db.currentCode() : QString();
    request.requested = m_checkRequested;
    if (!FollowupCheck::withinHours(Clock::now().time(), request.requested))
        return;
    timer->stop();
    m_checkRunning = true;
    std::unique_ptr<EmailSender> sender = makeSender();
    request.send = [&sender](const QString& subject, const QString& body, const QString& to) {
        return sender->send(subject, body, to);
    };
    request.show = [](const QString& text, const QString& caption) { prompt().note(text, caption); };
    FollowupResult result;
    {
        // Error boxes are suppressed only for the duration of the check.
        SuppressErrorBoxes background;
        result = FollowupCheck::run(request);
    }
    // Sent mail requeries while keeping the row and restarts the timer. A failure starts only the
    // delayed timer, whose handler restarts this one. Otherwise this timer simply restarts.
    if (result.sent > 0) {
        postMessage(msg::RequeryKeepRow);
        timer->start();
    } else if (result.failed) {
        m_window.timers().DelayedNotificationTimer->start();
    } else {
        timer->start();
    }
    m_checkRequested = false;
    m_checkRunning = false;
}

void MailWiring::DelayedNotificationTimerTimer()
{
    // Stopping makes the delayed timer fire once per start; it then restarts the check timer at
    // the normal interval.
    m_window.timers().DelayedNotificationTimer->stop();
    QTimer* timer = m_window.timers().NotifyCheckTimer;
    timer->setInterval(MainTimers::kNotifyCheckInterval);
    timer->start();
}

} // namespace jov
