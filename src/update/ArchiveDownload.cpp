/*
 * Downloads the offered update archive to a fixed file in the program folder and verifies it. run
 * tries up to four sources in turn. Each goes through fetch, which writes the target file and
 * drives the progress bar and the abort state. A later attempt runs only when nothing was aborted
 * and the earlier one failed or left a file under kMinimumSize. The last attempt decides which
 * checksum is checked, and the file is deleted on any failure.
 */
#include "update/ArchiveDownload.h"

#include "base/Prompt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace jov {

const QString ArchiveDownload::kTargetName = QStringLiteral("InstallTemp.tar.gz");

ArchiveDownload::ArchiveDownload(const UpdateEnvironment& env, const UpdateCheckResult& check,
                                 Progress* progress)
    : m_env(env), m_check(check), m_progress(progress),
      m_target(QDir(env.programFolder).filePath(kTargetName))
{
}

QString ArchiveDownload::sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole open file. A read failure gives an empty string, which run treats as
    // a mismatch.
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool ArchiveDownload::aborted() const
{
    // Aborted if a fetch saw an abort or the progress window's abort was pressed.
    return m_aborted || (m_progress && m_progress->aborted());
}

bool ArchiveDownload::fetch(const Attempt& attempt)
{
    if (m_progress)
        m_progress->setLine(2, QStringLiteral("Check Firewall settings for \r\n") + attempt.url);
    bool warningShown = true;
    const FetchProgress onProgress = [&](qint64 received, qint64) {
        if (m_progress) {
            // Lets the window repaint and register an abort click during the download.
            QCoreApplication::processEvents();
            if (attempt.expectedSize > 0 && received > 0) {
                // Whole blocks of 1024 bytes, as a percentage of the expected size.
                const qint64 blocks = (received + 1023) / 1024;
                const int percent =
                    int(std::lround(double(blocks) * 1024.0 * 100.0 / double(attempt.expectedSize)));
                m_progress->setBar(qMin(percent, 100), 100);
                if (warningShown) {
                    m_progress->setLine(2, QString());
                    warningShown = false;
                }
            }
        }
        return !aborted();
    };
    const FetchResult r = m_env.fetcher->fetch(attempt.url, m_target, onProgress);
    // Recorded so that aborted() stays true after the fetch returns, which stops every later
    // attempt.
    if (r.aborted)
        m_aborted = true;
    if (r.ok && m_progress)
        m_progress->setBar(100, 100);
    return r.ok;
}

ArchiveDownload::Result ArchiveDownload::run()
{
    Result result;
    // A leftover file from an earlier run is removed first, even when no update is offered.
    QFile::remove(m_target);
    const UpdateDecision& d = m_check.decision;
    if (!d.offered()) {
        result.failure = QStringLiteral("No update offered");
        return result;
    }
    const VersionsFile& v = m_check.versions;
    const QString mainUrl = UpdateServers::baseUrl(m_env.servers.main);
    const QString alternateUrl = UpdateServers::baseUrl(m_env.servers.alternate);
    const QString releaseName = archiveName(v.release);
    bool onMain = m_check.onMainServer;

    if (m_progress) {
        m_progress->setLine(3, QStringLiteral("Downloading update file . ."));
        m_progress->showBar(true);
        m_progress->setBar(0, 100);
        m_progress->showAbort(true);
    }

    Attempt current{m_check.archiveUrl(), d.expectedSize, d.sha256};
    bool ok = fetch(current);
    // A missing file gives -1, so it counts as too small.
    const auto size = [&] { return QFileInfo(m_target).exists() ? QFileInfo(m_target).size() : -1; };

    // Too small to be an archive on the main server: the same file from the alternate one.
    if (!aborted() && ok && size() < kMinimumSize && onMain) {
        onMain = false;
        current = {alternateUrl + QLatin1Char('/') + m_check.archiveName(), v.releaseSize, d.sha256};
        ok = fetch(current);
    }
    // A small file containing 404 is taken as a server error page and removed without a message.
    // Otherwise its size is shown. Either way, ok becomes false so the next fallbacks run.
    if (!aborted() && ok && size() < kMinimumSize) {
        QFile f(m_target);
        bool says404 = false;
        if (f.open(QIODevice::ReadOnly)) {
            while (!f.atEnd() && !says404)
                says404 = f.readLine().contains("404");
        }
        f.close();
        if (!says404)
            prompt().note(QStringLiteral("FileSize too small (%1)").arg(size()),
                          QStringLiteral("Download failed"), Buttons::Ok, Icon::Warning);
        QFile::remove(m_target);
        ok = false;
    }
    // The alternative archive name on the main server.
    if (!aborted() && !ok) {
        // An expected size of 0 leaves the bar still until the fetch completes and fetch sets it
        // to 100.
        current = {mainUrl + QLatin1Char('/') + archiveName(v.release, v.altSuffix), 0, v.releaseSha256};
        ok = fetch(current) && size() >= kMinimumSize;
    }
    // The release archive from the alternate server.
    if (!aborted() && !ok && onMain) {
        current = {alternateUrl + QLatin1Char('/') + releaseName, v.releaseSize, v.releaseSha256};
        ok = fetch(current) && size() >= kMinimumSize;
    }

    if (m_progress) {
        m_progress->showBar(false);
        m_progress->showAbort(false);
        m_progress->setLine(2, QString());
    }
    // An abort takes precedence over an ordinary failure in the reported reason.
    if (aborted() || !ok) {
        QFile::remove(m_target);
        result.aborted = aborted();
        result.failure = result.aborted ? QStringLiteral("The download was aborted.")
                                        : QStringLiteral("The update file could not be downloaded.");
        return result;
    }

    if (m_progress)
        m_progress->setLine(3, QStringLiteral("Checking update file . ."));
    const QString actual = sha256Of(m_target);
    // Compares against the checksum of the attempt that succeeded. A missing checksum refuses the
    // file just as a wrong one does.
    if (current.sha256.isEmpty() || actual != current.sha256) {
        QFile::remove(m_target);
        result.refused = true;
        result.failure =
            current.sha256.isEmpty()
                ? QStringLiteral("The versions file lists no checksum for ") + current.url
                : QStringLiteral("The downloaded file does not match its checksum: ") + current.url;
        return result;
    }
    result.ok = true;
    result.path = m_target;
    result.sha256 = actual;
    result.url = current.url;
    return result;
}

} // namespace jov
