/*
 * Copies a SQLite quote file into a hidden work file beside the destination and moves it into
 * place only after it passes checks. Handle closes a connection on every return, and singleText
 * returns the first column of a statement's first row, or SQLite's error text with ok false. copy
 * first clears any leftover work file, then opens the source read-only and the work file for
 * writing. It runs the online backup in one step, retrying while the source is busy or locked for
 * up to kLockWaitMs. Then it runs an integrity check and a JobHeader count before
 * FileReplace::replace. MaintenanceStep::reach marks named points along the way.
 */
#include "locations/AutoCopyBackup.h"

#include "base/FileAccess.h"
#include "data/FileReplace.h"
#include "data/MaintenanceStep.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

namespace jov {

namespace {

// Closes a handle on every way out.
struct Handle
{
    sqlite3* db = nullptr;
    ~Handle()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    QString message() const
    {
        // sqlite3_open_v2 leaves the handle null only when it cannot allocate one; otherwise the
        // failed handle still carries the error message.
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }
};

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString singleText(sqlite3* db, const char* sql, bool* ok)
{
    sqlite3_stmt* st = nullptr;
    *ok = false;
    // On a prepare failure the statement is never created, so the function returns before
    // finalize.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    QString out;
    const int rc = sqlite3_step(st);
    // Only the first row is read; a statement that gives no row returns the error text with ok
    // false.
    if (rc == SQLITE_ROW) {
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        *ok = true;
    } else {
        out = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace

QString AutoCopyBackup::workFileOf(const QString& destination)
{
    const QFileInfo d(destination);
    // For example, "/b/q.db" gives "/b/.q.db.copying".
    return QDir(d.path()).filePath(QLatin1Char('.') + d.fileName() + QStringLiteral(".copying"));
}

bool AutoCopyBackup::copy(const QString& source, const QString& destination, QString* error)
{
    const QString work = workFileOf(destination);
    // Any work file left behind by an earlier copy is removed together with its journal.
    FileReplace::removeWithJournal(work);
    // When FileAccess reports that creating the work file fails, the copy stops before opening
    // either database.
    if (FileAccess::failing(FileAccess::Op::Create, work))
        return fail(error, QStringLiteral("cannot create ") + work);
    bool copied = false;
    {
        Handle from;
        Handle to;
        if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            return fail(error, from.message());
        if (sqlite3_open_v2(QFile::encodeName(work).constData(), &to.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // The message is read before the work file is removed.
            const QString m = to.message();
            FileReplace::removeWithJournal(work);
            return fail(error, m);
        }
        // Each backup step waits up to 2 seconds itself for the source lock before it reports
        // busy.
        sqlite3_busy_timeout(from.db, 2000);
        sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
        if (!backup) {
            const QString m = to.message();
            FileReplace::removeWithJournal(work);
            return fail(error, m);
        }
        MaintenanceStep::reach("copy started");
        // All pages in one step: one read lock over the whole copy, so it is one moment's state.
        QElapsedTimer waited;
        waited.start();
        int rc = SQLITE_OK;
        for (;;) {
            // -1 copies every page in one step; a busy or locked result is retried every 50 ms
            // until 30000 ms have passed since the first attempt.
            rc = sqlite3_backup_step(backup, -1);
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < kLockWaitMs) {
                QThread::msleep(50);
                continue;
            }
            break;
        }
        // finish is called on every result and releases the backup object before rc is examined.
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            const QString m = QString::fromUtf8(sqlite3_errstr(rc));
            // The work database is closed before its file is removed; the null keeps Handle from
            // closing it a second time.
            sqlite3_close_v2(to.db);
            to.db = nullptr;
            FileReplace::removeWithJournal(work);
            return fail(error, m);
        }
        MaintenanceStep::reach("copy written");
        bool ok = false;
        // integrity_check gives a single row "ok" when clean; otherwise only its first line is
        // reported.
        const QString verdict = singleText(to.db, "PRAGMA integrity_check", &ok);
        if (!ok || verdict != QStringLiteral("ok")) {
            if (error)
                *error = QStringLiteral("the copy failed its integrity check: ") + verdict;
        } else {
            // Only the query's success matters; the count itself is not checked, so an empty
            // JobHeader still passes.
            const QString count = singleText(to.db, "SELECT count(*) FROM \"JobHeader\"", &ok);
            if (!ok) {
                if (error)
                    *error = QStringLiteral("the copy has no readable quotes: ") + count;
            } else {
                copied = true;
            }
        }
    }
    // Replacing happens after the block above has closed both handles, so the work file is no
    // longer open when it is moved.
    if (copied && !FileReplace::replace(work, destination)) {
        copied = false;
        if (error)
            *error = QStringLiteral("cannot replace ") + destination;
    }
    if (copied)
        MaintenanceStep::reach("copy in place");
    // Runs on every path, so a failed replace leaves no work file behind.
    FileReplace::removeWithJournal(work);
    return copied;
}

} // namespace jov
