#pragma once

#include <QObject>

class QAction;

namespace jov {

class LocationHost;
class TModDB;
class TfrmMain;

// The SysAdmin's File menu entries over the installation locations file: new passcodes in
// "LocationsInit.mdb" and its comparison with the material program's warehouse list.
class LocationAdminCommands : public QObject
{
    Q_OBJECT
public:
    LocationAdminCommands(TModDB& db, TfrmMain& window, LocationHost& host);

    QAction* mnuFileGeneratePasscodes;
    QAction* mnuFileUpdateWarehouseSelection;

    void generatePasscodes();
    void updateWarehouseSelection();

private:
    TModDB& m_db;
    TfrmMain& m_window;
    LocationHost& m_host;
};

} // namespace jov
