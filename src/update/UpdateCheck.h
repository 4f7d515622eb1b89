#pragma once

#include "update/HttpFetcher.h"
#include "update/UpdateDecision.h"
#include "update/UpdateServers.h"
#include "update/VersionNumber.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace jov {

// Who else runs the program from this folder ("JOV_ExeUsers.ini").
struct ActiveUsers
{
    int count = 0;      // active lines, this user's own included
    QStringList others; // every other active user: name followed by the text after the mark
};

// Everything the check depends on, passed in so that tests run it on a temporary folder
// with a fetcher of their own.
struct UpdateEnvironment
{
    QString programFolder;
    UpdateServers servers;
    OwnVersion own;
    bool sharedProgram = false;
    int externalFilesInstalled = 999999; // F
    int locationsAdminVersion = -1;      // AdminVersion of the locations file; -1 unknown
    std::function<ActiveUsers()> activeUsers;
    HttpFetcher* fetcher = nullptr;
    std::function<QDateTime()> now; // the clock; empty: the system clock
};

// The result of looking at the update server.
struct UpdateCheckResult
{
    bool skipped = false; // "Tamix.xxx" or a shared program folder
    bool versionsObtained = false;
    QString server; // the entry used (the alternate one after a failed first try)
    bool onMainServer = true;
    VersionsFile versions;
    UpdateDecision decision;
    bool declinedForOthers = false; // the user did not want to update while others run it

    QString archiveName() const; // of the offer, "" for nothing
    QString archiveUrl() const;  // server address + "/" + archive name
};

class UpdateCheck
{
public:
    static const QString kNoChecksMarker; // "Tamix.xxx"

    explicit UpdateCheck(UpdateEnvironment env) : m_env(std::move(env)) {}

    // Steps before any offer is made: fetch and read the versions file (trying the other
    // server once), decide, and ask about other active users for a files-only update.
    UpdateCheckResult run();

    const UpdateEnvironment& environment() const { return m_env; }

private:
    bool fetchVersions(const QString& server);

    UpdateEnvironment m_env;
};

} // namespace jov
