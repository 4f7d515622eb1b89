#pragma once

#include "base/Error.h"
#include "db/FieldInfo.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace jov {

class Connection;
class RowStore;

// The PostgreSQL side of the access layer: parameters, results and error mapping on the libpq
// connection of a QtSql connection. Results come as text and are parsed per field kind.
class PgEngine
{
public:
    static FieldKind kindOfType(unsigned typeOid);

    // A result that clears itself.
    class Result
    {
    public:
        explicit Result(pg_result* r = nullptr) : m_r(r) {}
        ~Result();
        Result(Result&& other) noexcept : m_r(other.m_r) { other.m_r = nullptr; }
        Result& operator=(Result&& other) noexcept;
        Result(const Result&) = delete;
        Result& operator=(const Result&) = delete;
        pg_result* get() const { return m_r; }

    private:
        pg_result* m_r = nullptr;
    };

    // A statement with its "?" marks numbered $1.., and its values as libpq wants them (texts
    // of unknown type: the server infers the type from the place of the parameter, so 1 suits
    // a yes/no column as well as a number).
    struct Parameters
    {
        QByteArray text;
        int count = 0;
        std::vector<QByteArray> storage;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        std::vector<unsigned> types;
    };
    // Throws when the number of values differs from the statement's marks.
    static Parameters parameters(const Connection& c, const QString& sql, const QVariantList& params);

    // Runs one statement ("?" marks) and returns its result; throws on failure. keep: prepare it
    // once on the connection and run the prepared statement from then on.
    static Result run(const Connection& c, const QString& sql, const QVariantList& params, bool keep = false);
    // Runs a statement and reads all its rows into a new store; fields receives the columns
    // (name, kind, origin table and column, whether the database assigns the value).
    static std::unique_ptr<RowStore> load(Connection& c, const QString& sql, const QVariantList& params,
                                          std::vector<FieldInfo>* fields);
    static int execute(Connection& c, const QString& sql, const QVariantList& params);
    static QVariant scalar(Connection& c, const QString& sql, const QVariantList& params);
    // A value of the result as the dataset hands it out.
    static QVariant value(const pg_result* r, int row, int column);

    // The error for a failed call; result may be null (connection-level failure). The
    // connection's password is removed from every text.
    static Error error(const Connection& c, const pg_result* result, const QString& statement);
};

} // namespace jov
