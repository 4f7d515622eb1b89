/*
 * Tests the update check and the update flow without any network, using a fake fetcher and
 * scripted prompts. Each test fills FakeFetcher::bodies with what a URL answers. It then builds an
 * UpdateEnvironment through env(), which points at a temporary program folder and the two servers,
 * and runs UpdateCheck or UpdateFlow. Afterwards it inspects the result, the URLs asked for in
 * fetcher.asked, and the prompts shown. Answers must be queued in prompts before the run that
 * asks. The flow tests add HostLog, whose callbacks record the host actions in order, so the
 * hand-over sequence can be checked.
 */
#include "support/ScriptedPrompt.h"
#include "update/FakeFetcher.h"
#include "update/ProxyPromptFetcher.h"
#include "update/UpdateCheck.h"
#include "update/UpdateFlow.h"
#include "update/UpdateSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using namespace jov::test;

namespace {

// env() lists this main server first and the alternate second, and the tests expect them tried in
// that order unless a marker file says otherwise.
const QString kMain = QStringLiteral("http://main.test");
const QString kAlternate = QStringLiteral("http://alt.test/jov");
// Uses \r\n line ends and a size with thousands separators; ReadsTheMainServersVersionsFile
// expects that size read as 1234567.
const QByteArray kVersions = "[ZipVersion]\r\nJOV=20305\r\nJOVExternalFiles=5\r\n[Size]\r\nJOV=1,234,567\r\n";

class UpdateCheckTest : public ::testing::Test
{
protected:
    UpdateEnvironment env(const char* own = "2.3.4.0")
    {
        UpdateEnvironment e;
        e.programFolder = dir.path();
        e.servers = {kMain, kAlternate};
        e.own = OwnVersion::fromFileVersion(QString::fromLatin1(own));
        // Only a pointer to the fixture's fetcher is stored, so the returned environment must not
        // outlive the fixture.
        e.fetcher = &fetcher;
        return e;
    }
    // Creates an empty file in the program folder to act as a marker; the open result is ignored
    // and the file closes when f goes out of scope.
    void touch(const QString& name)
    {
        QFile f(QDir(dir.path()).filePath(name));
        f.open(QIODevice::WriteOnly);
    }

    QTemporaryDir dir;
    FakeFetcher fetcher;
    ScriptedPrompt prompts;
};

} // namespace

TEST_F(UpdateCheckTest, ReadsTheMainServersVersionsFile)
{
    // Only the main server answers, so the first fetch succeeds and no fallback happens.
    fetcher.bodies[kMain + QStringLiteral("/Versions.txt")] = kVersions;
    const UpdateCheckResult r = UpdateCheck(env()).run();
    ASSERT_TRUE(r.versionsObtained);
    EXPECT_TRUE(r.onMainServer);
    EXPECT_EQ(r.decision.kind, UpdateKind::Release);
    EXPECT_EQ(r.decision.expectedSize, 1234567);
    // The archive URL is built from the answering server and the release in the versions file,
    // here 2.3.5.
    EXPECT_EQ(r.archiveUrl(), kMain + QStringLiteral("/JOV-2.3.5-linux-x86_64.tar.gz"));
    // The check leaves a Versions.ini copy of the versions file in the program folder.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Versions.ini"))));
}

TEST_F(UpdateCheckTest, AnErrorPageFallsBackToTheAlternateServer)
{
    // An HTML error page with a success answer must not count as a versions file, so the alternate
    // is asked next, making two fetches.
    fetcher.bodies[kMain + QStringLiteral("/Versions.txt")] = "<html><body>Server error</body></html>";
    fetcher.bodies[kAlternate + QStringLiteral("/Versions.txt")] = kVersions;
    const UpdateCheckResult r = UpdateCheck(env()).run();
    ASSERT_TRUE(r.versionsObtained);
    EXPECT_FALSE(r.onMainServer);
    EXPECT_EQ(r.server, kAlternate);
    EXPECT_EQ(fetcher.asked.size(), 2);
}

