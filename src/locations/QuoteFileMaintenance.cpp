/*
 * Runs the File menu's maintenance on the open location's quote file, whose path is the data
 * folder joined with the quote file name. repair is the shared step: it posts a pending edit while
 * the database closes, compacts the file while a ForceOffScope marker sits in the file's folder,
 * then asks the window to restore its position. rebuildRepair puts the template upgrade between
 * two repairs and then reopens the location. purge asks for a month count, removes the older data
 * and, on file locations, repairs afterwards.
 */
#include "locations/QuoteFileMaintenance.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/Compaction.h"
#include "data/ModDB.h"
#include "data/Purge.h"
#include "locations/LocationHost.h"
#include "locations/LocationReopen.h"

#include <QDebug>
#include <QFileInfo>

namespace jov {

QString QuoteFileMaintenance::quoteFilePath(const TModDB& db)
{
    return db.state.dataFolder + db.state.quoteFileName;
}

bool QuoteFileMaintenance::repair(TModDB& db, LocationHost& host, const QString& quoteFile,
                                  const Context& context)
{
    progress().show(QStringLiteral("Repairing"));
    // The pending edit is posted from the close callback, so it reaches the database before the
    // file is closed and compacted.
    db.closeDatabase([&host] { host.postPendingEdit(); });
    Compaction::Outcome outcome = Compaction::Outcome::Failed;
    {
        ForceOffScope marker(QFileInfo(quoteFile).absolutePath(), context.maintenance.pauseMs,
                             context.maintenance.waiting);
        outcome = Compaction::run(quoteFile, context.minimumCompactedSize);
    }
    progress().close();
    postMessage(msg::RestorePosition);
    return outcome == Compaction::Outcome::Replaced;
}

bool QuoteFileMaintenance::rebuildRepair(TModDB& db, LocationHost& host, const Context& context)
{
    if (db.state.suspended || db.sqlServerMode() || !db.aconJob())
        return false;
    const QString file = quoteFilePath(db);
    repair(db, host, file, context);
    const MaintenanceResult rebuilt = QuoteFileUpgrade::run(file, context.maintenance);
    repair(db, host, file, context);
    LocationReopen::run(db, host);
    return rebuilt.ok;
}

int QuoteFileMaintenance::purge(TModDB& db, LocationHost& host, const Context& context)
{
    // aconJob() is checked for null before isOpen() is called on it.
    if (db.state.suspended || !db.aconJob() || !db.aconJob()->isOpen())
        return -1;
    const std::optional<QString> answer =
        prompt().input(QStringLiteral("Enter number of Months"),
                       QStringLiteral("Enter how many months of data to keep\r\n(must be 12 or greater)"),
                       QString::number(Purge::kDefaultMonths));
    if (!answer)
        return -1;
    const std::optional<int> months = Purge::monthsToKeep(*answer);
    if (!months) {
        prompt().note(QStringLiteral("Entry must be a number of 12 or greater"),
                      QStringLiteral("Invalid entry"), Buttons::Ok, Icon::Warning);
        return -1;
    }
    host.postPendingEdit();
    const QDate today = Clock::today();
    // The current location's code is passed to the purge only in server mode; a file location
    // passes an empty string.
    const QString location = db.sqlServerMode() ? db.currentCode() : QString();
    int removed = 0;
    try {
        removed = Purge::run(*db.aconJob(), Purge::cutoffDay(today, *months), location);
    } catch (const Error& e) {
        prompt().note(e.text(), QStringLiteral("Purge old data"), Buttons::Ok, Icon::Error);
        return -1;
    }
    prompt().note(QString::number(removed) + QStringLiteral(" records were removed."),
                  QStringLiteral("Purge Complete"), Buttons::Ok, Icon::Information);
    Settings& settings = db.settings();
    settings.set(Key::LastPurgeDate, today);
    // Writes only this key, not the whole settings set.
    settings.saveOne(Key::LastPurgeDate);
    if (context.afterPurge)
        context.afterPurge();
    // Only file-based locations are compacted after the purge; a server location is just loaded
    // again.
    if (!db.sqlServerMode())
        repair(db, host, quoteFilePath(db), context);
    postMessage(msg::LoadLocation);
    return removed;
}

} // namespace jov
