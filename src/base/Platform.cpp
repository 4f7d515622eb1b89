/*
 * Wraps operating-system queries: host and OS names, free space, and whether a path lies on a
 * network file system. InstanceLock holds a shared flock on a lock file on Unix for as long as the
 * object lives, so that isHeldByAnyone() can tell whether any process still holds it. On other
 * systems the lock functions succeed without locking and report no holder.
 */
#include "base/Platform.h"

#include "base/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace jov::platform {

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString osName()
{
    return QSysInfo::prettyProductName();
}

qint64 freeMegabytes(const QString& path)
{
    QStorageInfo info(path);
    if (!info.isValid())
        return -1;
    // Rounded down to whole mebibytes, so 1.5 MiB free gives 1; -1 means the volume could not be
    // queried.
    return info.bytesAvailable() / (1024 * 1024);
}

bool isOnNetworkFileSystem(const QString& path)
{
    QFileInfo fi(path);
    QString existing = fi.absoluteFilePath();
    // Walks up to the nearest existing ancestor, since the path may not exist yet; at the root,
    // path() returns the same string, the walk ends empty and the result is false.
    while (!existing.isEmpty() && !QFileInfo::exists(existing))
        existing = QFileInfo(existing).path() == existing ? QString() : QFileInfo(existing).path();
    if (existing.isEmpty())
        return false;
    // The type name is lower-cased and must equal one of the listed names exactly.
    const QByteArray type = QStorageInfo(existing).fileSystemType().toLower();
    static const char* const kNetwork[] = {"cifs", "smb",   "smbfs",      "smb3", "nfs",
                                           "nfs4", "sshfs", "fuse.sshfs", "9p",   "afs"};
    for (const char* t : kNetwork)
        if (type == t)
            return true;
    return false;
}

InstanceLock::~InstanceLock()
{
#if defined(Q_OS_UNIX)
    if (m_fd >= 0) {
        // The lock belongs to this descriptor, so it ends with the object.
        flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
#endif
}

bool InstanceLock::acquireShared(const QString& lockFile)
{
#if defined(Q_OS_UNIX)
    // A second call while the lock is held does nothing and reports success.
    if (m_fd >= 0)
        return true;
    m_error.clear();
    const QByteArray path = QFile::encodeName(lockFile);
    // Where this user may write, a missing file is made; elsewhere only the shipped file is
    // opened, for reading.
    int fd = -1;
    if (!FileAccess::failing(FileAccess::Op::Write, lockFile))
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && !FileAccess::failing(FileAccess::Op::Read, lockFile))
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        m_error = QStringLiteral("The lock file %1 could not be opened (%2).")
                      .arg(QDir::toNativeSeparators(lockFile), QString::fromLocal8Bit(strerror(why)));
        return false;
    }
    // A non-blocking shared lock: any number of instances may share it, but it fails at once while
    // someone holds an exclusive lock.
    if (FileAccess::failing(FileAccess::Op::Lock, lockFile) || flock(fd, LOCK_SH | LOCK_NB) != 0) {
        // A failure flagged by FileAccess is reported as EWOULDBLOCK, the same reason a lock held
        // by someone else gives.
        const int why = FileAccess::failing(FileAccess::Op::Lock, lockFile) ? EWOULDBLOCK : errno;
        ::close(fd);
        m_error = QStringLiteral("The lock file %1 could not be locked (%2).")
                      .arg(QDir::toNativeSeparators(lockFile), QString::fromLocal8Bit(strerror(why)));
        return false;
    }
    m_fd = fd;
    return true;
#else
    Q_UNUSED(lockFile);
    return true;
#endif
}

bool InstanceLock::isHeldByAnyone(const QString& lockFile)
{
#if defined(Q_OS_UNIX)
    // Read only: the lock works the same on a file this user may not write.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    // A lock file that cannot be opened counts as not held.
    if (fd < 0)
        return false;
    // The exclusive lock succeeds only when no descriptor holds a shared or exclusive lock, this
    // process's own InstanceLock included, because flock locks belong to each open file.
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        flock(fd, LOCK_UN);
    ::close(fd);
    return !free;
#else
    Q_UNUSED(lockFile);
    return false;
#endif
}

} // namespace jov::platform
