/*
 * Turns an error that no code caught into what the user and support see. handle matches the
 * error's text to a rule, then, by the rule's action, posts a window message, shows a note, writes
 * the error logs, or builds a support e-mail link and hands it to the environment. Outside
 * services come through the ErrorEnvironment callbacks, and each callback is checked for emptiness
 * before use. After an unknown error the filter sets a flag and handles nothing more for the rest
 * of the run.
 */
#include "base/ErrorFilter.h"

#include "base/Clock.h"
#include "base/ErrorLog.h"
#include "base/Messages.h"
#include "base/Platform.h"
#include "base/Prompt.h"
#include "base/SupportMail.h"

#include <QFile>

namespace jov {

namespace {
// Messages the rules post to the active window.
constexpr int kRecordIndexMessage = 0x8009;
constexpr int kInvalidValueMessage = 0x40B;
constexpr int kInvalidInputMessage = 0x40C;
} // namespace

ErrorFilter::ErrorFilter(ErrorEnvironment environment) : m_env(std::move(environment))
{
}

QString ErrorFilter::dataFolder() const
{
    // An unset callback gives an empty folder instead of a call on an empty std::function.
    return m_env.dataFolder ? m_env.dataFolder() : QString();
}

ErrorFacts ErrorFilter::facts() const
{
    ErrorFacts f;
    f.dataFolder = dataFolder();
    f.programFolder = m_env.programFolder;
    f.appTitle = m_env.appTitle;
    f.dataFolderOnNetwork = m_env.dataFolderOnNetwork && m_env.dataFolderOnNetwork();
    return f;
}

void ErrorFilter::writeLogs(const Error& error, Outcome& outcome) const
{
    ErrorLog::Facts f;
    // Without a log folder the logs go to the program folder.
    f.folder = m_env.logFolder.isEmpty() ? m_env.programFolder : m_env.logFolder;
    f.versionText = m_env.versionText;
    f.dataFolder = dataFolder();
    f.programFolder = m_env.programFolder;
    f.now = Clock::now();
    const ErrorLog::Written w = ErrorLog::write(error, f);
    outcome.logPath = w.errorLog;
    outcome.datedLogPath = w.datedLog;
    // A failed write only warns; the outcome keeps an empty log path, which the unknown-error
    // branch checks.
    if (outcome.logPath.isEmpty())
        qWarning("The error log could not be written in %s", qPrintable(f.folder));
}

void ErrorFilter::mail(const QString& subject, const QString& body, Outcome& outcome) const
{
    outcome.mailLink = SupportMail::link(m_env.supportAddress, subject, body);
    if (m_env.openMail)
        m_env.openMail(outcome.mailLink);
}

ErrorFilter::Outcome ErrorFilter::handle(const Error& error)
{
    Outcome outcome;
    // Once notified, every later error returns a default outcome with rule 0 and nothing shown,
    // logged or mailed.
    if (m_notified)
        return outcome;
    if (m_env.hideSplash)
        m_env.hideSplash();
    const QString text = error.text();
    const ErrorRule& rule = ErrorRules::match(text);
    // While error boxes are suppressed, only rules marked to apply anyway go on; the rest return
    // before the rule number is set, so the outcome says rule 0.
    if (ErrorBoxes::suppressed() && !ErrorRules::appliesWhileSuppressed(rule))
        return outcome;
    outcome.rule = rule.number;

    const auto show = [&](Icon icon) {
        prompt().note(ErrorRules::message(rule, text, facts()), rule.title, Buttons::Ok, icon);
        outcome.shown = true;
    };
    // Posts through the environment's callback when one is set, else to the default window.
    const auto post = [&](int number) {
        if (m_env.postToActiveWindow)
            m_env.postToActiveWindow(number);
        else
            postMessage(number);
    };
    SupportMail::Facts mailFacts;
    mailFacts.versionText = m_env.versionText;
    mailFacts.dataFolder = dataFolder();
    mailFacts.osName = platform::osName();
    mailFacts.sharedProgram = m_env.sharedProgram;

    switch (rule.action) {
    case ErrorAction::Ignore:
        break;
    case ErrorAction::PostRecordIndex:
        post(kRecordIndexMessage);
        break;
    case ErrorAction::PostInvalidValue:
        post(kInvalidValueMessage);
        break;
    case ErrorAction::PostInvalidInput:
        post(kInvalidInputMessage);
        break;
    case ErrorAction::InputNote:
        show(Icon::Warning);
        break;
    case ErrorAction::TimeZoneMail:
        mail(SupportMail::timeZoneSubject(mailFacts),
             SupportMail::timeZoneBody(mailFacts, ErrorRules::timeZoneName(text)), outcome);
        show(Icon::Error);
        break;
    case ErrorAction::Retry:
        // Shown once; while the retry goes on the same trouble stays quiet.
        if (!(m_env.inRetryMode && m_env.inRetryMode())) {
            writeLogs(error, outcome);
            show(Icon::Error);
        }
        if (m_env.enterRetryMode)
            m_env.enterRetryMode();
        break;
    case ErrorAction::ReopenQuote:
        writeLogs(error, outcome);
        show(Icon::Error);
        // The quote under the cursor, or 0 when there is no callback, goes with the message so
        // that quote can be reopened.
        postMessage(msg::ReopenKeepQuote, m_env.currentQuoteId ? m_env.currentQuoteId() : 0);
        break;
    case ErrorAction::Unknown: {
        writeLogs(error, outcome);
        // The environment's last statement wins; the error's own statement is used only when that
        // is empty.
        mailFacts.statement = m_env.lastStatement ? m_env.lastStatement() : QString();
        if (mailFacts.statement.isEmpty())
            mailFacts.statement = error.statement();
        // Error lines are built in memory only when the log file was not written, so the mail
        // still gets a condensed report.
        const QStringList lines =
            outcome.logPath.isEmpty() ? ErrorLog::errorLines(error, Clock::now(), {}) : QStringList();
        QString condensed;
        if (!outcome.logPath.isEmpty()) {
            QFile file(outcome.logPath);
            if (file.open(QIODevice::ReadOnly | QIODevice::Text))
                condensed = ErrorLog::condensed(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
        } else {
            condensed = ErrorLog::condensed(lines);
        }
        mail(SupportMail::unknownErrorSubject(mailFacts), SupportMail::unknownErrorBody(mailFacts, condensed),
             outcome);
        show(Icon::Error);
        // From here on handle returns at once for every error.
        m_notified = true;
        break;
    }
    case ErrorAction::Show:
        if (rule.writesLog)
            writeLogs(error, outcome);
        show(Icon::Error);
        break;
    }
    return outcome;
}

} // namespace jov
