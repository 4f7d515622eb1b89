#pragma once

#include "db/Connection.h"
#include "db/FieldInfo.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace jov {

class RowStore;
class SqliteRowReader;

// Rows of one statement held in memory in a compact row store (typed columns, texts once as
// UTF-8, dates as day numbers), with a current row, a write-through edit buffer and a
// before-post hook.
//
// Values: null is an invalid QVariant, distinct from 0 and "". Integers come as qint64,
// reals as double, texts as QString, yes/no as bool, dates as QDateTime (wall time in
// local time). setValue() on a date column also takes a QDate, an ISO text, or a number, which
// is read as a day number (days from 30 December 1899 with the time as fraction).
//
// Writing: edit()/append() open the edit buffer; post() runs the before-post hook, then writes
// the changed columns to the first table of the statement by its "ID" column (or, when the
// statement has no "ID" column, by the original values of every column). An edit writes only
// the columns whose values differ from the row as read, so another user's change to a column
// this edit left alone stays; an edit that changed nothing writes nothing. An update or delete
// that touches no row throws ErrorKind::RowNotLocated. A new row is read back after its
// insert (its "ID" and the table's defaults) and joins the rows at the end.
//
// Moving to another row, append(), requery() and refresh() post a pending edit first.
// The dataset's objectName() names it in errors ("adsJob: Field 'X' not found.").
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(Connection* connection = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection* connection); // closes the dataset
    Connection* connection() const { return m_connection; }
    void setStatement(const QString& sql, const QVariantList& params = {}); // closes the dataset
    const QString& statement() const { return m_sql; }
    const QVariantList& parameters() const { return m_params; }

    void open();  // throws jov::Error; stays closed on failure; does nothing when open
    void close(); // drops a pending edit
    bool isOpen() const { return m_state != State::Inactive; }
    void requery(); // runs the statement again and moves to the first row
    void refresh(); // runs it again and keeps the current row (by "ID") where it still exists

    // Loading in slices (the window opts in; everything else reads a result at once). With
    // firstRows > 0, opening a quote file's statement reads only that many rows before reset();
    // the rest follow from the event loop in slices of at most sliceMs each, and a second
    // reset() and loaded() come when the last has arrived. Meanwhile recordCount() and the
    // typed reads see the rows read so far; last(), locate(), moving past those rows, and
    // editing, appending or removing first read the rest (they wait for the load); close(),
    // requery(), refresh() and a new statement drop it. A load that fails halfway closes the
    // dataset. On a server, whose connection must stay free for other statements between
    // slices, the first rows come from the statement limited to them, and the whole statement
    // runs in one later slice.
    void setSlices(int firstRows, int sliceMs = 10);
    bool isLoading() const { return m_reader != nullptr || m_serverRest; }
    void finishLoading(); // reads the rest now; throws jov::Error (the dataset is then closed)

    // Navigation over the rows in statement order.
    int recordCount() const;
    void first();
    void last();
    void next();
    void prior();
    bool atEnd() const { return m_eof; }     // next() ran past the last row, last(), or no rows
    bool atStart() const { return m_bof; }   // prior() ran before the first row, first(), or no rows
    int currentRow() const { return m_row; } // -1 when empty
    void setCurrentRow(int row);

    // Moves to the first row whose columns (one name, or several separated by ";") equal the
    // values; texts optionally without regard to case; numbers compare by value (1 == 1.0),
    // dates by their day number. Returns false and stays put if none.
    bool locate(const QString& columns, const QVariantList& values, bool caseInsensitive = false);
    bool locate(const QString& column, const QVariant& value, bool caseInsensitive = false)
    {
        return locate(column, QVariantList{value}, caseInsensitive);
    }

    // Columns.
    int fieldCount() const;
    QString fieldName(int field) const;
    int fieldIndex(const QString& name) const; // without regard to case; -1 when missing
    // Changes whenever the fields are set again (a load, a close): what was looked up by name
    // before may no longer hold.
    quint64 fieldsStamp() const { return m_fieldsStamp; }
    FieldKind fieldKind(int field) const;
    bool canModify(int field) const;
    QStringList fieldNames() const;
    const FieldInfo& fieldInfo(int field) const;
    int keyField() const { return m_keyField; } // the "ID" column; -1 when the statement has none

    // The current row (or the edit buffer while editing). Reading a column that does not
    // exist throws ErrorKind::MissingObject.
    QVariant value(const QString& name) const;
    QVariant value(int field) const;
    bool isNull(const QString& name) const;
    // The same value as a day number, read without a date object on the way (the posting rules
    // read every date column of every row); false for null and for values that are no date.
    bool currentDayNumber(int field, double* dayNumber) const;
    void setValue(const QString& name, const QVariant& value); // needs Edit or Insert
    void setValue(int field, const QVariant& value);

    // Fast typed reads of any row, for the grid and the totals (no QVariant per value); row and
    // field must exist, nothing is checked. They read the stored rows, never the edit buffer.
    bool isNull(int row, int field) const;
    double number(int row, int field) const;    // null and texts that are no number: 0
    qint64 integer(int row, int field) const;   // null: 0; reals rounded
    double dayNumber(int row, int field) const; // null: jov::days::kEmptyDate
    QString text(int row, int field) const;     // null: ""; dates as "YYYY-MM-DD HH:MM:SS"
    bool boolean(int row, int field) const;     // null: false
    // The stored UTF-8 of a text value without copying (empty for other values); valid until
    // the rows change.
    QByteArrayView utf8(int row, int field) const;
    QVariant valueAt(int row, int field) const;
    // Bytes the rows take in memory (for the benchmarks and the log).
    std::size_t storeBytes() const;

    // Writing.
    void edit(); // on an empty dataset: append()
    void append();
    void post(); // a hook or write failure keeps the edit open
    void cancel();
    void remove(); // deletes the current row in the database and in memory
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // The hook sees the row being posted (through value/setValue) and may change it.
    using BeforePost = std::function<void(Dataset&)>;
    void setBeforePost(BeforePost hook) { m_beforePost = std::move(hook); }
    const BeforePost& beforePost() const { return m_beforePost; }
    bool isPosting() const { return m_posting; }

    // While controls are disabled, change signals are held back; enabling sends one reset.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // The table written by post() and remove() (the first table after FROM).
    const QString& baseTable() const { return m_baseTable; }

