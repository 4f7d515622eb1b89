/*
 * Switches the current location, either from a location button or around the locations window.
 * Both paths make the code current and post LoadLocation; the load itself runs when that message
 * is handled. beforeSelection and afterSelection bracket the window: timers go off before it and
 * come back after it unless the program is suspended. markSelected keeps the Branches "Selected"
 * column on the chosen row.
 */
#include "locations/LocationSelection.h"

#include "base/FileHelpers.h"
#include "base/Messages.h"
#include "data/ModDB.h"
#include "locations/LocationHost.h"
#include "locations/LocationRow.h"

namespace jov {

const QString LocationSelection::kLoadingText = QStringLiteral("Loading Data");

// Returns before any state changes when that code is already showing.
bool LocationSelection::buttonClicked(TModDB& db, LocationHost& host, const QString& code)
{
    if (db.isShowing(code))
        return false;
    try {
        // The pending edit is posted before the job dataset closes; an Error there does not stop
        // the switch.
        host.postPendingEdit();
    } catch (const Error&) {
    }
    db.adsJob.close();
    host.setTitle(QString());
    host.setLocationColour(LocationRow::kWhite);
    // The grid shows the loading text until the posted load fills it.
    host.setGridEmptyText(kLoadingText);
    db.setCurrentCode(code);
    markSelected(db, code);
    postMessage(msg::LoadLocation);
    return true;
}

void LocationSelection::markSelected(TModDB& db, const QString& code)
{
    Connection& c = db.aconBranches;
    // With the list closed nothing is marked.
    if (!c.isOpen())
        return;
    try {
        // The commit runs only after both updates have succeeded.
        Transaction t(c);
        c.execute(QStringLiteral("UPDATE \"Branches\" SET \"Selected\" = ? WHERE \"Warehouse\" = ?"),
                  {true, code});
        // The second update touches only the other rows that are currently selected.
        c.execute(QStringLiteral("UPDATE \"Branches\" SET \"Selected\" = ? WHERE \"Warehouse\" <> ? AND ") +
                      c.dialect().isTrue(Dialect::quote("Selected")),
                  {false, code});
        t.commit();
    } catch (const Error&) {
    }
}

void LocationSelection::beforeSelection(LocationHost& host)
{
    host.clearExitIndicators();
    host.timersOff();
    host.setTitle(QString());
    host.setLocationColour(LocationRow::kWhite);
}

QString LocationSelection::branchesStatement(const Dialect& dialect)
{
    // Satellite rows are left out, and the list is ordered by Warehouse.
    return QStringLiteral("SELECT * FROM \"Branches\" WHERE NOT ") +
           dialect.isTrue(Dialect::quote("Satellite")) + QStringLiteral(" ORDER BY \"Warehouse\"");
}

void LocationSelection::afterSelection(TModDB& db, LocationHost& host, const QString& code)
{
    // The window's answer is the current code, none included.
    const QString chosen = code.trimmed();
    db.setCurrentCode(chosen);
    bool usable = false;
    Dataset& branches = db.adsBranches;
    try {
        // The locations window reconnects the list; a list it could not open stays closed.
        if (!chosen.isEmpty() && !db.aconBranches.info().filePath.isEmpty()) {
            db.aconBranches.open();
            branches.close();
            branches.setStatement(branchesStatement(db.aconBranches.dialect()));
            branches.open();
            // A code the list does not hold goes to the load, which asks for a location.
            usable = true;
            // A found row is usable when it is a server location or its data folder exists; a
            // Folder of "D:\Q\" with no such folder sends the user back to the location buttons.
            if (branches.locate(QStringLiteral("Warehouse"), QVariant(chosen), true)) {
                const LocationRow row = LocationRow::read(branches);
                usable = row.sqlServer || (!row.dataFolder().isEmpty() && files::exists(row.dataFolder()));
            }
        }
    } catch (const Error&) {
        usable = false;
    }
    // Timers come back even after an unusable choice, unless the program is suspended.
    if (!db.state.suspended)
        host.timersOn();
    if (!usable) {
        host.setGridEmptyText(QStringLiteral("No database loaded."));
        db.closeDatabase([&host] { host.postPendingEdit(); });
        postMessage(msg::LocationButtons);
        return;
    }
    postMessage(msg::LoadLocation);
}

} // namespace jov
