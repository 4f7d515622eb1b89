/*
 * Keeps a process-wide list of injected failures guarded by one mutex. writable and readable
 * consult that list before asking the system through access(), and failing applies the same list
 * to any operation.
 */
#include "base/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <unistd.h>

namespace jov {

namespace {

struct Failure
{
    FileAccess::Op op;
    QString path;
};

QMutex& failuresLock()
{
    static QMutex m;
    return m;
}

QList<Failure>& failures()
{
    static QList<Failure> f;
    return f;
}

QString cleanAbsolute(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

} // namespace

bool FileAccess::failing(Op op, const QString& path)
{
    QMutexLocker lock(&failuresLock());
    // Skips cleaning the path in the usual case where no failure was injected.
    if (failures().isEmpty())
        return false;
    const QString p = cleanAbsolute(path);
    for (const Failure& f : failures()) {
        if (f.op != op)
            continue;
        // The added "/" keeps "/a/bc" from counting as under an injected "/a/b".
        if (p == f.path || p.startsWith(f.path + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool FileAccess::writable(const QString& path)
{
    if (failing(Op::Write, path))
        return false;
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    return ::access(native.constData(), W_OK) == 0;
}

bool FileAccess::readable(const QString& path)
{
    if (failing(Op::Read, path))
        return false;
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    return ::access(native.constData(), R_OK) == 0;
}

void FileAccess::injectFailure(Op op, const QString& path)
{
    QMutexLocker lock(&failuresLock());
    // Stored in the same cleaned absolute form that failing compares with, so backslash or
    // relative spellings of one path still match.
    failures().append({op, cleanAbsolute(path)});
}

void FileAccess::clearFailures()
{
    QMutexLocker lock(&failuresLock());
    failures().clear();
}

} // namespace jov
