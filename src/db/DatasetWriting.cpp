/*
 * Writes the current row back to the database. edit() and append() open a buffer with one value
 * and one change flag per field. post() runs the before-post hook, then builds an UPDATE or INSERT
 * from the fields that changed and may be modified, and remove() sends a DELETE. A row is found by
 * its stored key value or, without a key, by every column of the write table as it was read.
 * Memory and the dataset state change only after the statement succeeds, so a failing statement
 * throws with the edit still open and the stored rows as they were.
 */
#include "db/Dataset.h"

#include "base/DayNumber.h"
#include "db/FieldValue.h"
#include "db/PgEngine.h"
#include "db/RowStore.h"
#include "db/SqlText.h"
#include "db/SqliteEngine.h"

#include <cmath>

// The dataset's write path: the edit buffer, and the statements that write a row through.
namespace jov {

// ---- writing -------------------------------------------------------------------------------

void Dataset::requireWritable() const
{
    // settleLoad() closes the dataset when the load fails, so that failure shows here as a dataset
    // that is not open.
    settleLoad(); // an edit waits for rows still loading
    if (!isOpen())
        throw Error(ErrorKind::General, QStringLiteral("%1: the dataset is not open.").arg(objectName()),
                    m_sql);
    if (m_writeTable.isEmpty())
        throw Error(ErrorKind::General, QStringLiteral("The statement names no table to write to."), m_sql);
}

void Dataset::requireConnection() const
{
    // The rows stay readable after their connection closed; writing them needs it.
    if (!m_connection || !m_connection->isOpen())
        throw Error(ErrorKind::General, QStringLiteral("%1: the connection is not open.").arg(objectName()),
                    m_sql);
}

void Dataset::edit()
{
    requireWritable();
    if (isEditing())
        return;
    // An empty dataset or one with no current row has nothing to edit, so an insert opens in its
    // place.
    if (recordCount() == 0 || m_row < 0) {
        append();
        return;
    }
    // The buffer holds only the columns that differ from the stored row; the others read through.
    m_buffer.clear();
    m_buffer.resize(fieldCount());
    // Every flag starts false, and writeUpdate() sends only the flagged fields, so an edit that
    // sets nothing writes nothing.
    m_changed.assign(m_fields.size(), false);
    m_state = State::Edit;
}

void Dataset::append()
{
    requireWritable();
    // A pending edit of the current row is posted before the insert buffer takes its place.
    checkBrowseMode();
    m_buffer.clear();
    for (int i = 0; i < fieldCount(); ++i)
        m_buffer << QVariant();
    m_changed.assign(m_fields.size(), false);
    // m_row stays on the old row; writeInsert() moves it to the new row only after the insert
    // succeeds.
    m_state = State::Insert;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_changed.clear();
    // Nothing was written, so the stored row needs no change; only the buffer goes.
    m_state = State::Browse;
}

void Dataset::post()
{
    requireEditing();
    // A before-post hook that calls post() on this dataset would otherwise start a second write of
    // the same row.
    if (m_posting)
        throw Error(ErrorKind::General, QStringLiteral("The row is being posted already."), m_sql);
    m_posting = true;
    try {
        if (m_beforePost)
            m_beforePost(*this);
        if (m_state == State::Edit)
            writeUpdate();
        else if (m_state == State::Insert)
            writeInsert();
    } catch (...) {
        // The flag is cleared so a later post() can run, and the state stays Edit or Insert, so
        // the edit stays open.
        m_posting = false;
        throw;
    }
    m_posting = false;
}

QString Dataset::whereOfRow(int row, QVariantList* params) const
{
    // julianday() below exists only on SQLite, so server rows always compare dates with a plain
    // "=".
    const bool server = m_connection->engine() == Engine::Postgres;
    if (m_keyField >= 0) {
        *params << storedValue(row, m_keyField);
        return quotedColumn(m_keyField) + QStringLiteral(" = ?");
    }
    // A table without a key (the one-row system tables): the row is the one whose every
    // column still holds what was read.
    QStringList terms;
    QStringList seen;
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldInfo& f = m_fields[i];
        // Only columns of the write table count, each one once; a column selected twice would
        // otherwise add the same term twice.
        if (f.table.compare(m_writeTable, Qt::CaseInsensitive) != 0 ||
            seen.contains(f.column, Qt::CaseInsensitive))
            continue;
        seen << f.column;
        const QString column = Dialect::quote(f.column);
        const QVariant v = storedValue(row, i);
        // NULL never equals a bound value in SQL, so a null column is matched with IS NULL and
        // binds nothing.
        if (!v.isValid()) {
            terms << column + QStringLiteral(" IS NULL");
            continue;
        }
        if (!server && f.kind == FieldKind::DateTime && v.typeId() == QMetaType::Double)
            terms << QStringLiteral("julianday(%1) = julianday(?)").arg(column); // "T" or a date alone
        else
            terms << column + QStringLiteral(" = ?");
        *params << bindable(i, v);
    }
    // With no term at all the statement would reach every row of the table, so it throws instead.
    if (terms.isEmpty())
        throw Error(ErrorKind::General,
                    QStringLiteral("The statement names no column of %1.").arg(m_writeTable), m_sql);
    return terms.join(QStringLiteral(" AND "));
}

