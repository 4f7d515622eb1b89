// jovupdate: installs a new version of the program once every copy of it has ended.
//
//   jovupdate --program-folder DIR --archive FILE --sha256 HEX
//   jovupdate --program-folder DIR --latest --server URL [--alternate URL] [--beta]
//
// The first form installs an archive the program downloaded and checked; the second fetches
// the newest release (or beta) itself. Afterwards the program is started again.

#include "update/ArchiveDownload.h"
#include "update/CurlFetcher.h"
#include "update/ProgramSwap.h"
#include "update/UpdateCheck.h"
#include "update/UpdateFlow.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTextStream>

using namespace jov;

namespace {

// One stream on stderr is created on first use and shared by every message. Each message ends with
// Qt::endl, which also flushes it.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Downloads the newest archive into the program folder; empty on failure.
ArchiveDownload::Result downloadLatest(const QString& folder, const UpdateServers& servers, bool beta)
{
    CurlFetcher fetcher(UpdateFlow::kUpdaterName);
    UpdateEnvironment env;
    env.programFolder = folder;
    env.servers = servers;
    // Version 0 of the wanted kind: whatever the server has counts as newer.
    env.own.beta = beta;
    // -1 lies below every version number, including 0, which is what an unreadable version reads
    // as.
    env.own.release = -1;
    // The fetcher lives in this stack frame, so env and anything holding its pointer must not
    // outlive this function.
    env.fetcher = &fetcher;
    const UpdateCheckResult check = UpdateCheck(env).run();
    // Without a versions file there is no archive to download, so a Result carrying only the
    // failure text is returned.
    if (!check.versionsObtained) {
        ArchiveDownload::Result r;
        r.failure = QStringLiteral("No versions file from the update servers.");
        return r;
    }
    return ArchiveDownload(env, check, nullptr).run();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(UpdateFlow::kUpdaterName);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Installs a new version of JOV once it has ended."));
    parser.addHelpOption();
    const QCommandLineOption folderOpt(QStringLiteral("program-folder"),
                                       QStringLiteral("The program folder."), QStringLiteral("DIR"));
    const QCommandLineOption archiveOpt(QStringLiteral("archive"), QStringLiteral("A downloaded archive."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption shaOpt(QStringLiteral("sha256"), QStringLiteral("Its SHA-256."),
                                    QStringLiteral("HEX"));
    const QCommandLineOption latestOpt(QStringLiteral("latest"), QStringLiteral("Fetch the newest version."));
    const QCommandLineOption serverOpt(QStringLiteral("server"), QStringLiteral("Update server."),
                                       QStringLiteral("URL"));
    const QCommandLineOption alternateOpt(QStringLiteral("alternate"),
                                          QStringLiteral("Alternate update server."), QStringLiteral("URL"));
    const QCommandLineOption betaOpt(QStringLiteral("beta"),
                                     QStringLiteral("The beta rather than the release."));
    // The option defaults to 600 when it is absent. toInt later turns unreadable text into 0.
    const QCommandLineOption waitOpt(QStringLiteral("wait-seconds"),
                                     QStringLiteral("How long to wait for running copies (600)."),
                                     QStringLiteral("N"), QStringLiteral("600"));
    const QCommandLineOption noRestartOpt(QStringLiteral("no-restart"),
                                          QStringLiteral("Do not start JOV again."));
    parser.addOptions(
        {folderOpt, archiveOpt, shaOpt, latestOpt, serverOpt, alternateOpt, betaOpt, waitOpt, noRestartOpt});
    // process() handles --help and stops on unknown options before any work begins.
    parser.process(app);

    const QString folder = parser.value(folderOpt);
    // Exit code 2 means wrong usage, 1 means a failed update and 0 means success.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        err() << "jovupdate: --program-folder must name the program folder." << Qt::endl;
        return 2;
    }
    QString archive = parser.value(archiveOpt);
    QString sha = parser.value(shaOpt);
    // --latest takes precedence: any --archive and --sha256 given are replaced by the path and sum
    // the download answers.
    if (parser.isSet(latestOpt)) {
        const ArchiveDownload::Result got = downloadLatest(
            folder, {parser.value(serverOpt), parser.value(alternateOpt)}, parser.isSet(betaOpt));
        if (!got.ok) {
            err() << "jovupdate: " << got.failure << Qt::endl;
            return 1;
        }
        archive = got.path;
        sha = got.sha256;
    } else if (archive.isEmpty() || sha.isEmpty()) {
        err() << "jovupdate: give --archive and --sha256, or --latest." << Qt::endl;
        return 2;
    }

    ProgramSwap::Options options;
    options.programFolder = folder;
    options.archivePath = archive;
    options.sha256 = sha;
    options.waitSeconds = parser.value(waitOpt).toInt();
    // Checking, waiting and replacing are all left to ProgramSwap::install; main only reports its
    // result.
    const ProgramSwap::Result r = ProgramSwap::install(options);
    if (!r.ok) {
        err() << "jovupdate: " << r.error << Qt::endl;
        return 1;
    }
    err() << "jovupdate: installed; the previous version is in " << r.backupFolder << Qt::endl;
    if (!parser.isSet(noRestartOpt)) {
        // The program is started by its name inside the program folder, with no arguments and that
        // folder as the working directory. A failed start turns an install that already succeeded
        // into exit code 1.
        const QString program = QDir(folder).filePath(UpdateFlow::kProgramName);
        if (!QProcess::startDetached(program, {}, folder)) {
            err() << "jovupdate: cannot start " << program << Qt::endl;
            return 1;
        }
    }
    return 0;
}
