/*
 * Turns a server entry into a base address and decides, from a marker file in the program folder,
 * whether the alternate server is tried first.
 */
#include "update/UpdateServers.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

const QString UpdateServers::kAlternateMarker = QStringLiteral("HostDomainName2.xxx");

QString UpdateServers::baseUrl(const QString& entry)
{
    QString url = entry.trimmed();
    if (!url.contains(QStringLiteral("://")))
        url = QStringLiteral("https://") + url;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

bool UpdateServers::alternateFirst(const QString& programFolder) const
{
    return QFileInfo::exists(QDir(programFolder).filePath(kAlternateMarker));
}

} // namespace jov
