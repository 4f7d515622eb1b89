/*
 * Path and process helpers shared by the program. Incoming paths have every "\" turned into "/"
 * for Qt, and results are given back in native separators. copyFile streams through QSaveFile so
 * the target is replaced only on success. runAndWait keeps the event loop running while a child
 * program runs, and can hand the still-running process over to delete itself later.
 */
#include "base/FileHelpers.h"

#include "base/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>

namespace jov::files {

namespace {

// Qt's own form: "/" everywhere.
QString qtPath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString existingAncestor(const QString& path)
{
    QString p = QFileInfo(qtPath(path)).absoluteFilePath();
    // Climbs toward the root until a path exists: "/data/new/f.txt" with only "/data" present
    // gives "/data". When even the root is missing, path() returns the path itself and the result
    // is empty.
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            return QString();
        p = parent;
    }
    return p;
}

} // namespace

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(qtPath(path));
}

bool exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(qtPath(path));
}

QString withTrailingSeparator(const QString& path)
{
    // An empty path stays empty rather than becoming a bare separator.
    if (path.isEmpty())
        return path;
    QString p = nativePath(path);
    if (!p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}

bool isNetworkPath(const QString& path)
{
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

bool isNetworkFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (isNetworkPath(path))
        return true;
    // 12 is the length of the fixed prefix compared next; turning "/" into "\" lets either
    // spelling match.
    QString head = path.left(12);
    head.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Drive letters and folder names ignore letter case where this folder comes from.
    if (head.compare(QLatin1String("T:\\0200_RMV\\"), Qt::CaseInsensitive) == 0)
        return true;
    return platform::isOnNetworkFileSystem(qtPath(path));
}

qint64 freeMegabytes(const QString& path)
{
    // Even a single leading "\" counts as network here and gives 0.
    if (path.startsWith(QLatin1Char('\\')) || isNetworkPath(path))
        return 0;
    const QString existing = existingAncestor(path);
    if (existing.isEmpty())
        return 0;
    const qint64 mb = platform::freeMegabytes(existing);
    // Adding one reserves 0 for "network or unknown": a full volume reporting 0 gives 1, and 511
    // gives 512.
    return mb < 0 ? 0 : mb + 1;
}

qint64 fileSize(const QString& path)
{
    const QFileInfo fi(qtPath(path));
    return fi.isFile() ? fi.size() : -1;
}

bool copyFile(const QString& source, const QString& target)
{
    QFile in(qtPath(source));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(qtPath(target));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A read error (n < 0) or a short write discards the temporary file, so the existing
        // target stays untouched.
        if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    if (!out.commit())
        return false;
    // The source's permissions are applied after commit, because the renamed file carries
    // QSaveFile's own permissions.
    QFile::setPermissions(qtPath(target), in.permissions());
    return true;
}

std::optional<int> runAndWait(const QString& program, const QStringList& arguments,
                              const std::function<bool()>& stopWaiting)
{
    // Allocated on the heap so that it can outlive this call when the caller stops waiting.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return std::nullopt;
    }

    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            // Polled every 100 ms, because stopWaiting is a plain function and not a signal; the
            // wait also ends when the application shuts down.
            if (QCoreApplication::closingDown() || (stopWaiting && stopWaiting()))
                loop.quit();
        });
        poll.start(100);
        // If the program already ended before the connect, finished will not fire again and exec
        // would never return.
        if (process->state() != QProcess::NotRunning)
            loop.exec();
    } else {
        // Without an application object there is no event loop, so this waits without a limit and
        // never asks stopWaiting.
        process->waitForFinished(-1);
    }

    if (process->state() != QProcess::NotRunning) {
        // Deleting a QProcess kills its program; the caller only stopped waiting for it.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return std::nullopt;
    }
    std::optional<int> result;
    // A crash yields no exit code, so the result stays empty.
    if (process->exitStatus() == QProcess::NormalExit)
        result = process->exitCode();
    delete process;
    return result;
}

} // namespace jov::files