Q_SIGNALS:
    void reset();             // opened, closed, requeried
    void rowChanged(int row); // a posted edit
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);
    void loaded();                            // the last slice of a load in slices has arrived
    void loadFailed(const jov::Error& error); // a load in slices failed; the dataset is closed

private:
    void load(bool keepRow);
    void readSlice(quint64 generation);
    void settleLoad() const; // finishLoading() for readers; a failure closes the dataset
    void dropLoad();
    void scheduleSlice();
    void failLoad(const Error& e);
    void loadServerRest(); // the whole statement, keeping the current row
    void finishFileRows();
    // Reads a file's rows until the deadline; true when all are read. Throws when the
    // connection the reader belongs to has closed.
    bool readFileRows(const QDeadlineTimer& deadline);
    void reload(bool keepRow); // opens a closed dataset, else posts a pending edit and loads
    void emitReset();
    void emitRowSignal(void (Dataset::*signal)(int), int row);
    void moveTo(int row);
    void checkBrowseMode();
    int requireField(const QString& name) const;
    void requireEditing() const;
    void requireWritable() const;
    void requireConnection() const;
    QVariant storedValue(int row, int field) const; // internal form
    int tagAt(int row, int field) const;            // RowStore's tag; null without rows
    QVariant normalized(int field, const QVariant& value) const;
    QVariant external(int field, const QVariant& internal) const;
    QVariant bindable(int field, const QVariant& internal) const;
    void storeInternal(int row, int field, const QVariant& internal);
    bool storedEquals(int row, int field, const QVariant& internal) const;
    bool inBuffer(int field) const; // the edit buffer holds the field's current value
    const QString& quotedColumn(int field) const;
    QString whereOfRow(int row, QVariantList* params) const;
    void writeUpdate();
    void writeInsert();
    QString missingFieldText(const QString& name) const;

    Connection* m_connection = nullptr;
    QString m_sql;
    QVariantList m_params;
    QString m_baseTable;
    QString m_writeTable; // the base table as the database spells it
    std::vector<FieldInfo> m_fields;
    // Field names to indexes, built on first lookup: as spelt, and folded to lower case.
    mutable QHash<QString, int> m_fieldByName;
    mutable QHash<QString, int> m_fieldByFoldedName;
    quint64 m_fieldsStamp = 0;
    std::unique_ptr<RowStore> m_store;
    std::unique_ptr<SqliteRowReader> m_reader; // the rest of a load in slices
    bool m_serverRest = false; // a server's first rows are shown; the whole statement runs next
    int m_firstRows = 0;
    int m_sliceMs = 10;
    quint64 m_loadGeneration = 0; // slices scheduled for an older load do nothing
    State m_state = State::Inactive;
    int m_row = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_keyField = -1;
    QVariantList m_buffer;       // edit buffer, one value per field (internal form)
    std::vector<bool> m_changed; // fields set since append(), or differing from the row since edit()
    // Quoted names for the writes, with the names they were made from.
    mutable std::vector<std::pair<QString, QString>> m_quotedColumns;
    std::pair<QString, QString> m_quotedTable;
    BeforePost m_beforePost;
    bool m_posting = false;
    int m_disableCount = 0;
    bool m_pendingReset = false;
};

} // namespace jov