TEST_F(UpdateCheckTest, MarkerFilesChooseTheServerOrSkip)
{
    fetcher.bodies[kAlternate + QStringLiteral("/Versions.txt")] = kVersions;
    // With this marker the alternate server is asked first, even though the main server has no
    // body to answer with.
    touch(QStringLiteral("HostDomainName2.xxx"));
    EXPECT_EQ(UpdateCheck(env()).run().server, kAlternate);
    EXPECT_EQ(fetcher.asked.first(), kAlternate + QStringLiteral("/Versions.txt"));

    // The earlier marker stays; Tamix.xxx makes the run skip, and asked is cleared so the next
    // check proves no fetch happens.
    touch(QStringLiteral("Tamix.xxx"));
    fetcher.asked.clear();
    EXPECT_TRUE(UpdateCheck(env()).run().skipped);
    UpdateEnvironment shared = env();
    shared.sharedProgram = true;
    // The marker is removed first so the second skip comes from sharedProgram alone; neither
    // skipped run fetches anything.
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("Tamix.xxx")));
    EXPECT_TRUE(UpdateCheck(shared).run().skipped);
    EXPECT_TRUE(fetcher.asked.isEmpty());
}

TEST_F(UpdateCheckTest, FilesOnlyUpdateAsksWhenOthersRunTheProgram)
{
    // The release here is the one already installed, while JOVExternalFiles is 5 against the 4
    // installed below, so the expected decision is a files-only update.
    fetcher.bodies[kMain + QStringLiteral("/Versions.txt")] =
        "[ZipVersion]\r\nJOV=20304\r\nJOVExternalFiles=5\r\n";
    UpdateEnvironment e = env();
    e.externalFilesInstalled = 4;
    // Two active users means someone else runs the program; the contact line is shown verbatim
    // inside the prompt text.
    e.activeUsers = [] { return ActiveUsers{2, {QStringLiteral("Pat  555-1234, pat@x.test")}}; };

    prompts.answer(Answer::No);
    UpdateCheckResult r = UpdateCheck(e).run();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Update needed from Version 2.3.4"));
    EXPECT_EQ(
        prompts.shown()[0].text,
        QStringLiteral("Version 2.3.4 is available.\r\nHowever there are other users that must first exit in "
                       "order to perform the update.  They are:\r\n\r\nPat  555-1234, pat@x.test\r\n\r\n"
                       "Try to update anyway?"));
    // A No answer withdraws the offer and sets declinedForOthers, so callers can tell this from no
    // update at all.
    EXPECT_FALSE(r.decision.offered());
    EXPECT_TRUE(r.declinedForOthers);

    prompts.answer(Answer::Yes);
    EXPECT_EQ(UpdateCheck(e).run().decision.kind, UpdateKind::Files);

    // Alone: no question. A release update never asks.
    prompts.clear();
    // A count of 1 is only this run, so the files update goes ahead without a question.
    e.activeUsers = [] { return ActiveUsers{1, {}}; };
    EXPECT_EQ(UpdateCheck(e).run().decision.kind, UpdateKind::Files);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(UpdateCheckTest, ExternalFilesSettingDefaultsAndFallsBackToTheTitleKey)
{
    const QString own = dir.filePath(QStringLiteral("JOV.ini"));
    const QString title = dir.filePath(QStringLiteral("Vantrel System.ini"));
    // With neither ini file holding a value, the expected default is 999999.
    EXPECT_EQ(updatesettings::externalFilesInstalled(own, title), 999999);
    QSettings(title, QSettings::IniFormat).setValue(QStringLiteral("Settings/FTPExternalFiles"), 3);
    EXPECT_EQ(updatesettings::externalFilesInstalled(own, title), 3);
    // writeUpdateStarted stores 7 in the own ini file, which then takes precedence over the title
    // file's 3, and sets Settings/FTPupdateck to true.
    ASSERT_TRUE(updatesettings::writeUpdateStarted(own, 7));
    EXPECT_EQ(updatesettings::externalFilesInstalled(own, title), 7);
    EXPECT_TRUE(QSettings(own, QSettings::IniFormat).value(QStringLiteral("Settings/FTPupdateck")).toBool());
}

// ---- the flow: questions and the hand-over ------------------------------------------------

namespace {

// Fake UpdateHost: shown and timer are the states the flow reads, events records the host actions
// in order, and startDetached records what would be launched and returns startOk.
struct HostLog
{
    bool shown = false;
    bool timer = true;
    QStringList events;
    QString started;
    QStringList startedArgs;
    bool startOk = true;

    // The callbacks capture this, so the HostLog must outlive the UpdateHost it returns.
    UpdateHost host(const QString& settingsPath)
    {
        UpdateHost h;
        h.mainWindowShown = [this] { return shown; };
        h.timerRunning = [this] { return timer; };
        h.stopTimer = [this] {
            timer = false;
            events << QStringLiteral("stop");
        };
        h.pauseForUpdate = [this] { events << QStringLiteral("pause"); };
        h.resumeAfterUpdate = [this] { events << QStringLiteral("resume"); };
        h.closeForUpdate = [this] { events << QStringLiteral("close"); };
        h.openUrl = [this](const QString& url) { events << QStringLiteral("open ") + url; };
        h.startDetached = [this](const QString& program, const QStringList& args) {
            started = program;
            startedArgs = args;
            return startOk;
        };
        h.settingsPath = settingsPath;
        return h;
    }
};

} // namespace

TEST_F(UpdateCheckTest, ServerDownAtStartAsksToVisitTheWebSite)
{
    HostLog log;
    prompts.answer(Answer::Yes);
    // No bodies are set, so every fetch fails; at start-up, with no main window and a running
    // timer, the user is offered the web site.
    EXPECT_EQ(UpdateFlow(env(), log.host(QString())).run(), UpdateFlow::Outcome::WebSite);
    ASSERT_EQ(prompts.captions(), QStringList{QStringLiteral("Current Version Undetermined")});
    EXPECT_TRUE(
        prompts.texts().first().startsWith(QStringLiteral("Unable to determine if a newer version is "
                                                          "available.\r\nThis may be due to Firewall")));
    // Answering Yes opens the alternate server's address and nothing else, without a close.
    EXPECT_EQ(log.events, QStringList{QStringLiteral("open ") + kAlternate});

    // Once the main window shows, or from the timer's own tick, the failure stays silent.
    prompts.clear();
    log.shown = true;
    EXPECT_EQ(UpdateFlow(env(), log.host(QString())).run(), UpdateFlow::Outcome::NoVersionsFile);
    log.shown = false;
    log.timer = false;
    EXPECT_EQ(UpdateFlow(env(), log.host(QString())).run(), UpdateFlow::Outcome::NoVersionsFile);
    EXPECT_TRUE(prompts.shown().empty());
}

// An executable jovupdate in the program folder lets the flow offer an in-place update rather than
// the web site.
TEST_F(UpdateCheckTest, DeclinedOfferStopsTheTimerAndResumes)
{
    fetcher.bodies[kMain + QStringLiteral("/Versions.txt")] = kVersions;
    QFile updater(dir.filePath(QStringLiteral("jovupdate")));
    updater.open(QIODevice::WriteOnly);
    updater.setPermissions(updater.permissions() | QFile::ExeOwner);
    updater.close();

    HostLog log;
    prompts.answer(Answer::No);
    EXPECT_EQ(UpdateFlow(env(), log.host(QString())).run(), UpdateFlow::Outcome::Declined);
    EXPECT_EQ(prompts.captions(), QStringList{QStringLiteral("Update from Version 2.3.4")});
    EXPECT_EQ(prompts.texts().first(),
              QStringLiteral("Version 2.3.5 is available.\r\nDo you wish to update?"));
    // The timer is stopped before the question and the host resumed after the No, and the timer
    // stays stopped afterwards.
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("stop"), QStringLiteral("resume")}));
    EXPECT_FALSE(log.timer);
}

