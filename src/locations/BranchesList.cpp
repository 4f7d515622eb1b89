/*
 * Wraps the Branches table of the locations file for the locations window. Static helpers
 * normalize typed and picked values, while each instance keeps one Dataset of the visible rows on
 * a borrowed connection. Every change of order first posts any pending edit and reads all IDs in
 * position order through a separate query. It then rewrites the positions inside a transaction and
 * commits, and finally requeries the window's rows and moves back to the affected row.
 */
#include "locations/BranchesList.h"

#include "base/FileHelpers.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "locations/LocationRow.h"

#include <QFileInfo>

namespace jov {

const QString BranchesList::kTable = QStringLiteral("Branches");

namespace {

// Rows without a position (written by older programs) go last; equal positions keep a
// stable order so that renumbering resolves them the same way every time.
const QString kOrder = QStringLiteral("(\"SortOrder\" IS NULL), \"SortOrder\", \"Warehouse\", \"ID\"");

} // namespace

BranchesList::BranchesList(Connection& locations)
    : m_connection(locations), m_rows(std::make_unique<Dataset>(&locations))
{
    m_rows->setObjectName(QStringLiteral("adsBranchList"));
}

BranchesList::~BranchesList() = default;

// ---- values --------------------------------------------------------------------------------

QString BranchesList::normalizedWarehouse(const QString& typed)
{
    // Example: "12" gives "0012", "1A" stops at the letter and gives "0001", and "abc" is long
    // enough to stay, as "ABC".
    if (typed.size() >= 3)
        return typed.toUpper();
    qsizetype i = 0;
    const bool negative = i < typed.size() && typed[i] == QLatin1Char('-');
    if (negative)
        ++i;
    int value = 0;
    for (; i < typed.size() && typed[i] >= QLatin1Char('0') && typed[i] <= QLatin1Char('9'); ++i)
        value = value * 10 + (typed[i].unicode() - '0');
    const QString text = QString::number(negative ? -value : value);
    return text.rightJustified(4, QLatin1Char('0')).right(4);
}

QString BranchesList::normalizedFolder(const QString& typed)
{
    if (typed.isEmpty())
        return typed;
    // The ".mdb" test ignores letter case, so a value ending in "x.MDB" is kept as a file path.
    if (typed.toLower().contains(QLatin1String(".mdb")))
        return files::nativePath(typed);
    return files::withTrailingSeparator(typed);
}

QString BranchesList::folderValueForPickedFile(const QString& filePath)
{
    const QFileInfo info(files::nativePath(filePath));
    const QString folder = files::withTrailingSeparator(info.path());
    const QString name = info.fileName();
    if (name == schema::kQuoteFileDefault)
        return folder;
    // "jov.MDB" is the default quote file only where the file system ignores letter case;
    // elsewhere the folder alone would point at a file that does not exist.
    if (name.compare(schema::kQuoteFileDefault, Qt::CaseInsensitive) == 0 &&
        QFileInfo(folder + schema::kQuoteFileDefault) == info)
        return folder;
    return folder + name;
}

QString BranchesList::browserStartFolder(const QString& folderValue, const QString& programFolder)
{
    const QString folder = LocationRow::folderOf(folderValue);
    return folder.isEmpty() ? files::withTrailingSeparator(programFolder) : folder;
}

QString BranchesList::fileDialogFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // The parts are read two at a time; a trailing description without a pattern part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'))) {
            if (p == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            // Example: "Access|*.mdb;*.*" gives "Access (*.mdb *.MDB *)"; the lower-case copy
            // equals the original and is not added twice.
            for (const QString& v : {p, p.toUpper(), p.toLower()}) {
                if (!patterns.contains(v))
                    patterns << v;
            }
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

bool BranchesList::opensForWriting(const QString& filePath)
{
    Connection probe(QStringLiteral("BranchFileCheck"));
    probe.setInfo(ConnectionInfo::sqliteFile(files::nativePath(filePath)));
    try {
        // The result depends only on whether opening succeeds; the probe is closed again right
        // after.
        probe.open();
    } catch (const Error&) {
        return false;
    }
    probe.close();
    return true;
}

// ---- rows ----------------------------------------------------------------------------------

QString BranchesList::rowStatement(bool includeSatellites)
{
    // Written for the locations file; the yes/no test is the file engine's.
    const Dialect dialect(Engine::Sqlite);
    QString sql = QStringLiteral("SELECT * FROM \"Branches\"");
    // Without satellites, rows whose Satellite is true are left out; the order still follows the
    // shared position order.
    if (!includeSatellites)
        sql += QStringLiteral(" WHERE NOT ") + dialect.isTrue(QStringLiteral("\"Satellite\""));
    return sql + QStringLiteral(" ORDER BY ") + kOrder;
}

void BranchesList::open(bool includeSatellites)
{
    // Pending edits are posted before the statement is replaced, so they go into the rows they
    // were typed against.
    postPending();
    m_includeSatellites = includeSatellites;
    m_rows->setStatement(rowStatement(includeSatellites));
    m_rows->open();
}

void BranchesList::reopen(std::optional<qint64> focusId)
{
    // A closed dataset is opened rather than requeried; either way, the statement last set by open
    // is run.
    if (!m_rows->isOpen())
        m_rows->open();
    else
        m_rows->requery();
    if (focusId)
        locateId(*focusId);
}

bool BranchesList::locateId(qint64 id)
{
    return m_rows->isOpen() && m_rows->locate(QStringLiteral("ID"), id);
}

void BranchesList::locateSelected()
{
    if (!m_rows->isOpen() || m_rows->recordCount() == 0)
        return;
    if (!m_rows->locate(QStringLiteral("Selected"), true))
        m_rows->first();
}

std::optional<qint64> BranchesList::currentId() const
{
    if (!m_rows->isOpen() || m_rows->currentRow() < 0 || m_rows->keyField() < 0)
        return std::nullopt;
    if (m_rows->state() == Dataset::State::Insert)
        return std::nullopt;
    return m_rows->integer(m_rows->currentRow(), m_rows->keyField());
}

bool BranchesList::makeOnlySelected(qint64 id)
{
    try {
        // Only the other rows are cleared; the row with this ID keeps whatever Selected value it
        // already has.
        m_connection.execute(QStringLiteral("UPDATE \"Branches\" SET \"Selected\" = ? WHERE \"ID\" <> ?"),
                             {false, id});
    } catch (const Error&) {
        return false;
    }
    return true;
}

QString BranchesList::selectedWarehouse() const
{
    const Dialect& dialect = m_connection.dialect();
    // With several selected rows, LIMIT 1 over the position order returns the first of them.
    return m_connection
        .scalar(QStringLiteral("SELECT \"Warehouse\" FROM \"Branches\" WHERE %1 ORDER BY %2 LIMIT 1")
                    .arg(dialect.isTrue(QStringLiteral("\"Selected\"")), kOrder))
        .toString();
}

// ---- order ---------------------------------------------------------------------------------

void BranchesList::postPending()
{
    if (m_rows->isEditing())
        m_rows->post();
}

QList<qint64> BranchesList::idsInOrder() const
{
    // A separate dataset reads every row, satellites included, without moving the window's current
    // row.
    Dataset all(&m_connection);
    all.setObjectName(QStringLiteral("adsBranchOrder"));
    all.setStatement(QStringLiteral("SELECT \"ID\" FROM \"Branches\" ORDER BY ") + kOrder);
    all.open();
    QList<qint64> ids;
    ids.reserve(all.recordCount());
    for (int r = 0; r < all.recordCount(); ++r)
        ids << all.integer(r, 0);
    return ids;
}

void BranchesList::writeOrder(const QList<qint64>& ids)
{
    const QString set = QStringLiteral("UPDATE \"Branches\" SET \"tmpSortOrder\" = ? WHERE \"ID\" = ?");
    // Positions are 1-based: the first ID gets 1. Each goes into tmpSortOrder first, and SortOrder
    // is copied from it in one statement at the end, so SortOrder changes for all rows together.
    for (qsizetype i = 0; i < ids.size(); ++i)
        m_connection.execute(set, {static_cast<qint64>(i + 1), ids[i]});
    m_connection.execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = \"tmpSortOrder\""));
}

