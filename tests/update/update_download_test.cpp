/*
 * Tests the archive download and the flow's hand-over against a real HTTP server on a loopback
 * port, using the real CurlFetcher. SetUp builds a real program archive of release 2.3.5 and an
 * empty program folder. Each test publishes files and answer rules on the server, runs UpdateCheck
 * to get the decision, and then runs ArchiveDownload or UpdateFlow. The server logs every path
 * asked, in order, so archiveRequests() shows the fallback order. AbortingProgress stands in for
 * the progress window and records its text lines and the bar value.
 */
#include "support/ScriptedPrompt.h"
#include "update/ArchiveDownload.h"
#include "update/CurlFetcher.h"
#include "update/UpdateCheck.h"
#include "update/UpdateFlow.h"
#include "update/UpdateServerFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;
using namespace jov::test;

namespace {

// The archive name the check derives for release 2.3.5 on linux x86_64, also the name published on
// the server.
const QString kArchive = QStringLiteral("JOV-2.3.5-linux-x86_64.tar.gz");

// A progress window that presses Abort once the bar passes a mark.
class AbortingProgress final : public Progress
{
public:
    // The window registers itself through setProgress for its lifetime and unregisters in the
    // destructor; a negative abortAt never aborts.
    explicit AbortingProgress(int abortAt) : m_abortAt(abortAt) { setProgress(this); }
    ~AbortingProgress() override { setProgress(nullptr); }
    void show(const QString&) override { m_visible = true; }
    void setLine(int line, const QString& text) override
    {
        // Lines are kept as "line:text", for example "3:Checking update file . .".
        lines << QStringLiteral("%1:%2").arg(line).arg(text);
    }
    void showBar(bool) override {}
    void setBar(int value, int) override
    {
        bar = value;
        // Once the bar reaches the mark, aborted() stays true for the rest of the run.
        if (m_abortAt >= 0 && value >= m_abortAt)
            m_aborted = true;
    }
    void showAbort(bool) override {}
    bool aborted() const override { return m_aborted; }
    void hide() override { m_visible = false; }
    void close() override { m_visible = false; }
    bool isVisible() const override { return m_visible; }

    QStringList lines;
    int bar = 0;

private:
    int m_abortAt;
    bool m_aborted = false;
    bool m_visible = false;
};

class UpdateDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs when the server process did not
        // start.
        ASSERT_TRUE(server.started());
        archive = makeProgramArchive(QStringLiteral("2.3.5"), work.path());
        ASSERT_GT(archive.size(), 100000);
        program = QDir(work.path()).filePath(QStringLiteral("program"));
        QDir().mkpath(program);
    }
    UpdateEnvironment env()
    {
        UpdateEnvironment e;
        e.programFolder = program;
        // The second server is the /alt folder of the same local server, so both servers share one
        // request log.
        e.servers = {server.url(), server.url() + QStringLiteral("/alt")};
        e.own = OwnVersion::fromFileVersion(QStringLiteral("2.3.4.0"));
        e.fetcher = &fetcher;
        return e;
    }
    QString target() const { return QDir(program).filePath(ArchiveDownload::kTargetName); }
    // Matches any path containing .tar.gz, the _Alt names included.
    QStringList archiveRequests() const { return server.requests().filter(QStringLiteral(".tar.gz")); }

    LocalUpdateServer server;
    QTemporaryDir work;
    QString program;
    QByteArray archive;
    CurlFetcher fetcher;
    ScriptedPrompt prompts;
};

} // namespace

TEST_F(UpdateDownloadTest, FetcherChecksTheStatusAndFollowsRedirects)
{
    server.put(QStringLiteral("a.txt"), "hello");
    server.setRules(
        R"({"/moved.txt": {"redirect": "/a.txt"}, "/error.txt": {"status": 500, "body": "oops"}})");
    const QString file = QDir(program).filePath(QStringLiteral("got.txt"));

    FetchResult r = fetcher.fetch(server.url() + QStringLiteral("/moved.txt"), file);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("hello"));
    f.close();

    for (const char* path : {"/error.txt", "/missing.txt"}) {
        r = fetcher.fetch(server.url() + QString::fromLatin1(path), file);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_GE(r.httpStatus, 400) << path;
        // A failed fetch removes the target file, including the one a previous successful fetch
        // left there.
        EXPECT_FALSE(QFile::exists(file)) << path; // the earlier file is gone too
    }
    // A non-HTTP scheme must be refused, and no file may be written.
    r = fetcher.fetch(QStringLiteral("file:///etc/passwd"), file);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(UpdateDownloadTest, VerifiedArchiveArrives)
{
    server.put(kArchive, archive);
    server.put(QStringLiteral("Versions.txt"), versionsText(QStringLiteral("2.3.5"), archive));
    const UpdateEnvironment e = env();
    const UpdateCheckResult check = UpdateCheck(e).run();
    ASSERT_EQ(check.decision.kind, UpdateKind::Release);
    // With -1 the window never aborts, so the bar is expected to end at 100.
    AbortingProgress window(-1);
    const ArchiveDownload::Result r = ArchiveDownload(e, check, &window).run();
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.path, target());
    EXPECT_EQ(r.sha256, sha256Hex(archive));
    EXPECT_EQ(window.bar, 100);
    EXPECT_TRUE(window.lines.contains(QStringLiteral("3:Checking update file . .")));
}

