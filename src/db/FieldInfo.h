#pragma once

#include <QString>

namespace jov {

// The kind of a dataset column. Variant holds whatever the engine returned (expressions).
enum class FieldKind { Integer, Real, Text, DateTime, Boolean, Variant };

// What a dataset knows about one column of its statement.
struct FieldInfo
{
    QString name; // as the statement names it (alias included)
    FieldKind kind = FieldKind::Variant;
    QString table;          // table the column comes from; empty for an expression
    QString column;         // its name in that table
    bool autoKey = false;   // the key the database assigns (SQLite rowid alias, identity)
    bool canModify = false; // a column of the statement's base table, not the database's key
};

} // namespace jov