const QString& Dataset::quotedColumn(int field) const
{
    // Quoted once per column: a pass over every row writes the same columns again and again.
    if (m_quotedColumns.size() != m_fields.size())
        m_quotedColumns.assign(m_fields.size(), {});
    auto& q = m_quotedColumns[static_cast<size_t>(field)];
    const QString& column = m_fields[static_cast<size_t>(field)].column;
    // The pair is made again when the field's name differs from the one it was quoted from, so a
    // new statement never gets an old quote.
    if (q.second.isEmpty() || q.first != column)
        q = {column, Dialect::quote(column)};
    return q.second;
}

void Dataset::writeUpdate()
{
    requireConnection();
    QString sets;
    QVariantList params;
    for (int i = 0; i < fieldCount(); ++i) {
        // Only flagged fields that can be modified go into SET; the store below takes every
        // flagged field.
        if (!m_changed[static_cast<size_t>(i)] || !m_fields[i].canModify)
            continue;
        if (!sets.isEmpty())
            sets += QLatin1String(", ");
        sets += quotedColumn(i);
        sets += QLatin1String(" = ?");
        params << bindable(i, m_buffer.at(i));
    }
    // When SET is empty no statement runs, but the state still returns to Browse and rowChanged is
    // still sent.
    if (!sets.isEmpty()) {
        if (m_quotedTable.first != m_writeTable || m_quotedTable.second.isEmpty())
            m_quotedTable = {m_writeTable, Dialect::quote(m_writeTable)};
        QString sql;
        sql.reserve(sets.size() + 64);
        sql += QLatin1String("UPDATE ");
        sql += m_quotedTable.second;
        sql += QLatin1String(" SET ");
        sql += sets;
        sql += QLatin1String(" WHERE ");
        // The WHERE values follow the SET values, in the order of the "?" marks: changing Name on
        // a row with a key gives "UPDATE t SET Name = ? WHERE ID = ?" with [new name, stored ID].
        sql += whereOfRow(m_row, &params);
        // No affected row throws before the store changes, so memory still matches what was read
        // and the edit stays open.
        if (m_connection->execute(sql, params) == 0)
            throw Error(ErrorKind::RowNotLocated, QString(), sql);
        for (int i = 0; i < fieldCount(); ++i) {
            if (m_changed[static_cast<size_t>(i)])
                storeInternal(m_row, i, m_buffer.at(i));
        }
    }
    m_buffer.clear();
    m_changed.clear();
    m_state = State::Browse;
    emitRowSignal(&Dataset::rowChanged, m_row);
}

