/*
 * Status checks over the Branches rows of the locations connection. rowsOf reads each row's ID,
 * code, name, active flag and copy source, trimmed, in SortOrder then Warehouse order. Each check
 * walks those rows with the progress window naming the current location and writes its result back
 * to that row by ID. copiedStatus records CopyFailure and CopyComment from the source folder's
 * LastCopy.txt; userStatus opens each source quote file and records its Users data.
 * removeSuspensions removes ForceOff files and counts them. resetUserStatus clears the user
 * columns and ignores errors.
 */
#include "locations/AutoCopyChecks.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/Prompt.h"
#include "data/ForceOffFile.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "locations/AutoCopyJob.h"
#include "locations/FolderTest.h"
#include "locations/LocationRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jov {

namespace {

struct Row
{
    qint64 id = 0;
    QString code;
    QString name;
    bool active = false;
    QString sourceValue;
    QString sourceFolder() const
    {
        // A row without a source gives an empty folder, which the checks treat as no source.
        return sourceValue.isEmpty() ? QString() : LocationRow::folderOf(sourceValue);
    }
};

QList<Row> rowsOf(Connection& locations)
{
    Dataset ds(&locations);
    ds.setStatement(
        QStringLiteral("SELECT \"ID\", \"Warehouse\", \"Name\", \"ActiveCopy\", \"FolderCopySource\" "
                       "FROM \"Branches\" ORDER BY \"SortOrder\", \"Warehouse\""));
    ds.open();
    QList<Row> rows;
    // Columns are read by position, so this order must match the SELECT list.
    for (int r = 0; r < ds.recordCount(); ++r)
        rows.append({ds.integer(r, 0), ds.text(r, 1).trimmed(), ds.text(r, 2), ds.boolean(r, 3),
                     ds.text(r, 4).trimmed()});
    return rows;
}

void showLine(const Row& row)
{
    progress().setLine(1, QStringLiteral("Location: ") + row.code + QStringLiteral("  ") + row.name);
}

void setCopyResult(Connection& c, qint64 id, bool failure, const QString& comment)
{
    c.execute(
        QStringLiteral("UPDATE \"Branches\" SET \"CopyFailure\" = ?, \"CopyComment\" = ? WHERE \"ID\" = ?"),
        {failure, comment, id});
}

} // namespace

void AutoCopyChecks::resetUserStatus(Connection& locations)
{
    try {
        // Clears the user columns of every row; a failure is ignored and leaves them as they were.
        locations.execute(QStringLiteral(
            "UPDATE \"Branches\" SET \"LastLoggedIn\" = NULL, \"LastUserName\" = '', \"LastDateToday\" = 1"));
    } catch (const Error&) {
    }
}

void AutoCopyChecks::copiedStatus(Connection& locations)
{
    progress().show(QStringLiteral("Auto Copy Check"));
    for (const Row& row : rowsOf(locations)) {
        showLine(row);
        const QString folder = row.sourceFolder();
        bool failure = false;
        QString comment;
        // A missing source counts as a failure only for an active row; an inactive one gets no
        // failure and an empty comment.
        if (folder.isEmpty()) {
            if (row.active) {
                failure = true;
                comment = QStringLiteral("Source not defined");
            }
        } else if (!FolderTest::passes(folder)) {
            failure = true;
            comment = QStringLiteral("Source not found");
        } else {
            // Only the first line of LastCopy.txt is read; for example "Failure: disk full" marks
            // the row failed and becomes its comment, while any line without "failure" in any case
            // is stored as "Copied: " plus the line.
            QFile f(QDir(FolderTest::normalized(folder)).filePath(QStringLiteral("LastCopy.txt")));
            if (!f.open(QIODevice::ReadOnly)) {
                failure = true;
                comment = QStringLiteral("Source verifier not found");
            } else {
                const QString line = QString::fromUtf8(f.readLine()).trimmed();
                if (line.contains(QLatin1String("failure"), Qt::CaseInsensitive)) {
                    failure = true;
                    comment = line;
                } else {
                    comment = QStringLiteral("Copied: ") + line;
                }
            }
        }
        setCopyResult(locations, row.id, failure, comment);
    }
    progress().close();
}

void AutoCopyChecks::userStatus(Connection& locations)
{
    progress().show(QStringLiteral("User status Check"));
    // Only the day part is kept, and it is compared with the day part of the login's date.
    const int today = Clock::today().day();
    for (const Row& row : rowsOf(locations)) {
        showLine(row);
        QVariant loggedIn;
        QString userName;
        // 2 is left whenever there is no login to compare: no source, missing folder or file, or
        // an error; 1 means a login on today's day, 0 another day.
        int dateToday = 2;
        int count = 0;
        const QString folder = row.sourceFolder();
        if (!folder.isEmpty()) {
            if (!FolderTest::passes(folder)) {
                userName = QStringLiteral("Folder not found");
            } else {
                const QString file = FolderTest::normalized(AutoCopyJob::sourceFileOf(row.sourceValue));
                if (!QFileInfo(file).isFile()) {
                    userName = QStringLiteral("File not found");
                } else {
                    try {
                        Connection c(QStringLiteral("autoCopyUsers"));
                        c.setInfo(ConnectionInfo::sqliteFile(file, true));
                        c.open();
                        Dataset users(&c);
                        // Ordered by LoggedIn, so the first row is the earliest login; count is
                        // the number of all rows.
                        users.setStatement(QStringLiteral("SELECT * FROM \"Users\" ORDER BY \"LoggedIn\""));
                        users.open();
                        if (users.recordCount() == 0) {
                            userName = QStringLiteral("Unused");
                        } else {
                            users.first();
                            userName = users.value(QStringLiteral("UserName")).toString();
                            const QDateTime at = users.value(QStringLiteral("LoggedIn")).toDateTime();
                            loggedIn = at;
                            dateToday = at.isValid() && at.date().day() == today ? 1 : 0;
                            count = users.recordCount();
                        }
                    } catch (const Error&) {
                        // Any Error resets all four values, including any already set before the
                        // failure, to the Unverified state.
                        loggedIn = QVariant();
                        userName = QStringLiteral("Unverified");
                        dateToday = 2;
                        count = 0;
                    }
                }
            }
        }
        // Also clears CopyComment and CopyFailure, so running this check overwrites what
        // copiedStatus wrote for every row.
        locations.execute(QStringLiteral("UPDATE \"Branches\" SET \"CopyComment\" = '', \"CopyFailure\" = 0, "
                                         "\"LastLoggedIn\" = ?, \"LastUserName\" = ?, \"LastDateToday\" = ?, "
                                         "\"LastActiveCount\" = ? WHERE \"ID\" = ?"),
                          {loggedIn, userName, dateToday, count, row.id});
    }
    progress().close();
}

int AutoCopyChecks::removeSuspensions(Connection& locations)
{
    progress().show(QStringLiteral("Searching for ForceOffs"));
    int count = 0;
    for (const Row& row : rowsOf(locations)) {
        // Rows without a source are skipped and not shown in the progress window.
        if (row.sourceValue.isEmpty())
            continue;
        progress().setLine(1, row.code);
        const QString folder = FolderTest::normalized(row.sourceFolder());
        // A row is counted only when its ForceOff file exists and is actually removed.
        if (ForceOffFile::exists(folder) && ForceOffFile::remove(folder))
            ++count;
    }
    progress().close();
    return count;
}

} // namespace jov
