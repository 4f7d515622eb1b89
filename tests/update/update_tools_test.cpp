/*
 * Tests the built jovupdate and jovctl programs, and ProgramSwap directly, on a temporary work
 * folder. SetUp installs a release 2.3.4 program as work/JOV with an Installation.ini of its own.
 * It also places a release 2.3.5 archive inside that folder as InstallTemp.tar.gz. The tests run
 * the tools as child processes and then check the VERSION file, the folders named JOV.* beside the
 * program where backups appear, and started.txt, which the fake program writes when it starts.
 */
#include "base/Platform.h"
#include "update/ProgramSwap.h"
#include "update/UpdateServerFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace jov;
using namespace jov::test;

namespace {

QString builtProgram(const char* name)
{
    // JOV_TEST_PROGRAM_DIR is a compile-time definition naming the folder of the built tools.
    return QDir(QStringLiteral(JOV_TEST_PROGRAM_DIR)).filePath(QString::fromLatin1(name));
}

// An archive with the program and one entry that climbs out of the folder it is unpacked in.
QByteArray escapingArchive(const QString& folder)
{
    // python3's tarfile writes both entries with mode 0755. If the script fails, the result is
    // empty, which the ASSERT_GT in the test catches.
    const QString path = QDir(folder).filePath(QStringLiteral("evil.tar.gz"));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import io,sys,tarfile\n"
                             "t=tarfile.open(sys.argv[1],'w:gz')\n"
                             "for n,d in (('JOV','#!/bin/sh\\n'),('../escaped.txt','x')):\n"
                             "  i=tarfile.TarInfo(n); b=d.encode(); i.size=len(b); i.mode=0o755\n"
                             "  t.addfile(i,io.BytesIO(b))\n"
                             "t.close()\n"),
              path});
    py.waitForFinished(30000);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // In a void helper a failed ASSERT only returns from the helper, while the calling test
    // continues after recording the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    // Polls every 50 ms; the condition is checked before the timeout, so it is seen even when it
    // becomes true just before the deadline.
    while (!condition()) {
        if (t.hasExpired(ms))
            return false;
        QThread::msleep(50);
    }
    return true;
}

class UpdateToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = QDir(work.path()).filePath(QStringLiteral("JOV"));
        // The installed version: an old program and the installation's own files.
        const QByteArray old = makeProgramArchive(QStringLiteral("2.3.4"), work.path());
        // makeProgramArchive leaves its unpacked folder as JOV-<version> in the work folder, which
        // becomes the installed program here.
        QDir().rename(QDir(work.path()).filePath(QStringLiteral("JOV-2.3.4")), program);
        // A file that only the installation has; the swap is expected to carry it into the new
        // folder unchanged.
        writeFile(QDir(program).filePath(QStringLiteral("Installation.ini")), "[Update]\nServer=x\n");
        archive = makeProgramArchive(QStringLiteral("2.3.5"), work.path());
        // The archive lies inside the program folder, and the backup is expected not to keep it.
        archivePath = QDir(program).filePath(QStringLiteral("InstallTemp.tar.gz"));
        writeFile(archivePath, archive);
    }
    QStringList besideProgram() const
    {
        // Backups and any other leftovers appear here as siblings of JOV; empty means nothing was
        // left beside the program.
        return QDir(work.path()).entryList({QStringLiteral("JOV.*")}, QDir::Dirs);
    }
    QByteArray installedVersion() const
    {
        // The first five bytes of VERSION, for example "2.3.4".
        return readFile(QDir(program).filePath(QStringLiteral("VERSION"))).left(5);
    }

    QTemporaryDir work;
    QString program;
    QByteArray archive;
    QString archivePath;
};

struct Ctl
{
    // Stays -1, with empty output, when jovctl does not finish within 120 seconds.
    int exit = -1;
    QString out;
    QString err;
};

