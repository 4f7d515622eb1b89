/*
 * Upgrades the locations list. The template is copied to a work file, the current list is attached
 * to it as "cur", values of matching locations are copied into the template's rows, and the work
 * file then replaces the list. run holds a force-off marker in the locations folder during the
 * replacement and records maintenance steps between phases. upgradeOpenList compares AdminVersions
 * and closes this process's connections to the list around run, then reopens them.
 */
#include "locations/LocationsListUpgrade.h"

#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/FileReplace.h"
#include "data/MaintenanceStep.h"
#include "data/ModDB.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace jov {

const QString LocationsListUpgrade::kWorkFile = QStringLiteral("LocationsNEW.mdb");

namespace {

// Taken from the current row of every matched location, where the old list has the column.
const char* const kAlwaysCopied[] = {"Selected",        "MainColor",   "FolderCopySource", "ActiveCopy",
                                     "LastCopySuccess", "CopyFailure", "CopyComment"};
// Taken all together, and only for server locations that keepsServerValues accepts.
const char* const kServerValues[] = {"SqlSvr",      "SQLPassword", "SQLUser",
                                     "SQLDatabase", "SQLServer",   "Passcode"};

int intOf(Connection& c, const QString& sql)
{
    try {
        return c.scalar(sql).toInt();
    } catch (const Error&) {
        return 0; // a missing column reads as 0
    }
}

using Row = QHash<QString, QVariant>;

// Copies every field of the current row by name, so lookups work whatever columns the old list
// has.
Row currentRow(const Dataset& ds)
{
    Row row;
    for (int f = 0; f < ds.fieldCount(); ++f)
        row.insert(ds.fieldName(f), ds.value(f));
    return row;
}

// Fills the template copy's rows from the current list (attached as "cur").
void completeRows(Connection& fresh, const LocationsListUpgrade::Context& context)
{
    // FolderCopyTarget is copied only when the current version is at least the template's;
    // template 3 with current 2 keeps the template's target.
    const int templateCopyVersion =
        intOf(fresh, QStringLiteral("SELECT \"FolderCopyTargetVersion\" FROM main.\"system\""));
    const int currentCopyVersion =
        intOf(fresh, QStringLiteral("SELECT \"FolderCopyTargetVersion\" FROM cur.\"system\""));

    QHash<QString, Row> current;
    {
        Dataset ds(&fresh);
        ds.setStatement(
            QStringLiteral("SELECT * FROM cur.\"Branches\" ORDER BY \"SortOrder\", \"Warehouse\""));
        ds.open();
        // When codes differ only in case, the first row in SortOrder, Warehouse order wins.
        for (ds.first(); !ds.atEnd(); ds.next()) {
            const QString code = ds.value(QStringLiteral("Warehouse")).toString().toUpper();
            if (!current.contains(code))
                current.insert(code, currentRow(ds));
        }
    }

    Dataset rows(&fresh);
    rows.setStatement(
        QStringLiteral("SELECT \"ID\", \"Warehouse\", \"Folder\" FROM main.\"Branches\" ORDER BY "
                       "\"SortOrder\", \"Warehouse\""));
    rows.open();
    // Template rows with no matching code keep the template's values; current rows whose code the
    // template lacks are dropped.
    for (rows.first(); !rows.atEnd(); rows.next()) {
        const auto found = current.constFind(rows.value(1).toString().toUpper());
        if (found == current.constEnd())
            continue;
        const Row& cur = *found;
        QStringList columns;
        QVariantList values;
        auto take = [&](const QString& column) {
            if (!cur.contains(column))
                return; // the old list never had it
            columns << column;
            values << cur.value(column);
        };
        // The template's Folder wins when it has one; an empty or blank one takes the old value.
        if (rows.value(2).toString().trimmed().isEmpty())
            take(QStringLiteral("Folder"));
        for (const char* c : kAlwaysCopied)
            take(QString::fromLatin1(c));
        if (currentCopyVersion >= templateCopyVersion)
            take(QStringLiteral("FolderCopyTarget"));
        if (cur.value(QStringLiteral("SqlSvr")).toBool() &&
            LocationsListUpgrade::keepsServerValues(cur.value(QStringLiteral("SQLServer")).toString(),
                                                    context.keepServerFragments)) {
            for (const char* c : kServerValues)
                take(QString::fromLatin1(c));
        }
        if (columns.isEmpty())
            continue;
        QStringList assignments;
        for (const QString& c : columns)
            assignments << Dialect::quote(c) + QStringLiteral(" = ?");
        // The ID goes last to fill the WHERE placeholder that follows the assignments.
        values << rows.value(0);
        try {
            fresh.execute(QStringLiteral("UPDATE main.\"Branches\" SET ") +
                              assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE \"ID\" = ?"),
                          values);
        } catch (const Error& e) {
            qWarning().noquote() << e.text(); // the row keeps the template's values
        }
    }
}

} // namespace

