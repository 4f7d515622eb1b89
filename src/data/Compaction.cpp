/*
 * Compacts a SQLite quote file by writing a vacuumed copy under the FIX name, checking that copy
 * and renaming it over the original. The copy and its journal are removed before and after the
 * work, so a leftover from an earlier run does not get in the way. MaintenanceStep points mark
 * each stage for the crash tests, and a jov::Error from the database layer is logged and ends in
 * Failed.
 */
#include "data/Compaction.h"

#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/FileReplace.h"
#include "data/MaintenanceStep.h"
#include "db/Connection.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace jov {

QString Compaction::targetOf(const QString& path)
{
    // Drops the last three characters and appends FIX, so "JOV.mdb" becomes "JOV.FIX".
    return path.left(path.size() - 3) + QStringLiteral("FIX");
}

Compaction::Outcome Compaction::run(const QString& path, qint64 minimumSize)
{
    SuppressErrorBoxes quiet;
    const QString target = targetOf(path);
    FileReplace::removeWithJournal(target);
    MaintenanceStep::reach("old compaction target removed");
    progress().setLine(3, QStringLiteral("File compacting . ."));
    Outcome outcome = Outcome::Failed;
    try {
        {
            Connection source(QStringLiteral("compactSource"));
            source.setInfo(ConnectionInfo::sqliteFile(path));
            source.open();
            // VACUUM INTO writes a compacted copy to target, and SQLite refuses a target file that
            // already exists with content; the removal above clears it first.
            source.execute(QStringLiteral("VACUUM INTO ?"), {target});
            source.close();
        }
        MaintenanceStep::reach("compacted copy written");
        // A copy no larger than minimumSize is dropped: with the default of 204800, a copy of
        // 150000 bytes gives Discarded and the original stays as it was.
        if (files::fileSize(target) <= minimumSize) {
            outcome = Outcome::Discarded;
        } else {
            // A copy that does not open as a database never replaces the file.
            Connection check(QStringLiteral("compactCheck"));
            check.setInfo(ConnectionInfo::sqliteFile(target, true));
            check.open();
            const QString verdict = check.scalar(QStringLiteral("PRAGMA quick_check")).toString();
            check.close();
            // The copy replaces the original only when quick_check returns exactly "ok" and the
            // original has no rollback journal beside it; otherwise outcome stays Failed.
            if (verdict == QStringLiteral("ok") && !QFileInfo::exists(FileReplace::journalOf(path)))
                outcome = FileReplace::replace(target, path) ? Outcome::Replaced : Outcome::Failed;
        }
        MaintenanceStep::reach("compaction finished");
    } catch (const Error& e) {
        qWarning().noquote() << e.text();
    }
    // This runs on every path, including after a caught error and after a successful rename, when
    // the copy is already gone.
    FileReplace::removeWithJournal(target);
    progress().setLine(3, QString());
    return outcome;
}

} // namespace jov