void BranchesList::renumber()
{
    postPending();
    Transaction t(m_connection);
    // Example: rows at 5 (Whse 0002), 5 (Whse 0001), 9 and NULL become 1 for 0001, 2 for 0002,
    // then 3 and 4.
    writeOrder(idsInOrder());
    t.commit();
}

qint64 BranchesList::insertAt(int sortOrder)
{
    // The caller must hold a transaction: every row at or after the position moves down by one
    // before the new row takes it, so no two rows share a position.
    m_connection.execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = \"SortOrder\" + 1 "
                                        "WHERE \"SortOrder\" >= ?"),
                         {sortOrder});
    return m_connection
        .scalar(QStringLiteral("INSERT INTO \"Branches\" (\"SortOrder\", \"Name\", \"MainColor\") "
                               "VALUES (?, ?, ?) RETURNING \"ID\""),
                {sortOrder, QString(QLatin1String("")), kNewRowColour})
        .toLongLong();
}

qint64 BranchesList::insertNear(qint64 id, bool after)
{
    postPending();
    qint64 newId = 0;
    {
        Transaction t(m_connection);
        // Renumbering first makes the positions 1..n. For a target at 3, "after" inserts at 4, and
        // "before" inserts at 3 and pushes the target to 4.
        writeOrder(idsInOrder());
        const QVariant position = m_connection.scalar(
            QStringLiteral("SELECT \"SortOrder\" FROM \"Branches\" WHERE \"ID\" = ?"), {id});
        if (!position.isValid())
            throw Error(ErrorKind::RowNotLocated, QStringLiteral("Branches: ID %1").arg(id));
        newId = insertAt(position.toInt() + (after ? 1 : 0));
        t.commit();
    }
    // Reopening runs after the transaction block has ended, so the window's rows see the committed
    // insert.
    reopen(newId);
    return newId;
}