TEST_F(UpdateCheckTest, WithoutTheUpdaterTheWebSiteIsOffered)
{
    fetcher.bodies[kMain + QStringLiteral("/Versions.txt")] = kVersions;
    HostLog log;
    prompts.answer(Answer::Yes);
    EXPECT_EQ(UpdateFlow(env(), log.host(QString())).run(), UpdateFlow::Outcome::WebSite);
    EXPECT_EQ(prompts.texts().first(),
              QStringLiteral(
                  "Version 2.3.5 is available.\r\nDo you wish to leave this program and go to the update "
                  "web site?"));
    // Without an updater a Yes opens the main server's address and then closes the program, in
    // that order.
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("open ") + kMain, QStringLiteral("close")}));
}

TEST_F(UpdateCheckTest, InstallLatestStartsTheUpdaterWithLatest)
{
    HostLog log;
    prompts.answer(Answer::No);
    EXPECT_EQ(UpdateFlow(env(), log.host(QString())).installLatest(), UpdateFlow::Outcome::Declined);
    EXPECT_EQ(prompts.captions(), QStringList{QStringLiteral("Load current application version")});

    // No updater in the folder: the update fails visibly.
    prompts.answer(Answer::Yes);
    // With no updater the Yes leads to Failed, and a "Failure" prompt is shown.
    EXPECT_EQ(UpdateFlow(env(), log.host(QString())).installLatest(), UpdateFlow::Outcome::Failed);
    EXPECT_TRUE(prompts.sawCaption(QStringLiteral("Failure")));

    QFile updater(dir.filePath(QStringLiteral("jovupdate")));
    updater.open(QIODevice::WriteOnly);
    updater.setPermissions(updater.permissions() | QFile::ExeOwner);
    updater.close();
    prompts.answer(Answer::Yes);
    EXPECT_EQ(UpdateFlow(env("2.3.4.5"), log.host(QString())).installLatest(),
              UpdateFlow::Outcome::UpdaterStarted);
    EXPECT_TRUE(log.startedArgs.contains(QStringLiteral("--latest")));
    EXPECT_TRUE(log.startedArgs.contains(QStringLiteral("--beta")));
    // The program closes only after the updater was started.
    EXPECT_EQ(log.events.last(), QStringLiteral("close"));
}

