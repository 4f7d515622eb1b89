#include "app/CrashReport.h"

#include <QDir>
#include <QFile>

namespace jov {

const QString CrashReport::kFileName = QStringLiteral("Crash.Log");
const QString CrashReport::kKeptFileName = QStringLiteral("LastCrash.Log");

QString CrashReport::takePrevious(const QString& folder)
{
    const QString fresh = folder + kFileName;
    if (!QFile::exists(fresh))
        return QString();
    const QString kept = folder + kKeptFileName;
    QFile::remove(kept);
    // When it cannot be renamed, report it where it is (and again next time).
    return QFile::rename(fresh, kept) ? kept : fresh;
}

QString CrashReport::message(const QString& keptPath)
{
    return QStringLiteral("The program ended unexpectedly the last time it ran.\r\nThe details are in ") +
           QDir::toNativeSeparators(keptPath);
}

} // namespace jov
