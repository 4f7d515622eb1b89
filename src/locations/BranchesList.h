#pragma once

#include "db/Connection.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace jov {
class Dataset;

// The rows of the locations list as the locations window edits them, and the rules for
// their values. The list is kept in SortOrder order: rows are shown, renumbered and dragged
// over the sort order of every row (hidden satellites too), and each change of the order is
// written in one transaction, so the list never holds a gap or a duplicate position.
class BranchesList
{
public:
    static const QString kTable;                   // "Branches"
    static constexpr int kNewRowColour = 16777215; // white

    // locations: the open connection to "Locations.mdb" (borrowed).
    explicit BranchesList(Connection& locations);
    ~BranchesList();
    BranchesList(const BranchesList&) = delete;
    BranchesList& operator=(const BranchesList&) = delete;

    Dataset& rows() const { return *m_rows; }
    Connection& connection() const { return m_connection; }

    // ---- values ------------------------------------------------------------------------
    // A code shorter than 3 characters becomes its leading integer, zero-padded to 4 and cut
    // to its last 4 characters ("7" -> "0007", "AB" -> "0000"); longer codes are kept, in
    // upper case.
    static QString normalizedWarehouse(const QString& typed);
    // A value without ".mdb" is a folder and gets a trailing separator; a value naming a
    // file is kept. Both "\" and "/" are taken as separators and written as the platform's.
    static QString normalizedFolder(const QString& typed);
    // The Folder value for a file picked in the file browser: the folder alone when the file
    // is the default quote file "JOV.mdb" (in another letter case only where the file system
    // finds it by that name too), else the full path.
    static QString folderValueForPickedFile(const QString& filePath);
    // Where the file browser starts: the folder of the value, else the program folder.
    static QString browserStartFolder(const QString& folderValue, const QString& programFolder);
    // The file browser's filter ("description|pattern|..." pairs) as a file dialog filter.
    // Patterns match as written and in upper and lower case, as on the file systems the
    // names come from.
    static QString fileDialogFilter(const QString& pairs);
    // Whether the file opens as a database this computer can write to.
    static bool opensForWriting(const QString& filePath);

    // ---- rows --------------------------------------------------------------------------
    static QString rowStatement(bool includeSatellites);
    // Opens (or reopens) the rows; satellites shown or not.
    void open(bool includeSatellites);
    bool includeSatellites() const { return m_includeSatellites; }
    // Runs the statement again and returns to the row with this ID (the first row if gone).
    void reopen(std::optional<qint64> focusId = std::nullopt);
    bool locateId(qint64 id);
    // The row whose Selected is true, else the first row.
    void locateSelected();
    std::optional<qint64> currentId() const;

    // Clears Selected on every other row. False when the statement failed.
    bool makeOnlySelected(qint64 id);
    // Warehouse of the selected row ("" when none is selected).
    QString selectedWarehouse() const;

    // ---- order -------------------------------------------------------------------------
    // Writes 1..n into SortOrder over every row, in the current order.
    void renumber();
    // New rows; each returns the new row's ID and leaves the rows reopened on it.
    qint64 insertAfter(qint64 id);
    qint64 insertBefore(qint64 id);
    qint64 addToEnd();
    // Deletes the row and closes the gap; the rows are reopened on the row that took its
    // place (the last row when it was the last).
    void remove(qint64 id);
    // Row drag: the dragged row takes the target's place, the rows between move by one.
    void moveRow(qint64 draggedId, qint64 targetId);

private:
    QList<qint64> idsInOrder() const;
    void writeOrder(const QList<qint64>& ids);
    qint64 insertAt(int sortOrder);
    qint64 insertNear(qint64 id, bool after);
    void postPending();

    Connection& m_connection;
    std::unique_ptr<Dataset> m_rows;
    bool m_includeSatellites = true;
};

} // namespace jov
