#pragma once

#include "base/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace jov {

// Lexical work on statement text that both engines need. The scanner knows quoted texts
// ('..', E'..' with backslash escapes), quoted identifiers ("..", [..], `..`), dollar-quoted
// texts ($tag$..$tag$) and comments (-- and nested /* */), so a "?" or a keyword inside any of
// them is left alone.
class SqlText
{
public:
    // The statement as UTF-8 with every "?" parameter mark renumbered as $1, $2, ... for libpq.
    // count receives the number of marks.
    static QByteArray toNumberedParameters(const QString& sql, int* count = nullptr);
    // The number of "?" parameter marks.
    static int parameterCount(const QString& sql);
    // The error for a statement given another number of values than it has marks; shownSql is
    // the statement as an error may show it.
    static Error parameterMismatch(qsizetype given, int marks, const QString& shownSql);
    // The statements of a script, split at the ";" between them (empty ones left out).
    static QStringList split(const QString& sql);
    // The first table after the outermost FROM, without its quotes; empty when there is none.
    static QString baseTable(const QString& select);
};

} // namespace jov
