#pragma once

#include "data/ForceOffFile.h"

#include <QString>
#include <QStringList>

namespace jov {

class TModDB;

// Brings the locations list "Locations.mdb" up to the layout of its template
// "LocationsInit.mdb" when the template's AdminVersion is higher. The new list is the
// template's rows, each completed from the row of the same location (Warehouse, without
// regard to case) in the current list: the folder when the template has none, the colour,
// the selection and the copy settings, and the server settings of locations whose server
// name contains one of the installation's fragments. The filled copy replaces the list by
// a rename, so a crash leaves the old list or the complete new one.
class LocationsListUpgrade
{
public:
    static const QString kWorkFile; // "LocationsNEW.mdb", beside the list

    struct Context
    {
        QString programFolder;           // holds "LocationsInit.mdb"
        QString locationsFolder;         // holds "Locations.mdb"
        QString appTitle;                // named in the failure message
        QStringList keepServerFragments; // upper case; empty entries never match
        int pauseMs = ForceOffScope::kPauseMs;
        ForceOffFile::Waiting waiting;
    };

    // The AdminVersion of a locations list or its template; 0 when unreadable.
    static int adminVersion(const QString& file);
    // Whether a server location keeps its server values: its server name, in upper case,
    // contains one of the fragments.
    static bool keepsServerValues(const QString& sqlServer, const QStringList& fragments);

    // Upgrades the list; no connection of this process may hold it. Returns false after
    // telling the user ("Problem updating Branches table"); the list is then as it was.
    static bool run(const Context& context);

    // The hook of the locations-list opening: when the template is newer, closes the list,
    // upgrades it, opens it again and takes the template's AdminVersion.
    static bool upgradeOpenList(TModDB& db, const QStringList& keepServerFragments);
};

} // namespace jov
