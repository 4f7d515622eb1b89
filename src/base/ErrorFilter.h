#pragma once

#include "base/Error.h"
#include "base/ErrorRules.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace jov {

// What the filter needs to know about the running program. The frame fills it at start;
// every function may be left empty.
struct ErrorEnvironment
{
    QString programFolder; // with trailing separator
    QString logFolder;     // where the logs go: the program folder, or the user's data folder
    QString appTitle = QStringLiteral("JOV");
    QString versionText;
    QString supportAddress;
    bool sharedProgram = false;

    std::function<QString()> dataFolder; // the current location's data folder
    std::function<bool()> dataFolderOnNetwork;
    std::function<QString()> lastStatement; // the quote statement being opened
    std::function<qint64()> currentQuoteId; // the quote under the grid's cursor, 0 for none
    std::function<bool()> inRetryMode;
    std::function<void()> enterRetryMode;
    std::function<void()> hideSplash;
    std::function<void(int number)> postToActiveWindow; // default: to the main window
    std::function<void(const QByteArray& mailtoLink)> openMail;
};

// The one place every error that no code caught ends up. It picks the rule for the error's
// text, tells the user in their words, writes the logs, prepares the e-mail to support and
// posts the follow-up work the rule asks for.
class ErrorFilter
{
public:
    explicit ErrorFilter(ErrorEnvironment environment);

    struct Outcome
    {
        int rule = 0; // 0: the filter was silent (already notified)
        bool shown = false;
        QString logPath; // "Error.Log" when written
        QString datedLogPath;
        QByteArray mailLink;
    };
    Outcome handle(const Error& error);

    // Set after the first unknown error: the filter stays silent for the rest of the run.
    bool notified() const { return m_notified; }
    const ErrorEnvironment& environment() const { return m_env; }

private:
    ErrorFacts facts() const;
    QString dataFolder() const;
    void writeLogs(const Error& error, Outcome& outcome) const;
    void mail(const QString& subject, const QString& body, Outcome& outcome) const;

    ErrorEnvironment m_env;
    bool m_notified = false;
};

} // namespace jov