Ctl jovctl(const QStringList& args)
{
    QProcess p;
    p.start(builtProgram("jovctl"), args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST_F(UpdateToolsTest, UpdaterWaitsForRunningCopiesThenSwapsAndRestarts)
{
    // A shared lock on JOV_App.lock stands in for a running copy of the program, which the updater
    // must wait for.
    auto running = std::make_unique<platform::InstanceLock>();
    ASSERT_TRUE(running->acquireShared(QDir(program).filePath(QStringLiteral("JOV_App.lock"))));

    QProcess updater;
    updater.setProcessChannelMode(QProcess::ForwardedChannels);
    updater.start(builtProgram("jovupdate"),
                  {QStringLiteral("--program-folder"), program, QStringLiteral("--archive"), archivePath,
                   QStringLiteral("--sha256"), sha256Hex(archive), QStringLiteral("--wait-seconds"),
                   QStringLiteral("60")});
    ASSERT_TRUE(updater.waitForStarted(10000));
    EXPECT_FALSE(updater.waitForFinished(1500)); // still waiting for the running copy
    EXPECT_EQ(installedVersion(), QByteArray("2.3.4"));
    EXPECT_TRUE(besideProgram().isEmpty());

    // Releasing the lock lets the updater proceed within its 60-second wait.
    running.reset(); // the copy ends
    ASSERT_TRUE(updater.waitForFinished(60000));
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_EQ(installedVersion(), QByteArray("2.3.5"));
    EXPECT_EQ(readFile(QDir(program).filePath(QStringLiteral("Installation.ini"))),
              QByteArray("[Update]\nServer=x\n"));
    // The lock file still exists in the new folder after the swap.
    EXPECT_TRUE(QFile::exists(QDir(program).filePath(QStringLiteral("JOV_App.lock"))));

    const QStringList kept = besideProgram();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().startsWith(QStringLiteral("JOV.backup-")));
    const QString backup = QDir(work.path()).filePath(kept.first());
    EXPECT_EQ(readFile(QDir(backup).filePath(QStringLiteral("VERSION"))).left(5), QByteArray("2.3.4"));
    EXPECT_FALSE(QFile::exists(QDir(backup).filePath(QStringLiteral("InstallTemp.tar.gz"))));

    // The new program was started again.
    const QString started = QDir(program).filePath(QStringLiteral("started.txt"));
    // Without --no-restart the updater starts the new program, which writes started.txt shortly
    // after.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(started) && !readFile(started).isEmpty(); }, 10000));
    EXPECT_EQ(readFile(started).trimmed(), QByteArray("started 2.3.5"));
}

TEST_F(UpdateToolsTest, BadArchivesLeaveTheOldFolderInPlace)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool rightChecksum;
    } cases[] = {
        {"not an archive", QByteArray(20000, 'x'), true},
        {"checksum differs", archive, false},
        {"entry outside the folder", escapingArchive(work.path()), true},
    };
    // Each case must exit with 1 and leave version 2.3.4 in place, no folder beside it and no
    // started program.
    for (const Case& c : cases) {
        ASSERT_GT(c.bytes.size(), 50) << c.what;
        writeFile(archivePath, c.bytes);
        QProcess updater;
        updater.start(builtProgram("jovupdate"),
                      {QStringLiteral("--program-folder"), program, QStringLiteral("--archive"), archivePath,
                       QStringLiteral("--sha256"), sha256Hex(c.rightChecksum ? c.bytes : QByteArray("other")),
                       QStringLiteral("--wait-seconds"), QStringLiteral("5")});
        ASSERT_TRUE(updater.waitForFinished(30000)) << c.what;
        EXPECT_EQ(updater.exitCode(), 1) << c.what;
        EXPECT_EQ(installedVersion(), QByteArray("2.3.4")) << c.what;
        EXPECT_TRUE(besideProgram().isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(QDir(program).filePath(QStringLiteral("started.txt")))) << c.what;
    }
    // The escaping entry must not have been written outside the unpacked folder in any case.
    EXPECT_FALSE(QFile::exists(QDir(work.path()).filePath(QStringLiteral("escaped.txt"))));
}

