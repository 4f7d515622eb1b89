#pragma once

#include "data/ViewFilter.h"
#include "db/Dialect.h"

#include <QString>
#include <QVariantList>

namespace jov {

// Statement text with its bound values, in the order of the "?" marks.
struct SqlStatement
{
    QString sql;
    QVariantList params;

    // The text with its values listed after it, for the log and the developer's clipboard;
    // never executed.
    QString describe() const;
};

// Builds the quote statement of the grid (and the condition the reports reuse) from the view
// filter. Every value enters as a bound parameter; identifiers are quoted.
class QuoteQuery
{
public:
    // The WHERE condition, without the word WHERE.
    static SqlStatement condition(const ViewFilter& filter, const Dialect& dialect);
    // On the server, where every location shares one database: " AND "Warehouse"=?" with the
    // location code; empty for a quote file.
    static SqlStatement locationFilter(const Dialect& dialect, const QString& location);
    // The ORDER BY list, without the words ORDER BY.
    static QString orderBy(const ViewFilter& filter, const Dialect& dialect);
    // SELECT <quote column list> FROM JobHeader WHERE <condition><location filter> ORDER BY ...
    static SqlStatement gridStatement(const ViewFilter& filter, const Dialect& dialect,
                                      const QString& location);
};

} // namespace jov
