/*
 * Runs statements through libpq on the connection's handle. parameters turns a "?" statement and
 * its QVariant values into libpq's arrays, and run sends the result either directly or as a named
 * prepared statement kept in the connection's statement cache. execute and scalar both go through
 * run, and value parses each text field by the kind that kindOfType derives from its type oid.
 * Every failure passes through error, which maps the SQLSTATE to an ErrorKind and redacts both
 * message and statement.
 */
#include "db/PgEngine.h"

#include "base/DayNumber.h"
#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/PgStatementCache.h"
#include "db/SqlText.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <cstdlib>

namespace jov {

namespace {

enum TypeOid : unsigned {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    MoneyOid = 790,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

// Values are sent as text that the server parses by the parameter's position. A QTime goes through
// the day-number path, so it is sent as the storage text of that fraction of a day.
QByteArray parameterText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldValue::numberText(v.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Milliseconds are written only when they are nonzero.
        return dt
            .toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .toLatin1();
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QTime:
        return FieldValue::storageText(v);
    default:
        return v.toString().toUtf8();
    }
}

// The quoted name in 'relation "X" does not exist' or the word after "column " otherwise.
QString objectName(const QString& message, const QString& after)
{
    const qsizetype open = message.indexOf(QLatin1Char('"'));
    if (open >= 0) {
        const qsizetype close = message.indexOf(QLatin1Char('"'), open + 1);
        if (close > open)
            return message.mid(open + 1, close - open - 1);
    }
    const qsizetype at = message.indexOf(after);
    if (at < 0)
        return QString();
    QString rest = message.mid(at + after.size());
    return rest.section(QLatin1Char(' '), 0, 0);
}

} // namespace

PgEngine::Result::~Result()
{
    if (m_r)
        PQclear(m_r);
}

PgEngine::Result& PgEngine::Result::operator=(Result&& other) noexcept
{
    // The self-move guard keeps a result from clearing the pg_result it is about to keep.
    if (this != &other) {
        if (m_r)
            PQclear(m_r);
        m_r = other.m_r;
        other.m_r = nullptr;
    }
    return *this;
}

// Any oid not listed is read as Text. bytea maps to Variant so that value can decode its hex form.
FieldKind PgEngine::kindOfType(unsigned oid)
{
    switch (oid) {
    case BoolOid:
        return FieldKind::Boolean;
    case Int8Oid:
    case Int2Oid:
    case Int4Oid:
    case OidOid:
        return FieldKind::Integer;
    case Float4Oid:
    case Float8Oid:
    case MoneyOid:
    case NumericOid:
        return FieldKind::Real;
    case DateOid:
    case TimestampOid:
    case TimestamptzOid:
        return FieldKind::DateTime;
    case ByteaOid:
        return FieldKind::Variant;
    default:
        return FieldKind::Text;
    }
}

PgEngine::Parameters PgEngine::parameters(const Connection& c, const QString& sql, const QVariantList& params)
{
    Parameters p;
    p.text = SqlText::toNumberedParameters(sql, &p.count);
    if (p.count != params.size())
        throw SqlText::parameterMismatch(params.size(), p.count, c.redact(sql));
    // Reserving storage up front means push_back never reallocates while values holds pointers
    // into its elements.
    p.storage.reserve(p.count);
    p.values.reserve(p.count);
    for (int i = 0; i < p.count; ++i) {
        const QVariant& v = params.at(i);
        // Nulls, and date values that storageText cannot convert (an invalid QDateTime, for
        // example), are sent as SQL NULL with a null pointer and type 0.
        if (FieldValue::isNull(v) || (FieldValue::isDateValue(v) && FieldValue::storageText(v).isEmpty())) {
            p.storage.emplace_back();
            p.values.push_back(nullptr);
            p.lengths.push_back(0);
            p.formats.push_back(0);
            p.types.push_back(0);
            continue;
        }
        // Only a QByteArray goes in binary format with the bytea type. Everything else is text
        // with type 0, which leaves the server to infer the type.
        const bool binary = v.typeId() == QMetaType::QByteArray;
        p.storage.push_back(binary ? v.toByteArray() : parameterText(v));
        if (!binary && p.storage.back().contains('\0')) // libpq would end the text there
            throw Error(ErrorKind::General,
                        QStringLiteral("A text holds a NUL character, which the server cannot store"),
                        c.redact(sql));
        p.values.push_back(p.storage.back().constData());
        p.lengths.push_back(static_cast<int>(p.storage.back().size()));
        p.formats.push_back(binary ? 1 : 0);
        p.types.push_back(binary ? static_cast<unsigned>(ByteaOid) : 0u);
    }
    return p;
}

PgEngine::Result PgEngine::run(const Connection& c, const QString& sql, const QVariantList& params, bool keep)
{
    pg_conn* conn = c.pgHandle();
    const Parameters p = parameters(c, sql, params);
    const auto* types = reinterpret_cast<const ::Oid*>(p.types.data());
    Result r;
    if (keep) {
        // The types are part of the key: a statement prepared for a binary value is another one.
        QByteArray key = p.text;
        // A NUL separates the statement from its type bytes, so the same text with a bytea
        // parameter gets its own cache entry.
        key.append('\0');
        key.append(reinterpret_cast<const char*>(p.types.data()),
                   static_cast<qsizetype>(p.types.size() * sizeof(unsigned)));
        PgStatementCache& cache = c.pgStatements();
        QByteArray name = cache.find(key);
        if (name.isEmpty()) {
            name = cache.newName();
            // A name missing from the cache means a new prepare on the server. A failure throws
            // before the key is added.
            const Result prepared(PQprepare(conn, name.constData(), p.text.constData(), p.count, types));
            if (!prepared.get() || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
                throw error(c, prepared.get(), sql);
            // When the cache drops an older entry, that statement is deallocated on the server
            // too, and the result of the DEALLOCATE is discarded.
            const QByteArray evicted = cache.add(key, name);
            if (!evicted.isEmpty())
                Result(PQexec(conn, ("DEALLOCATE " + evicted).constData()));
        }
        r = Result(PQexecPrepared(conn, name.constData(), p.count, p.values.data(), p.lengths.data(),
                                  p.formats.data(), 0));
    } else {
        r = Result(PQexecParams(conn, p.text.constData(), p.count, types, p.values.data(), p.lengths.data(),
                                p.formats.data(), 0));
    }
    // A null result from libpq is treated as a fatal error.
    const ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        throw error(c, r.get(), sql);
    return r;
}

int PgEngine::execute(Connection& c, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty()) {
        // A script of several statements runs as one request.
        Result r(PQexec(c.pgHandle(), sql.toUtf8().constData()));
        const ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            throw error(c, r.get(), sql);
        // PQexec returns the last result of a script, and PQcmdTuples gives an empty text for
        // commands that report no row count, which atoi turns into 0.
        return std::atoi(PQcmdTuples(r.get()));
    }
    const QStringList statements = SqlText::split(sql);
    if (statements.size() <= 1) {
        // Row writes are kept prepared: a pass writes the same statement for every row.
        const QString head = sql.trimmed().left(6);
        const bool write = head.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0 ||
                           head.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0 ||
                           head.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0;
        const Result r =
            run(c, sql, params, write && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive));
        return std::atoi(PQcmdTuples(r.get()));
    }
    int used = 0;
    int changed = 0;
    for (const QString& statement : statements) {
        // Values are handed out in order. For two statements with 2 and 1 marks and three values,
        // the first gets values 0 and 1 and the second gets value 2.
        const int n = SqlText::parameterCount(statement);
        if (used + n > params.size())
            throw Error(
                ErrorKind::General,
                QStringLiteral("The statement needs more parameters than the %1 given.").arg(params.size()),
                c.redact(sql));
        const Result r = run(c, statement, params.mid(used, n));
        used += n;
        // Only the last statement's row count is returned.
        changed = std::atoi(PQcmdTuples(r.get()));
    }
    // Values left over after the last statement are an error, just like too few.
    if (used != params.size())
        throw SqlText::parameterMismatch(params.size(), used, c.redact(sql));
    return changed;
}

