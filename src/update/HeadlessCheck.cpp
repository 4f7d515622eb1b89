/*
 * Runs the update check, and optionally the archive download, without a window for a console tool.
 * The fields are copied into an UpdateEnvironment that both UpdateCheck and ArchiveDownload read,
 * and the results are printed as single lines on out, with failures on err.
 */
#include "update/HeadlessCheck.h"

#include "update/ArchiveDownload.h"
#include "update/UpdateCheck.h"

namespace jov {

int HeadlessCheck::run(HttpFetcher& fetcher, QTextStream& out, QTextStream& err) const
{
    UpdateEnvironment env;
    env.programFolder = programFolder;
    env.servers = servers;
    env.own = own;
    env.externalFilesInstalled = externalFilesInstalled;
    env.fetcher = &fetcher;
    const UpdateCheckResult check = UpdateCheck(env).run();
    if (check.skipped) {
        err << "The program folder does not check for updates (Tamix.xxx)." << Qt::endl;
        return 1;
    }
    if (!check.versionsObtained) {
        err << "No versions file from " << UpdateServers::baseUrl(servers.main) << " or "
            << UpdateServers::baseUrl(servers.alternate) << Qt::endl;
        return 1;
    }
    const UpdateDecision& d = check.decision;
    // When nothing is offered, the line still carries the versions file's release number and "-"
    // in place of the URL.
    out << "decision " << updateKindName(d.kind) << ' '
        << (d.offered() ? d.shownVersion : check.versions.release) << ' '
        << (d.offered() ? check.archiveUrl() : QStringLiteral("-")) << Qt::endl;
    if (!download || !d.offered())
        return 0;
    // No progress window is passed, so nothing is shown while downloading.
    const ArchiveDownload::Result got = ArchiveDownload(env, check, nullptr).run();
    if (!got.ok) {
        err << got.failure << Qt::endl;
        return 1;
    }
    out << "archive " << got.path << Qt::endl;
    return 0;
}

} // namespace jov