TEST_F(UpdateToolsTest, FailedSwapPutsTheOldFolderBack)
{
    ProgramSwap::Options o;
    o.programFolder = program;
    o.archivePath = archivePath;
    o.sha256 = sha256Hex(archive);
    o.waitSeconds = 1;
    int renames = 0;
    // Only the second rename fails and the others really move folders; the test expects three
    // renames in all, and afterwards the old version in place with nothing beside it.
    o.rename = [&](const QString& from, const QString& to) {
        // The new folder cannot be moved in.
        return ++renames != 2 && QDir().rename(from, to);
    };
    const ProgramSwap::Result r = ProgramSwap::install(o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(renames, 3);
    EXPECT_EQ(installedVersion(), QByteArray("2.3.4"));
    EXPECT_TRUE(besideProgram().isEmpty());
}

TEST_F(UpdateToolsTest, UpdaterFetchesTheLatestVersionItself)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.started());
    server.put(QStringLiteral("JOV-2.3.5-linux-x86_64.tar.gz"), archive);
    server.put(QStringLiteral("Versions.txt"), versionsText(QStringLiteral("2.3.5"), archive));
    // The local archive is removed so the updater can only succeed by downloading from the server;
    // --no-restart keeps the new program from starting.
    QFile::remove(archivePath);
    QProcess updater;
    updater.start(builtProgram("jovupdate"),
                  {QStringLiteral("--program-folder"), program, QStringLiteral("--latest"),
                   QStringLiteral("--server"), server.url(), QStringLiteral("--alternate"), server.url(),
                   QStringLiteral("--no-restart")});
    ASSERT_TRUE(updater.waitForFinished(60000));
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAllStandardError().toStdString();
    EXPECT_EQ(installedVersion(), QByteArray("2.3.5"));
}

TEST_F(UpdateToolsTest, JovctlCheckUpdate)
{
    LocalUpdateServer server;
    ASSERT_TRUE(server.started());
    const QString url = server.url();
    const QString ctlFolder = QDir(work.path()).filePath(QStringLiteral("ctl"));
    QDir().mkpath(ctlFolder);
    // Output lines follow "decision <kind> <number> <url>", with - for the URL when there is
    // nothing to fetch.
    const QStringList check{QStringLiteral("--program-folder"), ctlFolder, QStringLiteral("check-update"),
                            QStringLiteral("--server"), url};
    const QString archiveUrl = url + QStringLiteral("/JOV-2.3.5-linux-x86_64.tar.gz");
    const QString target = QDir(ctlFolder).filePath(QStringLiteral("InstallTemp.tar.gz"));

    // Server without a versions file.
    Ctl r = jovctl(check);
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("No versions file"))) << r.err.toStdString();

    server.put(QStringLiteral("JOV-2.3.5-linux-x86_64.tar.gz"), archive);
    server.put(QStringLiteral("Versions.txt"), versionsText(QStringLiteral("2.3.5"), archive));
    r = jovctl(check);
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("decision release 20305 ") + archiveUrl + QLatin1Char('\n'));

    // With --download the archive is saved as InstallTemp.tar.gz in the program folder, and the
    // last output line names it.
    r = jovctl(check + QStringList{QStringLiteral("--download")});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("archive ") + target + QLatin1Char('\n')))
        << r.out.toStdString();
    EXPECT_EQ(readFile(target), archive);

    server.put(QStringLiteral("Versions.txt"),
               versionsText(QStringLiteral("2.3.5"), archive)
                   .replace(sha256Hex(archive).toLatin1(), sha256Hex("x").toLatin1()));
    // A wrong announced checksum makes the download exit with 1, mention the checksum on stderr,
    // and leave no file.
    r = jovctl(check + QStringList{QStringLiteral("--download")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("checksum"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(target));

    // A versions file with only JOV=10000 yields the "nothing" decision and - for the URL.
    server.put(QStringLiteral("Versions.txt"), "[ZipVersion]\nJOV=10000\n");
    r = jovctl(check);
    EXPECT_EQ(r.out, QStringLiteral("decision nothing 10000 -\n"));
}