QVariant PgEngine::scalar(Connection& c, const QString& sql, const QVariantList& params)
{
    const Result r = run(c, sql, params);
    // No rows or no columns gives a null QVariant, not an error.
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) == 0 || PQnfields(r.get()) == 0)
        return QVariant();
    return value(r.get(), 0, 0);
}

QVariant PgEngine::value(const pg_result* r, int row, int column)
{
    if (PQgetisnull(r, row, column))
        return QVariant();
    const char* p = PQgetvalue(r, row, column);
    const int n = PQgetlength(r, row, column);
    const unsigned type = PQftype(r, column);
    switch (kindOfType(type)) {
    case FieldKind::Boolean:
        // Booleans come as 't' or 'f' in text.
        return n > 0 && (p[0] == 't' || p[0] == '1');
    case FieldKind::Integer:
        return static_cast<qint64>(std::strtoll(p, nullptr, 10));
    case FieldKind::Real: {
        double d = 0;
        if (FieldValue::parseNumber(QByteArrayView(p, n), &d))
            return d;
        return QString::fromUtf8(p, n); // money with its currency sign
    }
    case FieldKind::DateTime: {
        double d = 0;
        if (days::parseStorageText(p, n, &d))
            return FieldValue::fromDayNumber(d);
        return QString::fromUtf8(p, n);
    }
    case FieldKind::Variant:
        // bytea text output in hex form ("\x..." followed by hex digits) is decoded into raw
        // bytes. Any other form is returned as text.
        if (type == ByteaOid && n >= 2 && p[0] == '\\' && p[1] == 'x')
            return QByteArray::fromHex(QByteArray(p + 2, n - 2));
        return QString::fromUtf8(p, n);
    case FieldKind::Text:
        break;
    }
    return QString::fromUtf8(p, n);
}

