#pragma once

// What the benchmarks share: memory and processor-time readings, and the grid's statement.

#include "data/Schema.h"

#include <QString>

#include <sys/resource.h>

#include <ctime>

namespace jov::bench {

// Peak resident memory of this process, in kilobytes.
inline long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Processor time of this process: on a busy machine closer to the cost than the wall clock.
inline double cpuMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// The quote grid's statement over every quote, newest first.
inline QString gridStatement()
{
    return QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
           QStringLiteral(" FROM \"JobHeader\" ORDER BY \"QuoteBranchRecdDate\" DESC, \"Project Name\", \"ID\"");
}

} // namespace jov::bench
