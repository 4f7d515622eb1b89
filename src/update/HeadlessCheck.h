#pragma once

#include "update/HttpFetcher.h"
#include "update/UpdateServers.h"
#include "update/VersionNumber.h"

#include <QString>
#include <QTextStream>

namespace jov {

// The update check without a window, for the console tool: prints
//   decision <nothing|release|beta|files|locations> <version number> <archive URL or ->
// and with download also fetches and verifies the archive into the program folder:
//   archive <path>
// Returns 0, or 1 with the reason on err (and no archive left behind).
struct HeadlessCheck
{
    QString programFolder;
    UpdateServers servers;
    OwnVersion own;
    int externalFilesInstalled = 999999;
    bool download = false;

    int run(HttpFetcher& fetcher, QTextStream& out, QTextStream& err) const;
};

} // namespace jov
