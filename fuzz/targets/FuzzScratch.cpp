/*
 * Gives the file-reading fuzz targets one scratch folder per process and writes inputs into it as
 * named files. It also cuts one input into a fixed number of parts.
 */
#include "FuzzScratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace jov::fuzz {

QString scratchFolder()
{
    // Memory-backed where there is such a folder: the readers open a file per input.
    const QString parent =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // Static, so the folder is created on the first call only and is removed when the process
    // ends; later calls return the same path.
    static QTemporaryDir dir(parent + QStringLiteral("/jov-fuzz-XXXXXX"));
    return dir.path();
}

QString writeScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    // The path is returned even when the write failed, so the reader then meets a missing or stale
    // file.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QList<QByteArray> splitParts(const QByteArray& input, int count)
{
    QList<QByteArray> parts;
    qsizetype from = 0;
    static const QByteArray mark("\n--part--\n");
    // Only count-1 marks are cut, and the rest goes whole into the last part. With count 2,
    // "a\n--part--\nb\n--part--\nc" gives "a" and "b\n--part--\nc".
    while (parts.size() < count - 1) {
        const qsizetype at = input.indexOf(mark, from);
        if (at < 0)
            break;
        parts << input.mid(from, at - from);
        from = at + mark.size();
    }
    parts << input.mid(from);
    while (parts.size() < count)
        parts << QByteArray();
    return parts;
}

} // namespace jov::fuzz