qint64 BranchesList::insertAfter(qint64 id)
{
    return insertNear(id, true);
}

qint64 BranchesList::insertBefore(qint64 id)
{
    return insertNear(id, false);
}

qint64 BranchesList::addToEnd()
{
    postPending();
    qint64 newId = 0;
    {
        Transaction t(m_connection);
        // After the last position of every row, hidden satellites included.
        const int last =
            m_connection.scalar(QStringLiteral("SELECT MAX(\"SortOrder\") FROM \"Branches\"")).toInt();
        newId = insertAt(last + 1);
        t.commit();
    }
    reopen(newId);
    return newId;
}

void BranchesList::remove(qint64 id)
{
    postPending();
    QVariant position;
    {
        Transaction t(m_connection);
        // The position is read after renumbering and before the delete, and the rows behind it
        // then move up by one. Example: removing position 3 of 5 turns 4 and 5 into 3 and 4.
        writeOrder(idsInOrder());
        position = m_connection.scalar(
            QStringLiteral("SELECT \"SortOrder\" FROM \"Branches\" WHERE \"ID\" = ?"), {id});
        m_connection.execute(QStringLiteral("DELETE FROM \"Branches\" WHERE \"ID\" = ?"), {id});
        if (position.isValid())
            m_connection.execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = \"SortOrder\" - 1 "
                                                "WHERE \"SortOrder\" > ?"),
                                 {position.toInt()});
        t.commit();
    }
    reopen();
    if (m_rows->recordCount() == 0)
        return;
    // An ID that did not exist leaves the position invalid, and the cursor goes to the last row.
    if (!position.isValid() || !m_rows->locate(QStringLiteral("SortOrder"), position.toInt()))
        m_rows->last();
}

void BranchesList::moveRow(qint64 draggedId, qint64 targetId)
{
    // Dropping a row on itself changes nothing and opens no transaction.
    if (draggedId == targetId)
        return;
    postPending();
    {
        Transaction t(m_connection);
        QList<qint64> ids = idsInOrder();
        // The target index is taken before the dragged ID is removed: for A,B,C,D with A dropped
        // on C it is 2, and inserting there gives B,C,A,D.
        const qsizetype target = ids.indexOf(targetId);
        if (target < 0 || !ids.removeOne(draggedId))
            throw Error(ErrorKind::RowNotLocated,
                        QStringLiteral("Branches: ID %1 or %2").arg(draggedId).arg(targetId));
        // Taken out from above the target, the rest closes up and the dragged row lands
        // just below it; from below, just above it: in both cases at the target's old place.
        ids.insert(target, draggedId);
        writeOrder(ids);
        t.commit();
    }
    reopen(draggedId);
}

} // namespace jov
