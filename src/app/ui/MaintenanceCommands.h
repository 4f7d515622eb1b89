#pragma once

#include "data/QuoteFileMaintenance.h"

#include <QObject>

class QAction;

namespace jov::data {
class LocationHost;
class TModDB;
} // namespace jov::data

namespace jov {

class TfrmMain;

// The File menu's "Rebuild/Repair current database" and "Purge old data" (SysAdmin), and
// the repair offered when a quote file looks corrupted on load.
class MaintenanceCommands : public QObject
{
    Q_OBJECT
public:
    MaintenanceCommands(data::TModDB& db, TfrmMain& window, data::LocationHost& host);

    QAction* mnuFileRebuildRepair;
    QAction* mnuFilePurgeOldData;

    void rebuildRepair();
    void purgeOldData();

private:
    data::QuoteFileMaintenance::Context context() const;

    data::TModDB& m_db;
    TfrmMain& m_window;
    data::LocationHost& m_host;
};

} // namespace jov
