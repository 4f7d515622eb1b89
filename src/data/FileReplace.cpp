/*
 * Supports atomic replacement of a database file. replace flushes the source, renames it over the
 * target with std::filesystem, and then flushes the containing directory so that the rename itself
 * reaches the disk. The journal helpers name and remove the "-journal" file that SQLite leaves
 * beside a database.
 */
#include "data/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace jov {

namespace {

bool syncPath(const QString& path, bool directory)
{
#ifdef Q_OS_UNIX
    // On Unix a directory is opened read-only so its entries can be fsynced, and a file is opened
    // read-write.
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    // On other platforms flushing a directory is not attempted and counts as success. A file
    // succeeds when it opens read-write and QFile::flush succeeds.
    if (directory)
        return true;
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.flush();
#endif
}

} // namespace

bool FileReplace::sync(const QString& path)
{
    return syncPath(path, false);
}

bool FileReplace::replace(const QString& source, const QString& target)
{
    if (!sync(source))
        return false;
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        return false;
    // The result of the directory sync is ignored: the rename has already happened, so replace
    // reports success.
    syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

QString FileReplace::journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

void FileReplace::removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(journalOf(path));
}

} // namespace jov
