/*
 * Holds the result rows of one statement in a RowStore, with a cursor (m_row, m_bof, m_eof), an
 * edit buffer and per-column FieldInfo. load runs the statement, either whole or only its first
 * m_firstRows rows with the rest left to a SqliteRowReader or to the server. It then derives the
 * base table, the key column and which columns may be written. Values live in four internal shapes
 * (null, qlonglong, double with dates as day numbers, QString): normalized turns caller input into
 * them, external turns them back into caller types, and bindable turns them into statement
 * parameters. Every navigation first posts a pending edit through checkBrowseMode. While controls
 * are disabled, signals fold into one deferred reset.
 */
#include "db/Dataset.h"

#include "base/DayNumber.h"
#include "db/FieldValue.h"
#include "db/PgEngine.h"
#include "db/RowStore.h"
#include "db/SqlText.h"
#include "db/SqliteEngine.h"
#include "db/SqliteRowReader.h"

#include <cmath>

namespace jov {

namespace {

// Internal form of a value in the edit buffer: invalid (null), qlonglong, double (dates as
// day numbers) or QString, the same four shapes as the store's tags.
bool isInternalInt(const QVariant& v)
{
    // Only qlonglong counts, so an int or bool QVariant is not treated as the internal integer
    // form and bindable passes it through unchanged.
    return v.typeId() == QMetaType::LongLong;
}

// Compares two UTF-8 byte strings ignoring case. Pure ASCII is compared byte by byte with tolower;
// at the first byte of 0x80 or above, both whole texts are decoded and compared by QString.
// Example: "Abc" and "aBC" match on the byte path, while "É" and "é" take the QString path.
bool equalsNoCaseUtf8(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) {
        // Different byte lengths can still match without case outside ASCII.
        bool ascii = true;
        for (char c : a)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        for (char c : b)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // Pure ASCII texts of different byte lengths can never be equal, even ignoring case.
        if (ascii)
            return false;
        return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
        // tolower only sees bytes below 0x80 here, because the check above has already sent every
        // other byte to the QString comparison.
        if (x != y && std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// Removes one enclosing pair of square brackets, so "[Name]" looks up field Name. Texts shorter
// than two characters, or without both brackets, are returned as they are; "[]" becomes empty.
QString stripBrackets(const QString& name)
{
    if (name.size() >= 2 && name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2);
    return name;
}

} // namespace

// The connection may be null; load checks for it and throws rather than running anything.
Dataset::Dataset(Connection* connection, QObject* parent) : QObject(parent), m_connection(connection)
{
}

Dataset::~Dataset() = default;

// Closes first, so rows and fields read over the old connection never sit beside the new one.
void Dataset::setConnection(Connection* connection)
{
    close();
    m_connection = connection;
}

// Nothing runs here; the statement and its "?" parameters are used by the next open or reload.
void Dataset::setStatement(const QString& sql, const QVariantList& params)
{
    close();
    m_sql = sql;
    m_params = params;
}

// ---- opening -------------------------------------------------------------------------------

void Dataset::load(bool keepRow)
{
    dropLoad();
    if (!m_connection || !m_connection->isOpen())
        throw Error(ErrorKind::General, QStringLiteral("%1: the connection is not open.").arg(objectName()),
                    m_sql);
    // With keepRow, the current row's key is read from the old store before that store is
    // replaced, so the same record can be found again after the reload even if its position moved.
    QVariant keyValue;
    const int oldRow = m_row;
    if (keepRow && m_store && m_keyField >= 0 && m_row >= 0)
        keyValue = storedValue(m_row, m_keyField);

    std::vector<FieldInfo> fields;
    std::unique_ptr<RowStore> store;
    std::unique_ptr<SqliteRowReader> reader;
    bool serverRest = false;
    // A partial first read is used only for a fresh load. A refresh searches all rows for the
    // remembered key, so it reads the whole result. On the server the statement is wrapped as a
    // subquery, e.g. m_firstRows 200 gives "SELECT * FROM (sql) AS first_screen LIMIT 200".
    if (m_firstRows > 0 && !keepRow && m_connection->engine() == Engine::Postgres) {
        try {
            store = PgEngine::load(
                *m_connection,
                QStringLiteral("SELECT * FROM (%1) AS first_screen LIMIT %2").arg(m_sql).arg(m_firstRows),
                m_params, &fields);
            // A full batch means more rows may follow; a short one is the whole result. Example:
            // limit 200 and 200 rows back sets serverRest, 150 rows back leaves it false.
            serverRest = store->rowCount() >= m_firstRows;
        } catch (const Error&) {
            // A statement that cannot be limited this way is read whole.
            fields.clear();
            store = PgEngine::load(*m_connection, m_sql, m_params, &fields);
        }
    } else if (m_firstRows > 0 && !keepRow) {
        // On SQLite the reader stays on the statement and reads m_firstRows rows now. It is reset
        // when read returns true, so a reader still held after this point marks rows still to
        // come.
        reader = std::make_unique<SqliteRowReader>(*m_connection, m_sql, m_params);
        fields = reader->fields();
        store = std::make_unique<RowStore>(static_cast<int>(fields.size()));
        if (reader->read(*store, m_firstRows))
            reader.reset();
    } else {
        // Whole-result load on either engine when no first-screen limit applies or the current row
        // is kept.
        store = m_connection->engine() == Engine::Sqlite
                    ? SqliteEngine::load(*m_connection, m_sql, m_params, &fields)
                    : PgEngine::load(*m_connection, m_sql, m_params, &fields);
    }

    // The writable table comes from the statement text. A column belongs to it when its reported
    // source table matches without case, and m_writeTable takes the spelling the engine reports.
    m_baseTable = SqlText::baseTable(m_sql);
    m_writeTable = m_baseTable;
    m_keyField = -1;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        FieldInfo& f = fields[i];
        const bool ofBase = !f.table.isEmpty() && f.table.compare(m_baseTable, Qt::CaseInsensitive) == 0;
        // Auto keys stay read-only, as do columns with no source table (computed) or from another
        // table (joined).
        f.canModify = ofBase && !f.autoKey;
        if (ofBase) {
            m_writeTable = f.table;
            // The first base-table column named ID, in any case, becomes the key that refresh uses
            // to find the row again; it stays -1 when there is none.
            if (m_keyField < 0 && f.column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                m_keyField = i;
        }
    }
    m_fields = std::move(fields);
    // The name lookup maps are emptied here and rebuilt by fieldIndex on the next lookup.
    m_fieldByName.clear();
    m_fieldByFoldedName.clear();
    ++m_fieldsStamp;
    m_store = std::move(store);
    m_buffer.clear();
    m_changed.clear();
    m_state = State::Browse;

    const int count = recordCount();
    int row = count > 0 ? 0 : -1;
    // For a refresh, the old position is clamped to the new count, then the row holding the
    // remembered key wins. Example: old row 7 with 5 rows now gives row 4, unless the key is found
    // at another row. Keys are compared as stored QVariant values.
    if (keepRow && count > 0) {
        row = qBound(0, oldRow, count - 1);
        if (keyValue.isValid() && m_keyField >= 0) {
            for (int r = 0; r < count; ++r) {
                if (storedValue(r, m_keyField) == keyValue) {
                    row = r;
                    break;
                }
            }
        }
    }
    m_row = row;
    // After a refresh m_bof stays false unless no rows came back, so a kept row does not read as
    // being at the start.
    m_bof = !keepRow || count == 0;
    m_eof = count == 0;
    // The reader or server flag is stored, and a slice scheduled, only when rows remain to be
    // read.
    if (reader || serverRest) {
        m_reader = std::move(reader);
        m_serverRest = serverRest;
        scheduleSlice();
    }
    emitReset();
}

// Does nothing when already open. On failure every field and store is dropped back to Inactive
// before the error is rethrown, so a failed open never leaves one statement's fields without rows.
void Dataset::open()
{
    if (isOpen())
        return;
    try {
        load(false);
    } catch (...) {
        dropLoad();
        m_state = State::Inactive;
        m_store.reset();
        m_fields.clear();
        m_fieldByName.clear();
        m_fieldByFoldedName.clear();
        ++m_fieldsStamp;
        m_row = -1;
        m_bof = m_eof = true;
        throw;
    }
}

// dropLoad runs even when the dataset is already closed; the rest, including the reset signal,
// runs only for an open dataset.
void Dataset::close()
{
    dropLoad();
    if (!isOpen())
        return;
    m_state = State::Inactive;
    m_store.reset();
    m_fields.clear();
    m_fieldByName.clear();
    m_fieldByFoldedName.clear();
    ++m_fieldsStamp;
    m_buffer.clear();
    m_changed.clear();
    m_keyField = -1;
    m_row = -1;
    m_bof = m_eof = true;
    emitReset();
}

void Dataset::requery()
{
    // Reads afresh and goes to the first row.
    reload(false);
}

void Dataset::refresh()
{
    // Reads afresh and stays on the current record: by its key when there is one, otherwise by
    // position.
    reload(true);
}

void Dataset::reload(bool keepRow)
{
    // A closed dataset is simply opened, which always starts at the first row whatever keepRow
    // asks.
    if (!isOpen()) {
        open();
        return;
    }
    if (isLoading()) {
        // The rows still to come are dropped and the statement runs afresh; should that fail,
        // the dataset closes rather than keep a part of the rows.
        dropLoad();
        try {
            load(keepRow);
        } catch (...) {
            close();
            throw;
        }
        return;
    }
    // A pending edit or insert is posted before the rows are read again, so it is not lost when
    // the store is replaced; if posting throws, nothing is reloaded.
    checkBrowseMode();
    load(keepRow);
}

// ---- signals -------------------------------------------------------------------------------

void Dataset::emitReset()
{
    // While controls are disabled, the reset and the row signal are replaced by one pending reset,
    // which enableControls emits later.
    if (m_disableCount > 0) {
        m_pendingReset = true;
        return;
    }
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_row);
}

void Dataset::emitRowSignal(void (Dataset::*signal)(int), int row)
{
    // Row signals also fold into a pending reset, since the reset sent after enabling is followed
    // by currentRowChanged for the final row.
    if (m_disableCount > 0) {
        m_pendingReset = true;
        return;
    }
    Q_EMIT(this->*signal)(row);
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    // An enable at count zero is ignored. Only the call that brings the count back to zero emits
    // the deferred reset; e.g. disable, disable, enable, enable emits on the second enable.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_pendingReset) {
        m_pendingReset = false;
        emitReset();
    }
}

// ---- navigation ----------------------------------------------------------------------------

int Dataset::recordCount() const
{
    return m_store ? m_store->rowCount() : 0;
}

std::size_t Dataset::storeBytes() const
{
    return m_store ? m_store->bytesUsed() : 0;
}

void Dataset::checkBrowseMode()
{
    // Each navigation posts a pending edit or insert first; if post throws, the cursor does not
    // move.
    if (isEditing())
        post();
}

void Dataset::moveTo(int row)
{
    // Moving to the current row sends no signal; callers set m_bof and m_eof themselves.
    if (row == m_row)
        return;
    m_row = row;
    emitRowSignal(&Dataset::currentRowChanged, row);
}

void Dataset::first()
{
    checkBrowseMode();
    const int count = recordCount();
    moveTo(count > 0 ? 0 : -1);
    // m_bof is set even when there are no rows; m_eof only when the count is zero.
    m_bof = true;
    m_eof = count == 0;
}

void Dataset::last()
{
    // settleLoad is called before the count is taken, as next and setCurrentRow also do when they
    // reach past the rows held.
    settleLoad();
    checkBrowseMode();
    const int count = recordCount();
    moveTo(count - 1);
    m_eof = true;
    m_bof = count == 0;
}

void Dataset::next()
{
    checkBrowseMode();
    // Only at the last held row is settleLoad called, before deciding whether there is a next row.
    if (m_row + 1 >= recordCount())
        settleLoad();
    if (m_row + 1 < recordCount()) {
        moveTo(m_row + 1);
        m_bof = m_eof = false;
    } else {
        // Past the end the row stays where it is; only m_eof is raised.
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkBrowseMode();
    if (m_row > 0) {
        moveTo(m_row - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::setCurrentRow(int row)
{
    // Out-of-range rows are clamped: with 4 rows, 10 goes to row 3 and -2 to row 0. With no rows
    // nothing moves and m_bof and m_eof stay as they were.
    if (row >= recordCount())
        settleLoad();
    checkBrowseMode();
    const int count = recordCount();
    if (count == 0)
        return;
    moveTo(qBound(0, row, count - 1));
    m_bof = m_eof = false;
}

// ---- columns -------------------------------------------------------------------------------

int Dataset::fieldCount() const
{
    return static_cast<int>(m_fields.size());
}

QString Dataset::fieldName(int field) const
{
    return fieldInfo(field).name;
}

const FieldInfo& Dataset::fieldInfo(int field) const
{
    // Throws MissingObject naming the index as "#n" rather than returning a reference out of
    // range.
    if (field < 0 || field >= fieldCount())
        throw Error(ErrorKind::MissingObject, missingFieldText(QStringLiteral("#%1").arg(field)));
    return m_fields[static_cast<size_t>(field)];
}

int Dataset::fieldIndex(const QString& name) const
{
    // The maps are filled on the first lookup after the field list changes. Going right to left
    // lets an earlier index overwrite a later duplicate. Example with fields ID, Name, id: "id"
    // finds 2 exactly, "ID" finds 0, and "Id" finds 0 through the folded map.
    if (m_fieldByName.isEmpty() && !m_fields.empty()) {
        // The first field of a name wins, as a scan from the left would find it.
        for (int i = fieldCount() - 1; i >= 0; --i) {
            m_fieldByName.insert(m_fields[i].name, i);
            m_fieldByFoldedName.insert(m_fields[i].name.toLower(), i);
        }
    }
    const QString n = stripBrackets(name);
    const auto exact = m_fieldByName.constFind(n);
    if (exact != m_fieldByName.cend())
        return exact.value();
    return m_fieldByFoldedName.value(n.toLower(), -1);
}

FieldKind Dataset::fieldKind(int field) const
{
    return fieldInfo(field).kind;
}

bool Dataset::canModify(int field) const
{
    return fieldInfo(field).canModify;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const FieldInfo& f : m_fields)
        names << f.name;
    return names;
}

QString Dataset::missingFieldText(const QString& name) const
{
    const QString text = QStringLiteral("Field '%1' not found.").arg(name);
    // The dataset's objectName, when set, prefixes the text so the message tells which dataset
    // failed.
    return objectName().isEmpty() ? text : objectName() + QStringLiteral(": ") + text;
}

int Dataset::requireField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(ErrorKind::MissingObject, missingFieldText(name), m_sql);
    return i;
}

// ---- values --------------------------------------------------------------------------------

int Dataset::tagAt(int row, int field) const
{
    // With no store every cell reads as Null, so the typed reads below give empty values on a
    // closed dataset.
    return m_store ? m_store->tag(row, field) : RowStore::Null;
}

QVariant Dataset::storedValue(int row, int field) const
{
    switch (tagAt(row, field)) {
    case RowStore::Null:
        return QVariant();
    case RowStore::Int:
        return QVariant(static_cast<qlonglong>(m_store->intAt(row, field)));
    case RowStore::Real:
        return QVariant(m_store->realAt(row, field));
    case RowStore::Text:
        return QVariant(QString::fromUtf8(m_store->textAt(row, field)));
    }
    return QVariant();
}

// Converts the internal shape to what callers see, by column kind. Day numbers become dates,
// integers in a yes/no column become bool, numbers in a text column become text (e.g. Int 42 gives
// "42"). A QString is returned unchanged in every kind, so a date text the engine could not parse
// stays text.
QVariant Dataset::external(int field, const QVariant& v) const
{
    if (!v.isValid())
        return v;
    const FieldKind kind = m_fields[field].kind;
    const int type = v.typeId();
    if (type == QMetaType::QString)
        return v;
    const bool isInt = type == QMetaType::LongLong;
    switch (kind) {
    case FieldKind::DateTime:
        return FieldValue::fromDayNumber(v.toDouble());
    case FieldKind::Boolean:
        return isInt ? v.toLongLong() != 0 : v.toDouble() != 0;
    case FieldKind::Real:
        return v.toDouble();
    case FieldKind::Text:
        return isInt ? QString::number(v.toLongLong())
                     : QString::fromLatin1(FieldValue::numberText(v.toDouble()));
    case FieldKind::Integer:
    case FieldKind::Variant:
        break;
    }
    return v;
}

// Turns caller input into the internal shape for the column's kind, throwing InvalidInput when
// text cannot be parsed. Examples: true in an Integer column becomes 1, the double 2.6 becomes 3,
// and blank text in a date column becomes null.
QVariant Dataset::normalized(int field, const QVariant& v) const
{
    if (FieldValue::isNull(v))
        return QVariant();
    const FieldInfo& f = m_fields[field];
    const bool isText = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    auto invalid = [&](const char* what) {
        return Error(ErrorKind::InvalidInput, QStringLiteral("'%1' is not a valid %2 for field '%3'.")
                                                  .arg(v.toString(), QLatin1String(what), f.name));
    };
    switch (f.kind) {
    case FieldKind::Text:
        if (FieldValue::isDateValue(v))
            return QString::fromLatin1(FieldValue::storageText(v));
        return v.toString();
    case FieldKind::DateTime: {
        if (isText && v.toString().trimmed().isEmpty())
            return QVariant();
        double d = 0;
        if (!FieldValue::toDayNumber(v, &d)) {
            if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                return QVariant(); // an invalid date is an empty one
            throw invalid("date and time");
        }
        return d;
    }
    case FieldKind::Boolean: {
        if (isText) {
            bool b = false;
            if (!FieldValue::parseBoolean(v.toString().toUtf8(), &b))
                throw invalid("yes/no value");
            return qlonglong(b ? 1 : 0);
        }
        // A non-text yes/no value is 1 when it is a nonzero number or converts to true.
        return qlonglong(v.toDouble() != 0 || v.toBool() ? 1 : 0);
    }
    case FieldKind::Integer: {
        if (v.typeId() == QMetaType::Bool)
            return qlonglong(v.toBool() ? 1 : 0);
        double d = 0;
        bool ok = false;
        if (isText)
            ok = FieldValue::parseNumber(v.toString().toUtf8(), &d);
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
                 v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong)
            return qlonglong(v.toLongLong());
        else
            d = v.toDouble(&ok);
        // Infinity and NaN are rejected before llround, which has no integer result for them.
        if (!ok || !std::isfinite(d))
            throw invalid("integer");
        return qlonglong(std::llround(d));
    }
    case FieldKind::Real: {
        double d = 0;
        bool ok = false;
        if (isText)
            ok = FieldValue::parseNumber(v.toString().toUtf8(), &d);
        else
            d = v.toDouble(&ok);
        if (!ok)
            throw invalid("number");
        return d;
    }
    case FieldKind::Variant:
        break;
    }
    // A Variant column keeps text as text, stores dates as day numbers and floating values as
    // double, and gives anything else that converts to an integer as qlonglong, otherwise as its
    // text.
    if (isText)
        return v.toString();
    if (FieldValue::isDateValue(v)) {
        double d = 0;
        return FieldValue::toDayNumber(v, &d) ? QVariant(d) : QVariant();
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return v.toDouble();
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    return ok ? QVariant(i) : QVariant(v.toString());
}

// Prepares an internal value as a statement parameter. A date's day number becomes storage text
// and a yes/no integer becomes bool, matching the bind rules in Connection; every other value is
// passed as it is held.
QVariant Dataset::bindable(int field, const QVariant& v) const
{
    if (!v.isValid())
        return v;
    switch (m_fields[field].kind) {
    case FieldKind::DateTime:
        if (v.typeId() == QMetaType::Double)
            return days::toStorageText(v.toDouble());
        break;
    case FieldKind::Boolean:
        if (isInternalInt(v))
            return v.toLongLong() != 0;
        break;
    default:
        break;
    }
    return v;
}

void Dataset::storeInternal(int row, int field, const QVariant& v)
{
    // Any other type, including an invalid QVariant, is stored as Null.
    switch (v.typeId()) {
    case QMetaType::LongLong:
        m_store->setInt(row, field, v.toLongLong());
        break;
    case QMetaType::Double:
        m_store->setReal(row, field, v.toDouble());
        break;
    case QMetaType::QString:
        m_store->setText(row, field, v.toString().toUtf8());
        break;
    default:
        m_store->setNull(row, field);
        break;
    }
}

QVariant Dataset::value(const QString& name) const
{
    return value(requireField(name));
}

QVariant Dataset::value(int field) const
{
    // Validates the index first (it throws for a bad one); then the buffer wins over the stored
    // row, and with no current row the value is null.
    fieldInfo(field);
    if (inBuffer(field))
        return external(field, m_buffer.at(field));
    if (m_row < 0)
        return QVariant();
    return external(field, storedValue(m_row, field));
}

bool Dataset::inBuffer(int field) const
{
    // In Insert every field reads from the buffer, with unset ones null; in Edit only fields that
    // setValue marked changed do.
    return m_state == State::Insert || (m_state == State::Edit && m_changed[static_cast<size_t>(field)]);
}

bool Dataset::currentDayNumber(int field, double* dayNumber) const
{
    const FieldInfo& f = fieldInfo(field);
    // For date columns, numeric day numbers are returned directly without a QVariant round trip. A
    // non-finite one gives false, and anything else, such as stored date text, takes the general
    // path below.
    if (f.kind == FieldKind::DateTime) {
        // Dates are held as day numbers: hand them out as they are.
        double d = 0;
        bool number = false;
        if (inBuffer(field)) {
            const QVariant& v = m_buffer.at(field);
            number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
            d = number ? v.toDouble() : 0;
        } else if (m_row >= 0) {
            const int tag = tagAt(m_row, field);
            number = tag == RowStore::Real || tag == RowStore::Int;
            d = tag == RowStore::Real  ? m_store->realAt(m_row, field)
                : tag == RowStore::Int ? static_cast<double>(m_store->intAt(m_row, field))
                                       : 0;
        }
        if (number) {
            if (!std::isfinite(d))
                return false;
            *dayNumber = d;
            return true;
        }
    }
    const QVariant v = value(field);
    return !FieldValue::isNull(v) && FieldValue::toDayNumber(v, dayNumber);
}

bool Dataset::isNull(const QString& name) const
{
    return !value(name).isValid();
}

void Dataset::requireEditing() const
{
    if (!isEditing())
        throw Error(ErrorKind::General,
                    (objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ")) +
                        QStringLiteral("Dataset not in edit or insert mode"));
}

void Dataset::setValue(const QString& name, const QVariant& value)
{
    setValue(requireField(name), value);
}

void Dataset::setValue(int field, const QVariant& value)
{
    const FieldInfo& f = fieldInfo(field);
    // Checks run in order: valid field, edit or insert mode, writable column. Only then is the
    // value normalized, which may itself throw.
    requireEditing();
    if (!f.canModify)
        throw Error(ErrorKind::General, QStringLiteral("Field '%1' cannot be modified").arg(f.name), m_sql);
    QVariant v = normalized(field, value);
    if (m_state == State::Edit && storedEquals(m_row, field, v)) {
        // What the row holds already is not written: another user's change to it stays.
        m_buffer[field] = QVariant();
        m_changed[static_cast<size_t>(field)] = false;
        return;
    }
    m_buffer[field] = std::move(v);
    m_changed[static_cast<size_t>(field)] = true;
}

bool Dataset::storedEquals(int row, int field, const QVariant& v) const
{
    // The type must match the tag exactly. Stored Int 1 equals qlonglong 1 but not the double 1.0,
    // which is then buffered as a change.
    switch (tagAt(row, field)) {
    case RowStore::Null:
        return !v.isValid();
    case RowStore::Int:
        return v.typeId() == QMetaType::LongLong && v.toLongLong() == m_store->intAt(row, field);
    case RowStore::Real:
        return v.typeId() == QMetaType::Double && v.toDouble() == m_store->realAt(row, field);
    case RowStore::Text:
        return v.typeId() == QMetaType::QString && v.toString().toUtf8() == m_store->textAt(row, field);
    }
    return false;
}

// ---- typed reads ---------------------------------------------------------------------------

bool Dataset::isNull(int row, int field) const
{
    return tagAt(row, field) == RowStore::Null;
}

double Dataset::number(int row, int field) const
{
    // Text is parsed as a number. Unparseable text and null both give 0, so only isNull tells them
    // apart.
    switch (tagAt(row, field)) {
    case RowStore::Int:
        return static_cast<double>(m_store->intAt(row, field));
    case RowStore::Real:
        return m_store->realAt(row, field);
    case RowStore::Text: {
        double d = 0;
        return FieldValue::parseNumber(m_store->textAt(row, field), &d) ? d : 0.0;
    }
    case RowStore::Null:
        break;
    }
    return 0.0;
}

qint64 Dataset::integer(int row, int field) const
{
    switch (tagAt(row, field)) {
    case RowStore::Int:
        return m_store->intAt(row, field);
    case RowStore::Real:
        // Reals are rounded half away from zero: 2.5 gives 3, -2.5 gives -3.
        return std::llround(m_store->realAt(row, field));
    case RowStore::Text: {
        double d = 0;
        return FieldValue::parseNumber(m_store->textAt(row, field), &d) && std::isfinite(d) ? std::llround(d)
                                                                                            : 0;
    }
    case RowStore::Null:
        break;
    }
    return 0;
}

double Dataset::dayNumber(int row, int field) const
{
    // Int and Real cells are taken as day numbers; text is parsed as storage text; null or
    // unparseable text gives days::kEmptyDate.
    switch (tagAt(row, field)) {
    case RowStore::Int:
        return static_cast<double>(m_store->intAt(row, field));
    case RowStore::Real:
        return m_store->realAt(row, field);
    case RowStore::Text: {
        const QByteArrayView t = m_store->textAt(row, field);
        double d = 0;
        return days::parseStorageText(t.data(), static_cast<int>(t.size()), &d) ? d : days::kEmptyDate;
    }
    case RowStore::Null:
        break;
    }
    return days::kEmptyDate;
}

QString Dataset::text(int row, int field) const
{
    // Yes/no integers read "True" or "False", and date reals read as storage text; other reals use
    // FieldValue::numberText.
    switch (tagAt(row, field)) {
    case RowStore::Text:
        return QString::fromUtf8(m_store->textAt(row, field));
    case RowStore::Int:
        if (m_fields[field].kind == FieldKind::Boolean)
            return m_store->intAt(row, field) ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(m_store->intAt(row, field));
    case RowStore::Real:
        if (m_fields[field].kind == FieldKind::DateTime)
            return days::toStorageText(m_store->realAt(row, field));
        return QString::fromLatin1(FieldValue::numberText(m_store->realAt(row, field)));
    case RowStore::Null:
        break;
    }
    return QString();
}

bool Dataset::boolean(int row, int field) const
{
    switch (tagAt(row, field)) {
    case RowStore::Int:
        return m_store->intAt(row, field) != 0;
    case RowStore::Real:
        return m_store->realAt(row, field) != 0;
    case RowStore::Text: {
        bool b = false;
        // Text counts as true only when parseBoolean accepts it and yields yes; otherwise it is
        // false.
        return FieldValue::parseBoolean(m_store->textAt(row, field), &b) && b;
    }
    case RowStore::Null:
        break;
    }
    return false;
}

QByteArrayView Dataset::utf8(int row, int field) const
{
    // Unlike the other typed reads this throws when closed. The view points into the store without
    // owning it, and close and load replace m_store.
    if (!m_store)
        throw Error(ErrorKind::General, QStringLiteral("%1: the dataset is not open.").arg(objectName()),
                    m_sql);
    if (m_store->tag(row, field) != RowStore::Text)
        return QByteArrayView();
    return m_store->textAt(row, field);
}

QVariant Dataset::valueAt(int row, int field) const
{
    // Reads any row's stored value, ignoring the edit buffer; the index is validated first.
    fieldInfo(field);
    return external(field, storedValue(row, field));
}

// ---- locate --------------------------------------------------------------------------------

bool Dataset::locate(const QString& columns, const QVariantList& values, bool caseInsensitive)
{
    // Columns are separated by ";" and each takes one value. All rows are read and a pending edit
    // is posted first. Criteria are prepared once per column from its kind, then rows are scanned
    // from the top and the first full match becomes current; on no match the cursor does not move.
    settleLoad();
    checkBrowseMode();
    const QStringList names = columns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw Error(
            ErrorKind::General,
            QStringLiteral("%1 values given to locate %2 columns.").arg(values.size()).arg(names.size()));
    struct Criterion
    {
        int field;
        // How a value compares: null only, numeric, date within half a second, yes/no, or as UTF-8
        // text.
        enum { Null, Number, Day, Yes, Text } how;
        double number = 0;
        bool yes = false;
        QByteArray utf8;
    };
    std::vector<Criterion> criteria;
    for (int i = 0; i < names.size(); ++i) {
        // Names are trimmed; an unknown name throws MissingObject before any row is looked at.
        Criterion c{requireField(names[i].trimmed()), Criterion::Null, 0, false, {}};
        const QVariant& v = values[i];
        const FieldKind kind = m_fields[c.field].kind;
        bool ok = false;
        // The first rule that fits wins. Values that fit no other rule compare as text; e.g. "abc"
        // for an Integer column only matches cells whose text form is "abc".
        if (FieldValue::isNull(v)) {
            c.how = Criterion::Null;
        } else if (kind == FieldKind::DateTime && FieldValue::toDayNumber(v, &c.number)) {
            c.how = Criterion::Day;
        } else if (kind == FieldKind::Boolean && v.typeId() != QMetaType::QString) {
            c.how = Criterion::Yes;
            c.yes = v.toBool();
        } else if (kind == FieldKind::Boolean && FieldValue::parseBoolean(v.toString().toUtf8(), &c.yes)) {
            c.how = Criterion::Yes;
        } else if ((kind == FieldKind::Integer || kind == FieldKind::Real || kind == FieldKind::Variant) &&
                   v.typeId() != QMetaType::QString && (c.number = v.toDouble(&ok), ok)) {
            c.how = Criterion::Number;
        } else if ((kind == FieldKind::Integer || kind == FieldKind::Real) &&
                   FieldValue::parseNumber(v.toString().toUtf8(), &c.number)) {
            c.how = Criterion::Number;
        } else {
            c.how = Criterion::Text;
            c.utf8 = FieldValue::isDateValue(v) ? FieldValue::storageText(v) : v.toString().toUtf8();
        }
        criteria.push_back(std::move(c));
    }
    const int count = recordCount();
    for (int row = 0; row < count; ++row) {
        bool match = true;
        for (const Criterion& c : criteria) {
            const RowStore::Tag tag = m_store->tag(row, c.field);
            switch (c.how) {
            case Criterion::Null:
                match = tag == RowStore::Null;
                break;
            case Criterion::Number:
                // Text cells never match a number criterion, even when they hold digits.
                match = tag != RowStore::Null && tag != RowStore::Text && number(row, c.field) == c.number;
                break;
            case Criterion::Day:
                // Stored texts hold whole seconds.
                match = tag == RowStore::Real &&
                        std::fabs(m_store->realAt(row, c.field) - c.number) < 0.5 / 86400;
                break;
            case Criterion::Yes:
                match = tag != RowStore::Null && boolean(row, c.field) == c.yes;
                break;
            case Criterion::Text:
                // Null never matches a text criterion. Text cells compare their stored bytes;
                // other cells compare their text() form, so Int 42 matches "42" and a yes/no 1
                // matches "True".
                if (tag == RowStore::Null) {
                    match = false;
                } else if (tag == RowStore::Text) {
                    const QByteArrayView t = m_store->textAt(row, c.field);
                    match = caseInsensitive ? equalsNoCaseUtf8(t, c.utf8) : t == QByteArrayView(c.utf8);
                } else {
                    const QByteArray t = text(row, c.field).toUtf8();
                    match = caseInsensitive ? equalsNoCaseUtf8(t, c.utf8) : t == c.utf8;
                }
                break;
            }
            if (!match)
                break;
        }
        if (match) {
            // A match also clears m_bof and m_eof, as setCurrentRow does.
            moveTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

} // namespace jov
