/*
 * Creates, tests and deletes the Force.Off marker in a data folder. path() joins the folder and
 * the file name, and only the file's existence carries meaning.
 */
#include "multiuser/SuspensionMarker.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace jov {

const QString SuspensionMarker::kFileName = QStringLiteral("Force.Off");
const QString SuspensionMarker::kLine = QStringLiteral("Request to disconnect from JOV.mdb file");

QString SuspensionMarker::path(const QString& folder)
{
    return QDir(folder).filePath(kFileName);
}

bool SuspensionMarker::exists(const QString& folder)
{
    // An empty folder is never reported as marked, so a Force.Off in the working directory is not
    // picked up.
    return !folder.isEmpty() && QFile::exists(path(folder));
}

bool SuspensionMarker::create(const QString& folder)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so no
    // half-written marker appears. The result of commit is returned.
    QSaveFile f(path(folder));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write(kLine.toUtf8() + "\r\n");
    return f.commit();
}

void SuspensionMarker::remove(const QString& folder)
{
    QFile::remove(path(folder));
}

} // namespace jov