// A missing file or a failed open gives 0, so an unreadable template never looks newer than the
// list.
int LocationsListUpgrade::adminVersion(const QString& file)
{
    if (!QFileInfo::exists(file))
        return 0;
    try {
        Connection c(QStringLiteral("adminVersion"));
        c.setInfo(ConnectionInfo::sqliteFile(file, true));
        c.open();
        return intOf(c, QStringLiteral("SELECT \"AdminVersion\" FROM \"system\""));
    } catch (const Error&) {
        return 0;
    }
}

// Server "sql01.corp" with fragment " corp " matches: both sides are trimmed and upper-cased, and
// "SQL01.CORP" contains "CORP".
bool LocationsListUpgrade::keepsServerValues(const QString& sqlServer, const QStringList& fragments)
{
    const QString server = sqlServer.toUpper();
    for (const QString& f : fragments) {
        if (!f.trimmed().isEmpty() && server.contains(f.trimmed().toUpper()))
            return true;
    }
    return false;
}

bool LocationsListUpgrade::run(const Context& context)
{
    const QDir folder(context.locationsFolder);
    const QString list = folder.filePath(schema::kLocationsFile);
    const QString work = folder.filePath(kWorkFile);
    const QString templateFile = QDir(context.programFolder).filePath(schema::kLocationsTemplate);

    progress().show(QStringLiteral("Udating Locations"));
    bool ok = false;
    {
        // The marker scope ends at the closing brace, after the failure cleanup, so the work file
        // is gone before the marker is.
        ForceOffScope marker(folder.path(), context.pauseMs, context.waiting);
        MaintenanceStep::reach("locations marker created");
        // A work file left by an earlier attempt is removed first.
        FileReplace::removeWithJournal(work);
        try {
            if (!files::copyFile(templateFile, work))
                throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Could not copy ") + templateFile);
            {
                Connection fresh(QStringLiteral("locationsUpgrade"));
                fresh.setInfo(ConnectionInfo::sqliteFile(work));
                fresh.open();
                // The list is attached by path, so completeRows reads cur tables through this
                // connection and writes into main, the work file.
                fresh.execute(QStringLiteral("ATTACH DATABASE ? AS cur"), {list});
                completeRows(fresh, context);
                fresh.execute(QStringLiteral("DETACH DATABASE cur"));
                fresh.close();
            }
            MaintenanceStep::reach("new locations list complete");
            // On failure ok stays false, and the work file is removed below.
            ok = FileReplace::replace(work, list);
            MaintenanceStep::reach("locations list replaced");
        } catch (const Error& e) {
            qWarning().noquote() << e.text();
        }
        if (!ok)
            FileReplace::removeWithJournal(work);
    }
    progress().close();
    if (!ok)
        prompt().note(QStringLiteral("Please terminate any other uses of the ") + context.appTitle +
                          QStringLiteral(" program on this computer and restart this one."),
                      QStringLiteral("Problem updating Branches table"), Buttons::Ok, Icon::Warning);
    return ok;
}

bool LocationsListUpgrade::upgradeOpenList(TModDB& db, const QStringList& keepServerFragments)
{
    const QString templateFile = db.programFolder() + schema::kLocationsTemplate;
    const int templateVersion = adminVersion(templateFile);
    // A template version of 5 with the open list at 5 closes nothing and returns true.
    if (templateVersion <= db.adminVersion)
        return true;
    // The connection settings are saved before closing, so the same list reopens afterwards.
    const ConnectionInfo info = db.aconBranches.info();
    db.adsBranches.close();
    db.adsBranchesSystem.close();
    db.aconBranches.close();
    Context context;
    context.programFolder = db.programFolder();
    context.locationsFolder = db.locationsFolder();
    context.appTitle = db.context().appTitle;
    context.keepServerFragments = keepServerFragments;
    const bool ok = run(context);
    // The list is reopened whether or not run succeeded; a reopen Error returns false and leaves
    // adminVersion unchanged.
    try {
        db.aconBranches.setInfo(info);
        db.aconBranches.open();
        db.adsBranchesSystem.open();
        db.adsBranchesSystem.first();
    } catch (const Error&) {
        return false;
    }
    if (ok)
        db.adminVersion = templateVersion;
    return ok;
}

} // namespace jov
