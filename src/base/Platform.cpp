#include "base/Platform.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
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
    return info.bytesAvailable() / (1024 * 1024);
}

bool isOnNetworkFileSystem(const QString& path)
{
    QFileInfo fi(path);
    QString existing = fi.absoluteFilePath();
    while (!existing.isEmpty() && !QFileInfo::exists(existing))
        existing = QFileInfo(existing).path() == existing ? QString() : QFileInfo(existing).path();
    if (existing.isEmpty())
        return false;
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
        flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
#endif
}

bool InstanceLock::acquireShared(const QString& lockFile)
{
#if defined(Q_OS_UNIX)
    m_fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    return flock(m_fd, LOCK_SH | LOCK_NB) == 0;
#else
    Q_UNUSED(lockFile);
    return true;
#endif
}

bool InstanceLock::isHeldByAnyone(const QString& lockFile)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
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
