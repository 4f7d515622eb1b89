/*
 * Runs statements against a SQLite connection and converts values both ways. execute and scalar
 * first ask the connection's statement cache for a statement prepared from exactly the same text.
 * Failing that, they prepare it with prepare, which checks that the file has not moved and binds
 * parameters. A statement that was the whole text goes back into the cache after a successful run.
 * step turns SQLite result codes into row or done or the connection's error, error maps codes and
 * messages to an Error kind, and columnValue reads a result guided by kindOfDeclaredType.
 */
#include "db/SqliteEngine.h"

#include "base/DayNumber.h"
#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/SqlText.h"
#include "db/SqliteStatementCache.h"

#include <QDir>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace jov {

namespace {

// Tries needle at every position of haystack with SQLite's case-insensitive compare, so
// "varchar(20)" contains "CHAR".
bool containsNoCase(const char* haystack, const char* needle)
{
    const size_t n = std::strlen(needle);
    for (const char* p = haystack; *p; ++p) {
        if (sqlite3_strnicmp(p, needle, static_cast<int>(n)) == 0)
            return true;
    }
    return false;
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    // A value FieldValue counts as null binds SQL NULL whatever its type.
    if (FieldValue::isNull(v)) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Values above the largest signed 64-bit integer cannot be bound as integers, so they go
        // in as doubles, rounded to the nearest double.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            sqlite3_bind_double(stmt, index, static_cast<double>(u));
        else
            sqlite3_bind_int64(stmt, index, static_cast<qint64>(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: {
        // Dates and times are bound as their storage text; an empty storage text binds NULL
        // instead.
        const QByteArray text = FieldValue::storageText(v);
        if (text.isEmpty())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because the local array is freed
        // when this function returns.
        sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        // Any other type is bound as its text form.
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// "no such table: X" -> X
QString nameAfter(const QString& message, const QString& marker)
{
    // The name is the first word after the marker: "no such column: t.x in ..." gives "t.x".
    const qsizetype at = message.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    QString name = message.mid(at + marker.size()).trimmed();
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    if (space > 0)
        name.truncate(space);
    return name;
}

// True when the text from offset holds nothing but blanks and semicolons.
bool onlyBlanksFrom(const QByteArray& utf8, int offset)
{
    // A trailing comment is not blank, so a statement followed by one is not taken as the whole
    // text.
    for (qsizetype i = offset; i < utf8.size(); ++i) {
        const char ch = utf8.at(i);
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r' && ch != ';')
            return false;
    }
    return true;
}

} // namespace

SqliteEngine::Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

FieldKind SqliteEngine::kindOfDeclaredType(const char* t)
{
    // A missing or empty declared type, as for an expression column, gives Variant.
    if (!t || !*t)
        return FieldKind::Variant;
    // Yes/no and dates first: "DATETIME" holds "INT" and "BOOLEAN" would otherwise count as text.
    if (containsNoCase(t, "BOOL") || containsNoCase(t, "BIT") || containsNoCase(t, "YESNO"))
        return FieldKind::Boolean;
    // These checks come before SQLite's affinity checks, so "TIMESTAMP" reads as a date;
    // "VARCHAR(20)" falls through to Text and "NUMERIC" to Real.
    if (containsNoCase(t, "DATE") || containsNoCase(t, "TIME"))
        return FieldKind::DateTime;
    // SQLite's own affinity rules from here on.
    if (containsNoCase(t, "INT"))
        return FieldKind::Integer;
    if (containsNoCase(t, "CHAR") || containsNoCase(t, "CLOB") || containsNoCase(t, "TEXT"))
        return FieldKind::Text;
    if (containsNoCase(t, "BLOB"))
        return FieldKind::Variant;
    // Every unmatched name, including unknown ones, reads as Real.
    return FieldKind::Real; // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL, MONEY, CURRENCY
}

Error SqliteEngine::error(int code, const QString& message, const QString& statement, const QString& filePath)
{
    // The low byte is the primary result code, so an extended code such as SQLITE_IOERR_READ maps
    // like SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOTFOUND:
    case SQLITE_PERM:
        // File problems carry the file path in the message when one is given.
        return Error(ErrorKind::DiskOrNetwork,
                     filePath.isEmpty() ? message : QStringLiteral("%1: %2").arg(filePath, message),
                     statement);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Error(ErrorKind::Corrupt,
                     filePath.isEmpty() ? message : QStringLiteral("%1: %2").arg(filePath, message),
                     statement);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(ErrorKind::Locked, message, statement);
    default:
        break;
    }
    // Other codes are matched by SQLite's message text: "no such table: T" becomes a missing-table
    // error naming T.
    QString name = nameAfter(message, QStringLiteral("no such table:"));
    if (!name.isEmpty())
        return Error(ErrorKind::MissingObject, QStringLiteral("Table '%1' not found.").arg(name), statement);
    name = nameAfter(message, QStringLiteral("no such column:"));
    if (name.isEmpty())
        name = nameAfter(message, QStringLiteral("has no column named"));
    if (!name.isEmpty())
        return Error(ErrorKind::MissingObject, QStringLiteral("Field '%1' not found.").arg(name), statement);
    return Error(ErrorKind::General, message, statement);
}

void SqliteEngine::checkNotMoved(const Connection& c, const QString& sql)
{
    sqlite3* db = c.sqliteHandle();
    // Inside a transaction the statement that began it was checked already.
    if (!sqlite3_get_autocommit(db))
        return;
    // An open file keeps being readable after its folder is removed or the file replaced:
    // without this check the program would go on showing and writing a file nobody sees.
    int moved = 0;
    // SQLITE_FCNTL_HAS_MOVED reports whether the open file was renamed or deleted since it was
    // opened; a failing file-control call is not taken as moved.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        throw Error(ErrorKind::DiskOrNetwork,
                    QStringLiteral("%1: the file is no longer where it was opened.")
                        .arg(QDir::toNativeSeparators(c.info().filePath)),
                    sql);
}

int SqliteEngine::prepare(const Connection& c, const QByteArray& utf8, int offset, Statement& out, int* tail,
                          const QVariantList& params, int firstParam, const QString& sql)
{
    sqlite3* db = c.sqliteHandle();
    checkNotMoved(c, sql);
    const char* start = utf8.constData() + offset;
    const char* rest = nullptr;
    // sqlite3_prepare_v2 compiles only the first statement from offset, and rest points just past
    // it.
    const int rc = sqlite3_prepare_v2(db, start, static_cast<int>(utf8.size() - offset), out.out(), &rest);
    if (rc != SQLITE_OK)
        c.raiseEngineError(sql, rc);
    *tail = rest ? static_cast<int>(rest - utf8.constData()) : static_cast<int>(utf8.size());
    if (!out.get())
        return 0; // only blanks or comments
    const int count = sqlite3_bind_parameter_count(out.get());
    // Parameters are taken in order: a statement with 2 marks starting at firstParam 3 takes
    // params 3 and 4 and binds them as 1 and 2.
    if (firstParam + count > params.size())
        throw Error(
            ErrorKind::General,
            QStringLiteral("The statement needs more parameters than the %1 given.").arg(params.size()), sql);
    for (int i = 0; i < count; ++i)
        bindValue(out.get(), i + 1, params.at(firstParam + i));
    return count;
}

bool SqliteEngine::step(const Connection& c, sqlite3_stmt* stmt, const QString& sql)
{
    // Any code other than SQLITE_ROW or SQLITE_DONE goes to the connection's raiseEngineError.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    c.raiseEngineError(sql, rc);
}

int SqliteEngine::execute(Connection& c, const QString& sql, const QVariantList& params)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3* db = c.sqliteHandle();
    {
        Statement kept;
        // A statement of exactly this text, kept from an earlier single-statement run, is reused
        // without preparing.
        if (takeKept(c, utf8, params, sql, kept)) {
            while (step(c, kept.get(), sql)) {
            }
            // sqlite3_changes counts the rows changed by the most recent INSERT, UPDATE or DELETE
            // on the connection.
            const int changed = sqlite3_changes(db);
            // The statement goes back to the cache only after it ran through; when step throws,
            // kept finalizes it on leaving this block.
            c.sqliteStatements().give(utf8, kept.release());
            return changed;
        }
    }
    int offset = 0;
    int used = 0;
    int changed = 0;
    Statement toKeep; // the statement when it is the whole text
    // A script runs statement by statement, each taking the next unused parameters; used counts
    // those taken so far.
    while (offset < utf8.size()) {
        Statement stmt;
        int tail = 0;
        used += prepare(c, utf8, offset, stmt, &tail, params, used, sql);
        // whole holds only for the first statement, and only when nothing but blanks and
        // semicolons follows it.
        const bool whole = offset == 0 && onlyBlanksFrom(utf8, tail);
        offset = tail;
        if (!stmt.get())
            continue;
        // For a single statement the count is checked before it runs, so a mismatch changes
        // nothing; in a script, earlier statements may already have written when the check after
        // the loop fails.
        if (whole && used != params.size()) // found before it writes anything
            throw SqlText::parameterMismatch(params.size(), used, sql);
        while (step(c, stmt.get(), sql)) {
        }
        // The result is the change count of the last statement that ran.
        changed = sqlite3_changes(db);
        // Only a whole-text statement is kept, handed to the cache under the same text once the
        // loop is done.
        if (whole)
            *toKeep.out() = stmt.release();
    }
    if (used != params.size())
        throw SqlText::parameterMismatch(params.size(), used, sql);
    if (toKeep.get())
        c.sqliteStatements().give(utf8, toKeep.release());
    return changed;
}

bool SqliteEngine::takeKept(Connection& c, const QByteArray& utf8, const QVariantList& params,
                            const QString& sql, Statement& out)
{
    // The cache is asked by the exact UTF-8 text; null means nothing is kept for it.
    sqlite3_stmt* kept = c.sqliteStatements().take(utf8);
    if (!kept)
        return false;
    *out.out() = kept; // finalized, not given back, when anything below fails
    checkNotMoved(c, sql);
    const int count = sqlite3_bind_parameter_count(kept);
    // Too few values raise the same message as prepare, too many the mismatch error; either way
    // out finalizes the statement instead of returning it to the cache.
    if (count > params.size())
        throw Error(
            ErrorKind::General,
            QStringLiteral("The statement needs more parameters than the %1 given.").arg(params.size()), sql);
    if (count != params.size())
        throw SqlText::parameterMismatch(params.size(), count, sql);
    for (int i = 0; i < count; ++i)
        bindValue(kept, i + 1, params.at(i));
    return true;
}

void SqliteEngine::prepareSingle(const Connection& c, const QByteArray& utf8, Statement& out,
                                 const QVariantList& params, const QString& sql)
{
    int tail = 0;
    // Only the first statement of the text is prepared and run, so every parameter must belong to
    // it.
    const int used = prepare(c, utf8, 0, out, &tail, params, 0, sql);
    if (used != params.size())
        throw SqlText::parameterMismatch(params.size(), used, sql);
}

QVariant SqliteEngine::scalar(Connection& c, const QString& sql, const QVariantList& params)
{
    const QByteArray utf8 = sql.toUtf8();
    Statement stmt;
    // Either path leaves stmt owning the statement.
    if (!takeKept(c, utf8, params, sql, stmt))
        prepareSingle(c, utf8, stmt, params, sql);
    // A text of only blanks or comments yields a null QVariant.
    if (!stmt.get())
        return QVariant();
    QVariant v;
    if (step(c, stmt.get(), sql)) {
        // The value comes from column 0 of the first row, typed by that column's declared type; no
        // row leaves v null.
        v = columnValue(stmt.get(), 0, kindOfDeclaredType(sqlite3_column_decltype(stmt.get(), 0)));
        // Finish the statement so that a write (INSERT ... RETURNING) completes.
        while (step(c, stmt.get(), sql)) {
        }
    }
    // After a successful run, a kept or newly prepared statement is handed back to the cache under
    // its text.
    c.sqliteStatements().give(utf8, stmt.release());
    return v;
}

QVariant SqliteEngine::columnValue(sqlite3_stmt* stmt, int column, FieldKind kind)
{
    // NULL becomes an invalid QVariant and a BLOB a byte array, whatever the declared kind.
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return QVariant();
    if (type == SQLITE_BLOB) {
        const void* p = sqlite3_column_blob(stmt, column);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, column));
    }
    if (type == SQLITE_TEXT) {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int n = sqlite3_column_bytes(stmt, column);
        // A text in a typed column is parsed by the column's kind; when parsing fails the text is
        // returned as a string.
        if (kind == FieldKind::DateTime) {
            double d = 0;
            if (days::parseStorageText(p, n, &d))
                return FieldValue::fromDayNumber(d);
        } else if (kind == FieldKind::Boolean) {
            bool b = false;
            if (FieldValue::parseBoolean(QByteArrayView(p, n), &b))
                return b;
        } else if (kind == FieldKind::Integer || kind == FieldKind::Real) {
            double d = 0;
            // Example: "12.0" in an INTEGER column gives qint64 12, while "12.5" gives the double
            // 12.5.
            if (FieldValue::parseNumber(QByteArrayView(p, n), &d))
                return kind == FieldKind::Integer && d == std::floor(d) ? QVariant(static_cast<qint64>(d))
                                                                        : QVariant(d);
        }
        return QString::fromUtf8(p, n);
    }
    // Stored integers and reals are converted by kind: dates as day numbers, yes/no as nonzero.
    switch (kind) {
    case FieldKind::DateTime:
        return FieldValue::fromDayNumber(sqlite3_column_double(stmt, column));
    case FieldKind::Boolean:
        return sqlite3_column_double(stmt, column) != 0;
    case FieldKind::Real:
        return sqlite3_column_double(stmt, column);
    default:
        // Other kinds keep SQLite's storage class: an integer as qint64, a real as double.
        if (type == SQLITE_INTEGER)
            return static_cast<qint64>(sqlite3_column_int64(stmt, column));
        return sqlite3_column_double(stmt, column);
    }
}

} // namespace jov
