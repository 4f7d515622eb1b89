#pragma once

#include "update/UpdateCheck.h"

#include <QStringList>

#include <functional>

namespace jov {

// What the update asks of the main window. An empty action is skipped; an empty question
// answers false.
struct UpdateHost
{
    std::function<bool()> mainWindowShown;
    std::function<bool()> timerRunning; // TimerUpdateCk
    std::function<void()> stopTimer;
    std::function<void(bool)> busy;          // busy cursor on/off
    std::function<void()> pauseForUpdate;    // post the pending edit, background off, suspending mark set
    std::function<void()> resumeAfterUpdate; // background on, suspending mark cleared
    std::function<void()> closeForUpdate;    // no more progress windows; close the main window
    std::function<void(const QString& url)> openUrl;
    // Starts a program detached (an argument list, never a shell); false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    QString settingsPath; // the user's settings file ("FTPupdateck", "FTPExternalFiles")
};

// The whole update as the user meets it: the check, the offer, the download with progress
// and the hand-over to the updater, which installs the archive once this program has ended.
class UpdateFlow
{
public:
    static const QString kUpdaterName; // "jovupdate"
    static const QString kProgramName; // "JOV"

    enum class Outcome {
        Skipped,        // marker file or shared program folder
        NoVersionsFile, // the servers gave no valid versions file
        UpToDate,
        Declined,       // the user said No
        Failed,         // download, checksum or updater start failed
        UpdaterStarted, // the program closes for the update
        WebSite,        // the user went to the update web site
    };

    UpdateFlow(UpdateEnvironment env, UpdateHost host) : m_env(std::move(env)), m_host(std::move(host)) {}

    Outcome run();
    // "Install latest version": hands the whole installation to the updater.
    Outcome installLatest();

    // The updater's arguments for a verified archive.
    QStringList updaterArguments(const QString& archivePath, const QString& sha256) const;
    QStringList latestArguments() const;
    bool updaterPresent() const;

    const UpdateCheckResult& lastCheck() const { return m_check; }

private:
    Outcome selfUpdate();
    Outcome offerWebSite();
    QString updaterPath() const;

    UpdateEnvironment m_env;
    UpdateHost m_host;
    UpdateCheckResult m_check;
};

} // namespace jov
