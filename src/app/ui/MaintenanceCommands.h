#pragma once

#include "locations/QuoteFileMaintenance.h"

#include <QObject>

class QAction;

namespace jov {
class LocationHost;
class TModDB;
} // namespace jov

namespace jov {

class TfrmMain;

// The File menu's "Rebuild/Repair current database" and "Purge old data" (SysAdmin), and
// the repair offered when a quote file looks corrupted on load.
class MaintenanceCommands : public QObject
{
    Q_OBJECT
public:
    MaintenanceCommands(TModDB& db, TfrmMain& window, LocationHost& host);

    QAction* mnuFileRebuildRepair;
    QAction* mnuFilePurgeOldData;

    void rebuildRepair();
    void purgeOldData();

private:
    QuoteFileMaintenance::Context context() const;
    QuoteFileMaintenance::Context menuContext() const;

    TModDB& m_db;
    TfrmMain& m_window;
    LocationHost& m_host;
};

} // namespace jov