void Dataset::writeInsert()
{
    requireConnection();
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (int i = 0; i < fieldCount(); ++i) {
        // Fields never set are left out, so the table's defaults fill them.
        if (!m_changed[static_cast<size_t>(i)] || !m_fields[i].canModify)
            continue;
        columns << Dialect::quote(m_fields[i].column);
        marks << QStringLiteral("?");
        params << bindable(i, m_buffer.at(i));
    }
    // Read the new row back: its key and the table's defaults.
    QStringList returning;
    std::vector<int> returnedField;
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldInfo& f = m_fields[i];
        // Every column of the write table is read back, not only the key, so defaults reach memory
        // too.
        if (f.table.compare(m_writeTable, Qt::CaseInsensitive) == 0) {
            returning << Dialect::quote(f.column);
            returnedField.push_back(i);
        }
    }
    QString sql = QStringLiteral("INSERT INTO %1 ").arg(Dialect::quote(m_writeTable));
    // With no field set, the row is inserted with the table's defaults only.
    sql += columns.isEmpty() ? QStringLiteral("DEFAULT VALUES")
                             : QStringLiteral("(%1) VALUES (%2)")
                                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    std::unique_ptr<RowStore> back;
    if (returning.isEmpty()) {
        m_connection->execute(sql, params);
    } else {
        sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
        std::vector<FieldInfo> ignored;
        // The returned row is read by the engine's own loader into a separate store; its field
        // list is not used.
        back = m_connection->engine() == Engine::Sqlite
                   ? SqliteEngine::load(*m_connection, sql, params, &ignored)
                   : PgEngine::load(*m_connection, sql, params, &ignored);
    }
    const int row = m_store->appendRow();
    // The buffer goes in first, and the returned values then overwrite it, so for write-table
    // columns the database's values win.
    for (int i = 0; i < fieldCount(); ++i)
        storeInternal(row, i, m_buffer.at(i));
    if (back && back->rowCount() > 0) {
        for (size_t k = 0; k < returnedField.size(); ++k) {
            const int field = returnedField[k];
            const int col = static_cast<int>(k);
            QVariant v;
            switch (back->tag(0, col)) {
            // A null leaves v invalid, which is how the dataset holds null.
            case RowStore::Null:
                break;
            case RowStore::Int:
                v = static_cast<qlonglong>(back->intAt(0, col));
                break;
            case RowStore::Real:
                v = back->realAt(0, col);
                break;
            case RowStore::Text:
                v = QString::fromUtf8(back->textAt(0, col));
                break;
            }
            // RETURNING columns may come without their declared type: read them as this
            // dataset's field kinds.
            try {
                // If a value cannot take the field's kind it is stored as returned, because the
                // insert has already happened.
                v = normalized(field, v);
            } catch (const Error&) {
            }
            storeInternal(row, field, v);
        }
    }
    m_buffer.clear();
    m_changed.clear();
    m_state = State::Browse;
    // The new row becomes current only now that its insert and read-back are done.
    m_row = row;
    m_bof = m_eof = false;
    emitRowSignal(&Dataset::rowInserted, row);
    emitRowSignal(&Dataset::currentRowChanged, row);
}

void Dataset::remove()
{
    requireWritable();
    // An unsaved new row is not in the database yet, so removing it only drops the buffer.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit of this row is dropped, not posted, before the delete.
    cancel();
    if (m_row < 0)
        throw Error(ErrorKind::General, QStringLiteral("Cannot perform this operation on an empty dataset"),
                    m_sql);
    QVariantList params;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(Dialect::quote(m_writeTable), whereOfRow(m_row, &params));
    // As with an update, no affected row throws before the row leaves memory.
    if (m_connection->execute(sql, params) == 0)
        throw Error(ErrorKind::RowNotLocated, QString(), sql);
    const int removed = m_row;
    m_store->removeRow(removed);
    const int count = recordCount();
    // The same index now points at the next row, or at the new last row: removing index 4 of 5
    // gives count 4, m_row 3 and m_eof true; removing index 2 of 5 gives m_row 2 and m_eof false;
    // removing the only row gives -1 with m_bof and m_eof both true.
    m_row = qMin(removed, count - 1);
    m_eof = count == 0 || removed >= count;
    m_bof = count == 0;
    emitRowSignal(&Dataset::rowRemoved, removed);
    emitRowSignal(&Dataset::currentRowChanged, m_row);
}

} // namespace jov
