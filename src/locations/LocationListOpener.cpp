/*
 * Checks that the locations template exists, makes sure a locations file exists in both the
 * program folder and the Locations folder, then opens four sources in order: the locations list
 * with its system row, the branches table, the holidays file and the accounts file. Each step
 * reports its own failure through the prompt and returns false. The && chain in open stops at the
 * first false, so later files are left untouched. Every connection and dataset used here lives on
 * the TModDB passed in, and a dataset is closed before its connection is given a new file.
 */
#include "locations/LocationListOpener.h"
#include "locations/LocationsFileSetup.h"

#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/AccountLookup.h"
#include "data/ModDB.h"
#include "data/Schema.h"

#include <QFileInfo>

namespace jov {

namespace {

// Appended to both "could not be opened" messages; the two leading line breaks set it off as its
// own paragraph.
const QString kPermissions = QStringLiteral(
    "\r\n\r\nMake sure that permissions on this file and folder are set that allow you to access it.");

void cannotOpen(const QString& path)
{
    prompt().note(QStringLiteral("The file ") + path + QStringLiteral(" could not be opened.") + kPermissions,
                  QStringLiteral("Problem opening file"), Buttons::Ok, Icon::Warning);
}

void missing(const QString& fileName)
{
    prompt().note(QStringLiteral("File ") + fileName +
                      QStringLiteral(" is missing.\r\nPlease re-install the application"),
                  QStringLiteral("File not found"), Buttons::Ok, Icon::Warning);
}

// Returns 0 when the field is absent or no row is current, so a system table without a
// FolderCopyTargetVersion column gives 0 instead of an error.
int intValue(const Dataset& ds, const char* field)
{
    const int f = ds.fieldIndex(QLatin1String(field));
    return f >= 0 && ds.currentRow() >= 0 ? int(ds.integer(ds.currentRow(), f)) : 0;
}

} // namespace

bool LocationListOpener::open(TModDB& db)
{
    const QString program = db.programFolder();
    const QString folder = db.locationsFolder();
    const QString locationsTemplate = program + schema::kLocationsTemplate;
    // The template is checked first because both copies below are made from it. The message names
    // the locations file in the Locations folder, not the template path.
    if (!QFileInfo::exists(locationsTemplate)) {
        prompt().note(QStringLiteral("Unable to find file:\r\n") + folder + schema::kLocationsFile +
                          QStringLiteral("\r\nPlease re-install ") + db.context().appTitle,
                      QStringLiteral("File not available"), Buttons::Ok, Icon::Warning);
        return false;
    }
    // The program folder is handled before the Locations folder, and the loop returns at the first
    // target that cannot be created, so a failure in the program folder leaves the Locations
    // folder untried.
    for (const QString& target : {program, folder}) {
        if (!LocationsFileSetup::createFromTemplate(locationsTemplate, target + schema::kLocationsFile)) {
            prompt().note(QStringLiteral("Please make sure you have write access to ") + target,
                          QStringLiteral("Problem creating ") + target + schema::kLocationsFile, Buttons::Ok,
                          Icon::Warning);
            return false;
        }
    }
    // Short-circuit order: branches need the locations connection opened by openLocations, and
    // holidays and accounts are only tried once the locations list is usable.
    return openLocations(db) && openBranches(db) && openHolidays(db) && openAccounts(db);
}

bool LocationListOpener::openLocations(TModDB& db)
{
    const QString path = db.locationsFolder() + schema::kLocationsFile;
    // Both branch datasets are closed before the connection is pointed at the file, so neither
    // stays open on a previous Locations folder.
    db.adsBranches.close();
    db.adsBranchesSystem.close();
    db.aconBranches.setInfo(ConnectionInfo::sqliteFile(path));
    try {
        db.aconBranches.open();
    } catch (const Error&) {
        cannotOpen(path);
        return false;
    }
    // A separate try from the connection's open: a file that opens but lacks a readable system
    // table gets "Unable to open file" instead of the permissions text.
    try {
        db.adsBranchesSystem.setStatement(QStringLiteral("SELECT * FROM \"system\""));
        db.adsBranchesSystem.open();
        // first() makes a row current so intValue can read AdminVersion and
        // FolderCopyTargetVersion from it.
        db.adsBranchesSystem.first();
        db.adminVersion = intValue(db.adsBranchesSystem, "AdminVersion");
        db.folderCopyTargetVersion = intValue(db.adsBranchesSystem, "FolderCopyTargetVersion");
    } catch (const Error&) {
        prompt().note(QStringLiteral("Unable to open file:\r\n") + path, QStringLiteral("File not available"),
                      Buttons::Ok, Icon::Warning);
        return false;
    }
    // The upgrade hook is optional; with no hook the step succeeds, and a false result ends the
    // chain.
    if (db.hooks.upgradeLocationsList && !db.hooks.upgradeLocationsList())
        return false;
    return true;
}

bool LocationListOpener::openBranches(TModDB& db)
{
    const QString path = db.locationsFolder() + schema::kLocationsFile;
    try {
        // The national account's old code.
        db.aconBranches.execute(QStringLiteral("UPDATE \"Branches\" SET \"Warehouse\" = ?, \"Name\" = ?, "
                                               "\"VeltraneAccountName\" = ? WHERE \"Warehouse\" = ?"),
                                {QStringLiteral("NNA"), QStringLiteral("North National Account"),
                                 QStringLiteral("NNA"), QStringLiteral("CONT")});
        // The rename runs before the dataset opens, so the listing and branchCount already show
        // the new code. Once no row has the old code, the UPDATE matches nothing.
        db.adsBranches.setStatement(QuoteRulesContextDb::branchesStatement(db.aconBranches.dialect()));
        db.adsBranches.open();
        db.branchCount = db.adsBranches.recordCount();
    } catch (const Error&) {
        prompt().note(QStringLiteral("Unable to open file:\r\n") + path, QStringLiteral("File not available"),
                      Buttons::Ok, Icon::Warning);
        return false;
    }
    return true;
}

bool LocationListOpener::openHolidays(TModDB& db)
{
    const QString path = db.programFolder() + schema::kHolidaysFile;
    // Holidays and accounts are read from the program folder, not the Locations folder, and a
    // missing file is reported as a broken install rather than a permissions problem.
    if (!QFileInfo::exists(path)) {
        missing(schema::kHolidaysFile);
        return false;
    }
    db.adsHolidays.close();
    db.aconHolidays.setInfo(ConnectionInfo::sqliteFile(path, true));
    try {
        db.aconHolidays.open();
        db.adsHolidays.setStatement(QuoteRulesContextDb::holidaysStatement());
        db.adsHolidays.open();
    } catch (const Error&) {
        cannotOpen(path);
        return false;
    }
    return true;
}

bool LocationListOpener::openAccounts(TModDB& db)
{
    const QString path = db.programFolder() + schema::kAccountsFile;
    if (!QFileInfo::exists(path)) {
        missing(schema::kAccountsFile);
        return false;
    }
    db.adsAccounts.close();
    db.aconAccounts.setInfo(ConnectionInfo::sqliteFile(path));
    try {
        db.aconAccounts.open();
    } catch (const Error&) {
        cannotOpen(path);
        return false;
    }
    // Separate from the connection's open: a file that opens but whose table cannot be read gets
    // the table message.
    try {
        db.adsAccounts.setStatement(AccountLookup::statement());
        db.adsAccounts.open();
    } catch (const Error&) {
        prompt().note(QStringLiteral("The table in the file ") + path +
                          QStringLiteral(" could not be opened.") + kPermissions,
                      QStringLiteral("Problem opening file"), Buttons::Ok, Icon::Warning);
        return false;
    }
    return true;
}

} // namespace jov
