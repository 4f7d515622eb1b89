#pragma once

#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlDatabaseTarget.h"
#include "mail/MailProfile.h"

#include <QCommandLineParser>
#include <QDateTime>

#include <optional>

namespace jov {

// What the timed mail commands (send-status, send-followups) share: the quote database
// (a file, or a server database with --server and --location), the user's settings file, the
// moment they act at (--now) and the user's mail profile.
class MailCommandSupport
{
public:
    static void addOptions(QCommandLineParser& parser);

    // Reads the options; an exit code after a usage error. On success the clock stands at
    // --now when given.
    std::optional<int> read(const QCommandLineParser& parser, const CtlCommandLine& line,
                            CtlEnvironment& env);

    ConnectionInfo connectionInfo() const { return m_target.info(m_database); }
    QString database() const { return m_database; }
    // The folder of a quote file ("Force.Off"); empty on a server.
    QString dataFolder() const;
    QString location() const { return m_location; }
    // The password of the secret store, or from standard input with --password-stdin.
    MailProfile loadProfile(CtlEnvironment& env) const;
    // The folder the program writes its logs to.
    QString logFolder(const CtlEnvironment& env) const;

private:
    CtlDatabaseTarget m_target;
    QString m_database;
    QString m_location;
    QString m_settingsPath;
    bool m_passwordStdin = false;
    std::optional<QDateTime> m_now;
};

// Puts the clock back when the command ends.
class MailCommandClock
{
public:
    MailCommandClock() = default;
    ~MailCommandClock();
    MailCommandClock(const MailCommandClock&) = delete;
    MailCommandClock& operator=(const MailCommandClock&) = delete;
};

} // namespace jov
