/*
 * Decides whether a folder path can be used, accepting both separator styles. passes tries exists
 * first; for local paths only, it then creates the folder with mkpath and checks again.
 */
#include "locations/FolderTest.h"

#include "base/FileHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

QString FolderTest::normalized(const QString& folder)
{
#if defined(Q_OS_WIN)
    return QDir::fromNativeSeparators(folder);
#else
    // Paths typed or stored on Windows computers arrive with "\".
    QString path = folder;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

bool FolderTest::isNetworkPath(const QString& folder)
{
    return files::isNetworkFolder(folder);
}

bool FolderTest::isLocalPath(const QString& folder)
{
    if (folder.trimmed().isEmpty() || isNetworkPath(folder))
        return false;
    const QString path = normalized(folder);
#if defined(Q_OS_WIN)
    // "C:\Data" passes after it is normalized to "C:/Data", while "C:" alone or "Data\Sub" does
    // not.
    return path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
           path[2] == QLatin1Char('/');
#else
    return QDir::isAbsolutePath(path);
#endif
}

bool FolderTest::exists(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    // The path is tried as given first; only non-network paths are retried with "/" separators.
    return !isNetworkPath(folder) && QFileInfo(normalized(folder)).isDir();
}

bool FolderTest::passes(const QString& folder)
{
    if (exists(folder))
        return true;
    if (!isLocalPath(folder))
        return false;
    // mkpath creates each missing level in turn, from the outermost.
    QDir().mkpath(QDir::cleanPath(normalized(folder)));
    return exists(folder);
}

} // namespace jov
