#pragma once

#include "data/QuoteFileUpgrade.h"

#include <QDate>
#include <QString>

#include <functional>

namespace jov {

class LocationHost;
class TModDB;

// The File menu's maintenance of the open location: repair (compaction with the other users
// kept out), "Rebuild/Repair current database" and "Purge old data". The window asks the
// questions through the prompt and shows the work in the progress window.
class QuoteFileMaintenance
{
public:
    struct Context
    {
        QuoteMaintenanceContext maintenance; // the upgrade's needs; pauseMs also for the repair
        qint64 minimumCompactedSize = 204800;
        std::function<void()> afterPurge; // the purge date was stored; may be empty
    };

    // Compacts a quote file with "Force.Off" around it; the open database is closed first.
    // Returns whether the file was replaced by its compacted copy.
    static bool repair(TModDB& db, LocationHost& host, const QString& quoteFile, const Context& context);
    // Repair, rebuild from the template, repair, open the file again. Nothing on a server
    // location or while suspended. Returns whether the rebuild succeeded.
    static bool rebuildRepair(TModDB& db, LocationHost& host, const Context& context);
    // Asks how many months to keep and removes the older shipped quotes; then the date is
    // stored, the file compacted and the location loaded again. Returns the number removed,
    // or -1 when nothing was done (cancelled, refused entry, suspended, failure).
    static int purge(TModDB& db, LocationHost& host, const Context& context);

    static QString quoteFilePath(const TModDB& db);
};

} // namespace jov
