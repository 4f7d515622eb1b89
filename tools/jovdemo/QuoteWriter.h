#pragma once

#include "DemoDb.h"
#include "QuoteFactory.h"

#include <QStringList>
#include <QVariantList>

#include <memory>

class QSqlQuery;

struct sqlite3_stmt;

namespace jov::demo {

// Inserts demo quotes into JobHeader with one prepared statement. On SQLite it binds through
// the engine's own API on the QtSql connection's handle (a hundred thousand quotes take
// seconds that way); on PostgreSQL through QtSql.
class QuoteWriter
{
public:
    explicit QuoteWriter(DemoDb& db);
    ~QuoteWriter();
    QuoteWriter(const QuoteWriter&) = delete;
    QuoteWriter& operator=(const QuoteWriter&) = delete;

    void add(const DemoQuote& quote);
    int written() const { return m_written; }

    // The JobHeader columns the demo writes, in the order of values().
    static const QStringList& columns();
    // A quote's values for columns(): dates as "YYYY-MM-DD HH:MM:SS" text, yes/no as 0/1 on
    // SQLite and as booleans on PostgreSQL, nulls as invalid variants.
    static QVariantList values(const DemoQuote& quote, bool sqlite);

private:
    DemoDb& m_db;
    sqlite3_stmt* m_statement = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_sql;
    int m_written = 0;
};

} // namespace jov::demo
