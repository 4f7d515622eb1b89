/*
 * Runs one location's database copy from start to end and leaves its outcome in that location's
 * "Branches" row and in "LastCopy.txt" beside the source. run looks the row up by its trimmed
 * code, clears stale markers, writes "Force.Off" markers into the source and target folders,
 * checks the folders and the source file, and copies the quote file over target + code + "JOV.mdb"
 * while the previous copy is kept under its date. The helpers share the borrowed connection and
 * the progress window, whose first line shows the location, second line the source and third line
 * the current step. Errors raised during the copy are caught and recorded as the row's comment.
 * Any markers this run created are removed before it returns, once the row has been found.
 */
#include "locations/AutoCopyJob.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/FileAccess.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/ForceOffFile.h"
#include "data/MaintenanceStep.h"
#include "db/Connection.h"
#include "locations/AutoCopyBackup.h"
#include "locations/AutoCopyRules.h"
#include "locations/FolderTest.h"
#include "locations/LocationRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace jov {

namespace {

const QString kCaption = QStringLiteral("Auto Copy . . .");

// Each call reads the clock again, so the comment recorded in the row and the text written to
// "LastCopy.txt" can differ by a few seconds.
QString now()
{
    return AutoCopyRules::nowText(Clock::now());
}

// A path as this computer's file functions take it ("\" from Windows computers too).
QString local(const QString& path)
{
    return FolderTest::normalized(path);
}

// QSaveFile writes to a temporary file and commit() replaces the target, so the file holds either
// the old text or the whole new line, ended with CRLF. When FileAccess reports the write or the
// create as failing, the function returns false and writes nothing.
bool writeLine(const QString& path, const QString& line)
{
    if (FileAccess::failing(FileAccess::Op::Write, path) || FileAccess::failing(FileAccess::Op::Create, path))
        return false;
    QSaveFile f(local(path));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((line + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

} // namespace

// The default hooks have no open connections to close and pause 12 seconds after each marker.
AutoCopyJob::AutoCopyJob(Connection& locations) : AutoCopyJob(locations, Hooks())
{
}

AutoCopyJob::AutoCopyJob(Connection& locations, Hooks hooks)
    : m_locations(locations), m_hooks(std::move(hooks))
{
    // A wait is always filled in here, so suspend can call it without checking.
    if (!m_hooks.wait)
        m_hooks.wait = [](int ms) { QThread::msleep(ms); };
}

// One query returns all codes joined by newlines. When no row has ActiveCopy, the null result
// becomes an empty string, and SkipEmptyParts then gives an empty list.
QStringList AutoCopyJob::activeWarehouses(Connection& locations)
{
    QStringList codes;
    const QString list =
        locations
            .scalar(QStringLiteral(
                "SELECT group_concat(TRIM(\"Warehouse\"), char(10)) FROM (SELECT \"Warehouse\" "
                "FROM \"Branches\" WHERE \"ActiveCopy\" <> 0 ORDER BY \"SortOrder\", "
                "\"Warehouse\")"))
            .toString();
    for (const QString& c : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        codes << c;
    return codes;
}

// The ".mdb" test ignores case and matches anywhere in the value. A value naming such a file that
// does not exist falls back to "JOV.mdb" in the folder LocationRow::folderOf gives.
QString AutoCopyJob::sourceFileOf(const QString& sourceValue)
{
    const QString value = sourceValue.trimmed();
    if (value.toLower().contains(QLatin1String(".mdb")) && QFileInfo(local(value)).isFile())
        return files::nativePath(local(value));
    return LocationRow::folderOf(value) + QStringLiteral("JOV.mdb");
}

// The window's third line shows the current step; the first line names the location and the second
// the source.
void AutoCopyJob::step(const QString& text)
{
    progress().setLine(3, text);
}

// Writes the row by ID only; the calls made after a failure catch Error around it so the end of
// run still happens.
void AutoCopyJob::record(qint64 id, bool failure, const QString& comment)
{
    m_locations.execute(
        QStringLiteral("UPDATE \"Branches\" SET \"CopyFailure\" = ?, \"CopyComment\" = ? WHERE \"ID\" = ?"),
        {failure, comment, id});
}

// Returns false without writing when the folder is empty, is not a directory, or already holds a
// marker. This way run's marker list holds only markers this run created, and it never removes
// another run's marker. The pause after each write gives connected users time to disconnect.
bool AutoCopyJob::suspend(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(local(folder)).isDir() || ForceOffFile::exists(local(folder)))
        return false;
    if (FileAccess::failing(FileAccess::Op::Create, ForceOffFile::path(local(folder))))
        return false;
    progress().setLine(1, QStringLiteral("Suspending user access . ."));
    if (!ForceOffFile::create(local(folder)))
        return false;
    MaintenanceStep::reach("suspension requested");
    if (m_hooks.pauseMs > 0)
        m_hooks.wait(m_hooks.pauseMs);
    return true;
}

// Tells whether an open folder is the source under another name by writing a minute-stamped probe
// file into that folder and looking for it in the source folder. Folders where the probe cannot be
// written are skipped, and each probe is deleted after the test.
void AutoCopyJob::closeOwnConnections(const QString& sourceFolder)
{
    if (!m_hooks.openFolders || !m_hooks.closeFolder)
        return;
    const QString probe = AutoCopyRules::probeFileName(Clock::now());
    for (const QString& folder : m_hooks.openFolders()) {
        if (folder.isEmpty())
            continue;
        const QString written = QDir(local(folder)).filePath(probe);
        if (!writeLine(written, probe))
            continue;
        // The same folder may be named differently (a share and its mapped drive).
        if (QFileInfo::exists(QDir(local(sourceFolder)).filePath(probe)))
            m_hooks.closeFolder(folder);
        QFile::remove(written);
    }
}

// When several rows share the trimmed code, the lowest SortOrder wins. A missing row returns
// Outcome::NotFound with an empty comment and records nothing.
AutoCopyJob::Result AutoCopyJob::run(const QString& warehouse)
{
    Result result;
    const QString code = warehouse.trimmed();
    progress().show(kCaption);
    progress().setLine(1, QStringLiteral("Location: ") + code);

    qint64 id = 0;
    QString name, sourceValue, targetValue;
    {
        const QVariant found = m_locations.scalar(
            QStringLiteral(
                "SELECT \"ID\" FROM \"Branches\" WHERE TRIM(\"Warehouse\") = ? ORDER BY \"SortOrder\""),
            {code});
        if (found.isNull()) {
            progress().hide();
            prompt().alert(QStringLiteral("The Warehouse could not be found for copying."),
                           QStringLiteral("AUTO COPY FAILURE"));
            progress().close();
            return result;
        }
        id = found.toLongLong();
        const auto text = [&](const char* column) {
            return m_locations
                .scalar(QStringLiteral("SELECT \"%1\" FROM \"Branches\" WHERE \"ID\" = ?")
                            .arg(QLatin1String(column)),
                        {id})
                .toString();
        };
        name = text("Name");
        sourceValue = text("FolderCopySource").trimmed();
        targetValue = text("FolderCopyTarget").trimmed();
    }
    progress().setLine(1, QStringLiteral("Location: ") + code + QStringLiteral("  ") + name);
    const QString source = sourceValue.isEmpty() ? QString() : LocationRow::folderOf(sourceValue);
    const QString target = targetValue.isEmpty() ? QString() : files::withTrailingSeparator(targetValue);
    progress().setLine(2, source);

    // A marker of a copy that died on this computer is no suspension in progress.
    if (!source.isEmpty() && ForceOffFile::isStale(local(source)))
        ForceOffFile::remove(local(source));
    // Another run's suspension is recorded as a failure, and run returns before the target is
    // touched or any marker is written.
    if (!source.isEmpty() && ForceOffFile::exists(local(source))) {
        step(QStringLiteral("Force Off already in Progress"));
        result.outcome = Outcome::SuspendActive;
        result.comment = QStringLiteral("Suspend already active: ") + now();
        record(id, true, result.comment);
        step(QStringLiteral("Completed"));
        progress().close();
        return result;
    }

    step(QStringLiteral("Setting Force Off"));
    if (!target.isEmpty() && ForceOffFile::isStale(local(target)))
        ForceOffFile::remove(local(target));
    // Only folders whose marker this run wrote are listed, so only those markers are removed at
    // the end.
    QStringList markers;
    if (suspend(source))
        markers << source;
    if (suspend(target))
        markers << target;

    step(QStringLiteral("Copying files . ."));
    // Only sets the outcome and comment; the row is written further down, together with the other
    // pre-copy problems.
    const auto problem = [&](Outcome outcome, const QString& stepText, const QString& comment) {
        step(stepText);
        result.outcome = outcome;
        result.comment = comment + now();
    };
    QString sourceFile, destination;
    // The checks stop at the first problem. Outcome::NotFound remains only when every check
    // passed, and it then means "go ahead with the copy".
    if (source.isEmpty() || target.isEmpty()) {
        problem(Outcome::NotDefined,
                QStringLiteral("Problem: Setting Source/Target not defined in Branches table"),
                QStringLiteral("Source/Target not defined: "));
    } else {
        step(QStringLiteral("Checking existence of Target Folder . ."));
        if (!FolderTest::passes(target)) {
            problem(Outcome::TargetNotFound,
                    QStringLiteral("Problem: Setting Target not found in Branches table"),
                    QStringLiteral("Target not found: "));
        } else {
            step(QStringLiteral("Checking existence of Source file . ."));
            sourceFile = sourceFileOf(sourceValue);
            if (!QFileInfo(local(sourceFile)).isFile())
                problem(Outcome::SourceNotFound,
                        QStringLiteral("Problem: Setting Source not found in Branches table"),
                        QStringLiteral("Source not found: "));
        }
    }

    if (result.outcome == Outcome::NotFound) {
        // The copy itself.
        closeOwnConnections(source);
        bool failed = false;
        bool replaced = false;
        QString saved;
        try {
            // A code that reduces to nothing, or a path outside the target, becomes an Error and
            // takes the failure path below.
            const std::optional<QString> d = AutoCopyRules::destinationPath(target, code);
            if (!d)
                throw Error(ErrorKind::General, QStringLiteral("no safe file name for location ") + code);
            destination = local(*d);
            step(QStringLiteral("Copying last backup JOV.mdb file to Date Stamp"));
            // The existing copy is saved in the target folder under the date it was last modified.
            // If it cannot be saved, the copy is not attempted.
            if (QFileInfo(destination).isFile()) {
                saved = QDir(local(target))
                            .filePath(AutoCopyRules::datedCopyName(
                                QFileInfo(destination).lastModified().date(), code));
                if (FileAccess::failing(FileAccess::Op::Create, saved) ||
                    !files::copyFile(destination, saved))
                    throw Error(ErrorKind::General,
                                QStringLiteral("cannot save the previous copy as ") + saved);
                MaintenanceStep::reach("previous copy saved");
            }
            step(QStringLiteral("Copying JOV.mdb file to target folder"));
            QString why;
            if (!AutoCopyBackup::copy(local(sourceFile), destination, &why))
                throw Error(ErrorKind::General, why);
            // Set only once the new file is in place. If writing the row afterwards throws, the
            // failure path below puts the saved previous copy back.
            replaced = true;
            step(QStringLiteral("Saving Success/Failure to Branches table"));
            result.outcome = Outcome::Copied;
            result.comment = QStringLiteral("Copied: ") + now();
            record(id, false, result.comment);
            step(QStringLiteral("Saving Success/Failure to LastCopy.txt file"));
            writeLine(QDir(local(source)).filePath(QStringLiteral("LastCopy.txt")), now());
        } catch (const Error& e) {
            failed = true;
            result.detail = e.text();
        }
        if (failed) {
            step(QStringLiteral("Problem: Restoring OLD file"));
            // Only a copy this run put in place is undone, and only from this run's saved copy.
            if (replaced && !saved.isEmpty() && QFileInfo(saved).isFile())
                files::copyFile(saved, destination);
            step(QStringLiteral("Problem: Setting Failure to Branches table"));
            result.outcome = Outcome::Failed;
            result.comment = QStringLiteral("Copy failure: ") + now();
            // Guarded so that a failing database still lets the failure reach "LastCopy.txt" and
            // the markers be removed.
            try {
                record(id, true, result.comment);
            } catch (const Error&) {
            }
            step(QStringLiteral("Problem: Setting Failure to LastCopy.txt file"));
            writeLine(QDir(local(source)).filePath(QStringLiteral("LastCopy.txt")), result.comment);
        }
        step(QStringLiteral("Removing OLD file"));
        // The dated copy is deleted only after success. After a failure it stays in the target
        // folder beside whatever the destination now holds.
        if (!failed && !saved.isEmpty())
            QFile::remove(saved);
    }

    step(QStringLiteral("Backup success"));
    // Records NotDefined, TargetNotFound and SourceNotFound here. Copied and Failed were written
    // above, and SuspendActive returned earlier.
    if (result.outcome != Outcome::Copied && result.outcome != Outcome::Failed) {
        try {
            record(id, true, result.comment);
        } catch (const Error&) {
        }
    }
    step(QStringLiteral("Removing Force Off"));
    // Runs on every outcome past the suspension test, failures included, so a copy never leaves
    // its own markers behind.
    for (const QString& folder : markers)
        ForceOffFile::remove(local(folder));
    step(QStringLiteral("Completed"));
    progress().close();
    return result;
}

} // namespace jov
