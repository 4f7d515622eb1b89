#pragma once

// What the report benchmarks share: every quote of the file in the grid's statement, and the
// plain load of it they are measured against.

#include "BenchSupport.h"
#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "data/ViewFilter.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDate>
#include <QElapsedTimer>

namespace jov::bench {

inline ViewFilter everything()
{
    ViewFilter view;
    view.fromDay = static_cast<int>(days::fromDate(QDate(1990, 1, 1)));
    view.toDay = static_cast<int>(days::fromDate(QDate(2100, 1, 1)));
    view.recentLast = false;
    return view;
}

struct GridLoad
{
    SqlStatement statement;
    qint64 ms = 0;
    int quotes = 0;
    long peakKbAfter = 0; // the process's peak memory once the load is done
};

// Opens the grid's statement over every quote, times it and lets the rows go again.
inline GridLoad timeGridLoad(Connection& c)
{
    GridLoad load;
    load.statement = QuoteQuery::gridStatement(everything(), c.dialect(), QString());
    {
        Dataset ds(&c);
        ds.setStatement(load.statement.sql, load.statement.params);
        QElapsedTimer timer;
        timer.start();
        ds.open();
        load.ms = timer.elapsed();
        load.quotes = ds.recordCount();
    }
    load.peakKbAfter = peakKb();
    return load;
}

} // namespace jov::bench
