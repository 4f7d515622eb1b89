/*
 * Reports whether another program seems to hold a file open: a ".~lock.NAME#" file beside it, a
 * conflicting POSIX write lock, or an exclusive flock held elsewhere.
 */
#include "xls/FileInUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace jov::xls {

bool isFileInUse(const QString& path)
{
    const QFileInfo info(path);
    // The lock file is checked first, so it counts even when the file itself is missing.
    if (QFileInfo::exists(
            info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'))))
        return true;
    if (!info.exists())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool locked = false;
    struct flock request = {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    // With l_len left at 0 the query covers the whole file; F_GETLK reports only locks that would
    // conflict with this process.
    if (::fcntl(fd, F_GETLK, &request) == 0 && request.l_type != F_UNLCK)
        locked = true;
    if (!locked) {
        // The lock is taken and released at once; only EWOULDBLOCK counts as in use, and other
        // errors give false.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            locked = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return locked;
}

} // namespace jov::xls
