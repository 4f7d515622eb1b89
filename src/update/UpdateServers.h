#pragma once

#include <QString>

namespace jov {

// The two update servers of the installation. An entry is a host name (with a path for the
// alternate one) or a whole address "http://..." / "https://..."; a bare host is reached
// over HTTPS.
struct UpdateServers
{
    QString main;
    QString alternate;

    static const QString kAlternateMarker; // "HostDomainName2.xxx"

    // The address of a server entry, without a trailing "/".
    static QString baseUrl(const QString& entry);
    // The server used first: the alternate one when the marker file is in the program folder.
    bool alternateFirst(const QString& programFolder) const;
};

} // namespace jov
