#pragma once

#include "base/Error.h"
#include "db/FieldInfo.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace jov {

class Connection;
class RowStore;

// The SQLite side of the access layer: binding, stepping and error mapping on the sqlite3
// handle of a QtSql connection.
class SqliteEngine
{
public:
    // The field kind a declared column type stands for; expressions (no declared type) are
    // Variant.
    static FieldKind kindOfDeclaredType(const char* declaredType);

    // A prepared statement that finalizes itself.
    class Statement
    {
    public:
        Statement() = default;
        ~Statement();
        Statement(Statement&& other) noexcept : m_stmt(other.m_stmt) { other.m_stmt = nullptr; }
        Statement& operator=(Statement&&) = delete;
        Statement(const Statement&) = delete;
        sqlite3_stmt* get() const { return m_stmt; }
        sqlite3_stmt** out() { return &m_stmt; }
        sqlite3_stmt* release()
        {
            sqlite3_stmt* s = m_stmt;
            m_stmt = nullptr;
            return s;
        }

    private:
        sqlite3_stmt* m_stmt = nullptr;
    };

    // Prepares the first statement of sql (tail receives the offset of the rest in bytes of
    // the UTF-8 text) and binds params starting at firstParam; returns how many it took.
    static int prepare(const Connection& c, const QByteArray& utf8, int offset, Statement& out, int* tail,
                       const QVariantList& params, int firstParam, const QString& sql);
    // Prepares the first statement of sql with every value of params; throws when they differ
    // in number from its marks.
    static void prepareSingle(const Connection& c, const QByteArray& utf8, Statement& out,
                              const QVariantList& params, const QString& sql);
    // Steps once; returns true for a row, false when done; throws on errors.
    static bool step(const Connection& c, sqlite3_stmt* stmt, const QString& sql);

    // Runs a statement and reads all its rows into a new store; fields receives the columns
    // (name, kind, origin table and column, whether the database assigns the value).
    static std::unique_ptr<RowStore> load(Connection& c, const QString& sql, const QVariantList& params,
                                          std::vector<FieldInfo>* fields);
    // Both keep a single statement prepared on the connection for the next run of the same text.
    static int execute(Connection& c, const QString& sql, const QVariantList& params);
    static QVariant scalar(Connection& c, const QString& sql, const QVariantList& params);
    // Throws when the file is no longer where it was opened; checked when a statement starts
    // outside a transaction (BEGIN included), so once per transaction.
    static void checkNotMoved(const Connection& c, const QString& sql);
    static QVariant columnValue(sqlite3_stmt* stmt, int column, FieldKind kind);

    // The error for a failed call: code is its result code (extended codes are understood).
    static Error error(int code, const QString& message, const QString& statement, const QString& filePath);

private:
    // The kept statement of this text bound to params, in out; false when none is kept.
    static bool takeKept(Connection& c, const QByteArray& utf8, const QVariantList& params,
                         const QString& sql, Statement& out);
};

} // namespace jov
