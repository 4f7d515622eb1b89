/*
 * Reads the Auto Copy window's rows from "Branches" in display order and writes the window's edits
 * back one column at a time by row ID. The folder edits pass through AutoCopyRules so that the
 * stored values follow its folder rules.
 */
#include "locations/AutoCopyRows.h"

#include "db/Connection.h"
#include "db/Dataset.h"
#include "locations/AutoCopyRules.h"

namespace jov {

QList<AutoCopyRows::Row> AutoCopyRows::read(Connection& locations)
{
    // Columns are read by position, so the order of the SELECT list must match the indexes below.
    Dataset ds(&locations);
    // "LastDateToday" is a date column holding a small number: read as that number.
    ds.setStatement(QStringLiteral(
        "SELECT \"ID\", \"Warehouse\", \"Name\", \"Folder\", \"ActiveCopy\", \"FolderCopySource\", "
        "\"FolderCopyTarget\", \"CopyComment\", \"CopyFailure\", \"LastLoggedIn\", \"LastUserName\", "
        "\"LastActiveCount\", CAST(\"LastDateToday\" AS INTEGER) AS \"DateToday\" FROM \"Branches\" "
        "ORDER BY \"SortOrder\", \"Warehouse\""));
    ds.open();
    QList<Row> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        Row row;
        // The code is trimmed because values may carry padding; ActiveCopy lookups also compare
        // trimmed codes.
        row.id = ds.integer(r, 0);
        row.warehouse = ds.text(r, 1).trimmed();
        row.name = ds.text(r, 2);
        row.folder = ds.text(r, 3);
        row.activeCopy = ds.boolean(r, 4);
        row.source = ds.text(r, 5);
        row.target = ds.text(r, 6);
        row.comment = ds.text(r, 7);
        row.failure = ds.boolean(r, 8);
        row.lastLoggedIn = ds.valueAt(r, 9).toDateTime();
        row.lastUserName = ds.text(r, 10);
        row.lastActiveCount = int(ds.integer(r, 11));
        row.lastDateToday = int(ds.integer(r, 12));
        rows.append(row);
    }
    return rows;
}

// Ticking the box off leaves the source as it is.
void AutoCopyRows::setActiveCopy(Connection& locations, qint64 id, bool on)
{
    locations.execute(QStringLiteral("UPDATE \"Branches\" SET \"ActiveCopy\" = ? WHERE \"ID\" = ?"),
                      {on, id});
    // Fills the source only when it is null or empty, copying "Folder" as stored without applying
    // the sourceValue rules.
    if (on)
        locations.execute(
            QStringLiteral("UPDATE \"Branches\" SET \"FolderCopySource\" = \"Folder\" WHERE \"ID\" = ? "
                           "AND COALESCE(\"FolderCopySource\", '') = ''"),
            {id});
}

void AutoCopyRows::setSource(Connection& locations, qint64 id, const QString& typed)
{
    locations.execute(QStringLiteral("UPDATE \"Branches\" SET \"FolderCopySource\" = ? WHERE \"ID\" = ?"),
                      {AutoCopyRules::sourceValue(typed), id});
}

void AutoCopyRows::setTarget(Connection& locations, qint64 id, const QString& typed)
{
    locations.execute(QStringLiteral("UPDATE \"Branches\" SET \"FolderCopyTarget\" = ? WHERE \"ID\" = ?"),
                      {AutoCopyRules::targetValue(typed), id});
}

} // namespace jov