TEST_F(UpdateCheckTest, UnreachableProxyAsksOnceForAnother)
{
    // A fake inner fetcher that fails as a proxy failure unless the proxy set through
    // setManualProxy is exactly good.proxy:80, and on success writes kVersions into the target
    // file.
    struct ProxyFetcher final : HttpFetcher
    {
        QString proxy;
        int calls = 0;
        FetchResult fetch(const QString&, const QString& target, const FetchProgress&) override
        {
            ++calls;
            FetchResult r;
            r.proxyFailed = proxy != QStringLiteral("good.proxy:80");
            r.ok = !r.proxyFailed;
            if (r.ok) {
                QFile f(target);
                f.open(QIODevice::WriteOnly);
                f.write(kVersions);
            }
            return r;
        }
        void setManualProxy(const QString& p) override { proxy = p; }
    } inner;
    QString remembered;
    // The first string is the example shown in the prompt text, and the callback receives the
    // proxy the user chose so it can be remembered.
    ProxyPromptFetcher fetcher(inner, QStringLiteral("proxy.example:8080"), QString(),
                               [&](const QString& p) { remembered = p; });
    // The reply has no port; the expected remembered value good.proxy:80 shows that port 80 is
    // added.
    prompts.reply(QStringLiteral("good.proxy"));
    EXPECT_TRUE(fetcher.fetch(QStringLiteral("http://x/Versions.txt"), dir.filePath(QStringLiteral("v"))).ok);
    EXPECT_EQ(prompts.captions(), QStringList{QStringLiteral("Proxy info")});
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("Enter the proxy address and port (e.g. proxy.example:8080)")});
    EXPECT_EQ(remembered, QStringLiteral("good.proxy:80"));

    // Asked once per run only.
    inner.proxy = QStringLiteral("bad");
    // After the proxy breaks again, the fetch fails without a second prompt, because the question
    // is asked once per ProxyPromptFetcher.
    EXPECT_FALSE(
        fetcher.fetch(QStringLiteral("http://x/Versions.txt"), dir.filePath(QStringLiteral("v"))).ok);
    EXPECT_EQ(prompts.shown().size(), 1u);
}
