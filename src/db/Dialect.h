#pragma once

#include <QString>

namespace jov {

enum class Engine { Sqlite, Postgres };

// The engine-specific pieces of statement text. Everything outside the access layer writes
// engine-neutral SQL and asks the dialect for these fragments; identifiers are always quoted
// with double quotes, which both engines accept.
class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}

    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::Postgres; }

    // D(X): the date part of column X as a whole day number counted from 30 December 1899.
    QString dateDays(const QString& column) const;
    // N(X): X is null.
    QString isNull(const QString& column) const;
    // B(X): yes/no column X is true (a null counts as false).
    QString isTrue(const QString& column) const;
    // The quote file's system table: "JobSystem" on the server, "System" in a file.
    QString systemTable() const;
    // A quoted identifier: "Project Name".
    static QString quote(const QString& identifier);
    // An ORDER BY key that sorts text column X without regard to letter case.
    QString caseless(const QString& column) const;
    // length(trim(X)) > 0
    QString hasText(const QString& column) const;

private:
    Engine m_engine;
};

} // namespace jov
