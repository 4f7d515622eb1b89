/*
 * Opens the current location's data again after its quote file was rewritten. The steps run in
 * order: holidays, the program's quote file (file mode only), the job connection, the quote-file
 * check hook, the view-only state, the quote reload, then user registration and email status. A
 * failed step returns quietly; only ensureProgramQuoteFile tells the user why. Errors while
 * reopening the holidays or in the final steps are swallowed, so the reopen still counts as done.
 */
#include "locations/LocationReopen.h"

#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/ModDB.h"
#include "data/QuoteLoader.h"
#include "data/QuoteRulesContextDb.h"
#include "data/Schema.h"
#include "locations/LocationHost.h"
#include "locations/LocationLoader.h"

#include <QFileInfo>

namespace jov {

// An existing target is kept untouched; the template is copied only when the target is missing,
// and a missing template is reported before any copy is tried.
bool LocationReopen::ensureProgramQuoteFile(TModDB& db)
{
    const QString folder = db.programFolder();
    const QString target = folder + schema::kQuoteFileDefault;
    if (QFileInfo::exists(target))
        return true;
    if (!QFileInfo::exists(folder + schema::kQuoteTemplate)) {
        prompt().note(QStringLiteral("File JovInit.mdb is missing.\r\nPlease re-install the application"),
                      QStringLiteral("File not found"), Buttons::Ok, Icon::Warning);
        return false;
    }
    if (!files::copyFile(folder + schema::kQuoteTemplate, target)) {
        prompt().note(QStringLiteral("File ") + schema::kQuoteFileDefault +
                          QStringLiteral(" could not be created.") + QStringLiteral("\r\n") +
                          QStringLiteral("Please check your permissions for the folder:") +
                          QStringLiteral("\r\n") + folder,
                      QStringLiteral("File access problem"), Buttons::Ok, Icon::Warning);
        return false;
    }
    return true;
}

void LocationReopen::run(TModDB& db, LocationHost& host)
{
    // The holidays dataset is closed before its connection reopens; it opens again only when the
    // connection is open or has a file path, and an Error leaves it closed.
    db.adsHolidays.close();
    if (db.aconHolidays.isOpen() || !db.aconHolidays.info().filePath.isEmpty()) {
        try {
            db.aconHolidays.open();
            db.adsHolidays.setStatement(QuoteRulesContextDb::holidaysStatement());
            db.adsHolidays.open();
        } catch (const Error&) {
        }
    }
    // Only file mode needs the program's quote file; in SQL server mode the check is skipped.
    if (!db.sqlServerMode() && !ensureProgramQuoteFile(db))
        return;
    if (!db.aconJob())
        return;
    try {
        db.aconJob()->open();
    } catch (const Error&) {
        return;
    }
    if (db.hooks.quoteFileCheck && !db.hooks.quoteFileCheck())
        return;
    const LocationState& s = db.state;
    // View-only holds only for a program that is not shared, in file mode, whose data folder holds
    // the view-only marker; the state and the host are set together so they agree.
    const bool viewOnly = !db.context().sharedProgram && !s.sqlServerMode &&
                          QFileInfo::exists(s.dataFolder + LocationLoader::kMarkerViewOnly);
    db.state.viewOnly = viewOnly;
    host.setViewOnly(viewOnly);

    // A failed reload closes the database, with a callback that posts the host's pending edit.
    if (!QuoteLoader::reload(db).ok) {
        db.closeDatabase([&host] { host.postPendingEdit(); });
        return;
    }
    // These steps run only after a successful reload; an Error in one skips the ones after it.
    try {
        db.registerUser();
        db.readSystemRow();
        db.adsEmailStatus.close();
        db.adsEmailStatus.setStatement(db.activeEmailStatusStatement());
        db.adsEmailStatus.open();
    } catch (const Error&) {
    }
}

} // namespace jov
