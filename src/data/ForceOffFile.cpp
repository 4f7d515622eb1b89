/*
 * Manages the Force.Off maintenance marker. create writes two lines through QSaveFile: the fixed
 * request text, and an owner line with the computer name, process id and time. readOwner parses
 * that owner line back, and ownedByThisProcess and isStale compare it with this computer and
 * process. waitWhileExists polls once a second, removing stale markers, until the marker is gone
 * or belongs to this process. ForceOffScope ties creating and removing the marker to a C++ scope.
 */
#include "data/ForceOffFile.h"

#include "base/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

namespace jov {

const QString ForceOffFile::kFileName = QStringLiteral("Force.Off");
const QString ForceOffFile::kLine = QStringLiteral("Request to disconnect from JOV.mdb file");

namespace {

const QString kOwnerPrefix = QStringLiteral("Owner: ");

struct Owner
{
    QString computer;
    qint64 pid = 0;
};

// Uses the first line that starts with "Owner: ": "Owner: PC1 4321 <time>" gives {PC1, 4321}. A
// missing file, no owner line, fewer than two words or a non-numeric pid all give nullopt.
std::optional<Owner> readOwner(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (!line.startsWith(kOwnerPrefix))
            continue;
        // "Owner: <computer> <pid> <time>"
        const QStringList parts = line.mid(kOwnerPrefix.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            return std::nullopt;
        bool ok = false;
        const qint64 pid = parts[1].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return Owner{parts[0], pid};
    }
    return std::nullopt;
}

bool processRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    // kill with signal 0 only checks that the process exists. EPERM means it exists but belongs to
    // another user, so it still counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true; // unknown: never take another's marker for stale
#endif
}

QString computer()
{
    // Spaces become underscores so the name stays a single word in the space-separated owner line.
    QString name = platform::computerName();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

} // namespace

QString ForceOffFile::path(const QString& folder)
{
    return QDir(folder).filePath(kFileName);
}

bool ForceOffFile::exists(const QString& folder)
{
    return QFile::exists(path(folder));
}

bool ForceOffFile::create(const QString& folder)
{
    QSaveFile f(path(folder));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Lines end in CR LF; readOwner trims each line after splitting on LF, so the CR never reaches
    // the parsed words.
    const QString text = kLine + QStringLiteral("\r\n") + kOwnerPrefix + computer() + QLatin1Char(' ') +
                         QString::number(QCoreApplication::applicationPid()) + QLatin1Char(' ') +
                         QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("\r\n");
    f.write(text.toUtf8());
    // commit moves the temporary file into place, so readers never see a half-written marker. A
    // failed write makes commit return false.
    return f.commit();
}

bool ForceOffFile::remove(const QString& folder)
{
    // A marker that does not exist counts as removed.
    return !exists(folder) || QFile::remove(path(folder));
}

bool ForceOffFile::ownedByThisProcess(const QString& folder)
{
    const std::optional<Owner> o = readOwner(path(folder));
    return o && o->computer == computer() && o->pid == QCoreApplication::applicationPid();
}

bool ForceOffFile::isStale(const QString& folder)
{
    const std::optional<Owner> o = readOwner(path(folder));
    // Only markers from this computer can be stale, because a pid from another machine cannot be
    // checked. On non-Unix builds processRuns is always true, so isStale is never true there.
    return o && o->computer == computer() && o->pid != QCoreApplication::applicationPid() &&
           !processRuns(o->pid);
}

bool ForceOffFile::waitWhileExists(const QString& folder, const Waiting& waiting)
{
    for (;;) {
        // A marker this process wrote does not make it wait for itself.
        if (!exists(folder) || ownedByThisProcess(folder))
            return true;
        if (isStale(folder)) {
            // continue checks again at once without sleeping.
            remove(folder);
            continue;
        }
        // stop is asked before each sleep, so a wait ends within about a second after it starts
        // returning true.
        if (waiting.stop && waiting.stop())
            return false;
        if (waiting.sleep)
            waiting.sleep(1000);
        else
            QThread::msleep(1000);
    }
}

ForceOffScope::ForceOffScope(const QString& folder, int pauseMs, const ForceOffFile::Waiting& waiting)
    : m_folder(folder)
{
    // The pause happens only after a successful create, which gives running clients pauseMs to
    // notice the marker.
    m_created = ForceOffFile::create(folder);
    if (m_created && pauseMs > 0) {
        if (waiting.sleep)
            waiting.sleep(pauseMs);
        else
            QThread::msleep(pauseMs);
    }
}

ForceOffScope::~ForceOffScope()
{
    // The marker is removed only when create succeeded; a failed create leaves whatever marker is
    // in the folder.
    if (m_created)
        ForceOffFile::remove(m_folder);
}

} // namespace jov