TEST_F(UpdateDownloadTest, AbortHalfWayLeavesNothing)
{
    server.put(kArchive, archive);
    // The slow rule throttles the archive so the bar can pass 50 while the transfer is still
    // running.
    server.setRules(R"({"/JOV-2.3.5-linux-x86_64.tar.gz": {"slow": 0.002}})");
    server.put(QStringLiteral("Versions.txt"), versionsText(QStringLiteral("2.3.5"), archive));
    const UpdateEnvironment e = env();
    const UpdateCheckResult check = UpdateCheck(e).run();
    AbortingProgress window(50);
    const ArchiveDownload::Result r = ArchiveDownload(e, check, &window).run();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.aborted);
    EXPECT_LT(window.bar, 100);
    EXPECT_FALSE(QFile::exists(target()));
    // Only the Versions.ini written by the check may remain; the partial archive must be gone.
    EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList{QStringLiteral("Versions.ini")});
    EXPECT_EQ(archiveRequests().size(), 1); // no fallback after an abort
}

TEST_F(UpdateDownloadTest, WrongChecksumIsRefusedAndNothingRuns)
{
    server.put(kArchive, archive);
    // The versions file announces a different checksum, so the downloaded archive cannot match.
    server.put(QStringLiteral("Versions.txt"),
               versionsText(QStringLiteral("2.3.5"), archive)
                   .replace(sha256Hex(archive).toLatin1(), sha256Hex("something else").toLatin1()));
    QFile updater(QDir(program).filePath(QStringLiteral("jovupdate")));
    updater.open(QIODevice::WriteOnly);
    updater.setPermissions(updater.permissions() | QFile::ExeOwner);
    updater.close();

    bool started = false;
    UpdateHost host;
    // The assignment returns true, so any start would both succeed and be noticed.
    host.startDetached = [&](const QString&, const QStringList&) { return started = true; };
    AbortingProgress window(-1);
    prompts.answer(Answer::Yes); // "Do you wish to update?"
    // The prompt answer accepts the offer; the mismatch must then fail the flow before the updater
    // starts, and remove the download.
    EXPECT_EQ(UpdateFlow(env(), host).run(), UpdateFlow::Outcome::Failed);
    EXPECT_FALSE(started);
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(prompts.sawCaption(QStringLiteral("Download failed")));
}

TEST_F(UpdateDownloadTest, TooSmallFileFallsBackInOrder)
{
    // The main server and the alternate one answer with a short page; the alternative name works.
    server.put(kArchive, QByteArray("short answer"));
    QDir(server.root()).mkpath(QStringLiteral("alt"));
    server.put(QStringLiteral("alt/") + kArchive, QByteArray("short answer too"));
    server.put(QStringLiteral("JOV-2.3.5-linux-x86_64_Alt.tar.gz"), archive);
    server.put(QStringLiteral("Versions.txt"), versionsText(QStringLiteral("2.3.5"), archive));
    const UpdateEnvironment e = env();
    const UpdateCheckResult check = UpdateCheck(e).run();
    // A null progress window is accepted, so the download runs without one.
    ArchiveDownload::Result r = ArchiveDownload(e, check, nullptr).run();
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(archiveRequests(),
              (QStringList{QStringLiteral("/") + kArchive, QStringLiteral("/alt/") + kArchive,
                           QStringLiteral("/JOV-2.3.5-linux-x86_64_Alt.tar.gz")}));
    EXPECT_EQ(prompts.captions(), QStringList{QStringLiteral("Download failed")});
    // A single prompt is shown, with 16, the length of "short answer too", which is the alternate
    // server's answer.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("FileSize too small (16)")});
}

TEST_F(UpdateDownloadTest, MissingFileFallsBackToTheAlternateRelease)
{
    QDir(server.root()).mkpath(QStringLiteral("alt"));
    server.put(QStringLiteral("alt/") + kArchive, archive);
    server.put(QStringLiteral("Versions.txt"), versionsText(QStringLiteral("2.3.5"), archive));
    const UpdateEnvironment e = env();
    const UpdateCheckResult check = UpdateCheck(e).run();
    ArchiveDownload::Result r = ArchiveDownload(e, check, nullptr).run();
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    // For missing files the order differs from the too-small case: the main server, then the _Alt
    // name on the main server, then the alternate server; a missing file shows no prompt.
    EXPECT_EQ(archiveRequests(), (QStringList{QStringLiteral("/") + kArchive,
                                              QStringLiteral("/JOV-2.3.5-linux-x86_64_Alt.tar.gz"),
                                              QStringLiteral("/alt/") + kArchive}));
    EXPECT_TRUE(prompts.shown().empty());

    // Nowhere to be found: a failure and no file.
    QFile::remove(QDir(server.root()).filePath(QStringLiteral("alt/") + kArchive));
    // With every candidate missing, the run fails and no target file is left.
    r = ArchiveDownload(e, check, nullptr).run();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFile::exists(target()));
}
