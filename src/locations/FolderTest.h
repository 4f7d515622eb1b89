#pragma once

#include <QString>

namespace jov {

// Whether a folder can be used: it passes when it exists; a missing local folder is created
// level by level first. Network folders are never created (their server may only be
// unreachable for the moment). The folder chooser and the scheduled copies use it.
class FolderTest
{
public:
    static bool passes(const QString& folder);

    // "\\server\share", "//server/share", the company's mapped drive "T:\0200_RMV\", or a
    // mounted network file system.
    static bool isNetworkPath(const QString& folder);
    // A path this computer may create: a drive path "X:\" on Windows, an absolute path
    // elsewhere; never a network path.
    static bool isLocalPath(const QString& folder);
    // True when folder names an existing folder ("\" and "/" both taken as separators).
    static bool exists(const QString& folder);
    // The folder with "/" as separator on platforms where "\" is not one.
    static QString normalized(const QString& folder);
};

} // namespace jov
