#pragma once

#include "mail/SmtpTransport.h"

#include <QString>

#include <optional>

namespace jov {

// One test message through the program's own send routine, with the user's settings file,
// the installation file and the password from the secret store (or given).
struct SendTestRequest
{
    QString to;
    QString programFolder;           // installation file
    QString settingsPath;            // the user's "JOV.ini"
    QString userDataFolder;          // the secret store's file when no keyring runs
    QString logFolder;               // where "errorLog.xml" goes when the send fails
    std::optional<QString> password; // given: used instead of the stored one
};

struct SendTestOutcome
{
    bool sent = false;
    QString server;       // "host:port (security)"
    QString reason;       // why it failed
    QString errorLogPath; // the failure report
    QStringList notes;    // what the send routine noted (unclean close, relaxed TLS checks)
    QString warning;      // the secret store's warning, when it is a plain file
};

SendTestOutcome sendTestMessage(const SendTestRequest& request, SmtpTransport& transport);

} // namespace jov