Error PgEngine::error(const Connection& c, const pg_result* result, const QString& statement)
{
    const pg_conn* conn = c.pgHandle();
    const QString stmt = c.redact(statement);
    // When the result is null there is no SQLSTATE, so only the connection checks below can apply.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // When the result has no primary message, the connection's own error message is used instead.
    QString message = c.redact(QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed());
    if (message.isEmpty())
        message = QStringLiteral("The server did not answer.");

    // A missing handle, a bad connection status, or a SQLSTATE in class 08 (connection exception)
    // or 57P (operator intervention) means the connection is gone.
    if (!conn || PQstatus(conn) == CONNECTION_BAD || code.startsWith(QLatin1String("08")) ||
        code.startsWith(QLatin1String("57P")))
        return Error(ErrorKind::ConnectionLost, message, stmt);
    // 42P01 (undefined table) and 42703 (undefined column) below both report the object name taken
    // from the message.
    if (code == QLatin1String("42P01"))
        return Error(
            ErrorKind::MissingObject,
            QStringLiteral("Table '%1' not found.").arg(objectName(message, QStringLiteral("relation "))),
            stmt);
    if (code == QLatin1String("42703"))
        return Error(
            ErrorKind::MissingObject,
            QStringLiteral("Field '%1' not found.").arg(objectName(message, QStringLiteral("column "))),
            stmt);
    // 55P03 (lock not available) and 40P01 (deadlock detected) are both reported as Locked.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return Error(ErrorKind::Locked, message, stmt);
    if (code.startsWith(QLatin1String("XX00")))
        return Error(ErrorKind::Corrupt, message, stmt);
    // Class 53 (insufficient resources) and class 58 (system error) map to DiskOrNetwork. Any
    // other code is General.
    if (code.startsWith(QLatin1String("53")) || code.startsWith(QLatin1String("58")))
        return Error(ErrorKind::DiskOrNetwork, message, stmt);
    return Error(ErrorKind::General, message, stmt);
}

} // namespace jov
