#pragma once

// What the benchmarks share: memory and processor-time readings, the grid's statement, and
// a fresh quote file to fill.

#include "data/Schema.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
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

// A writable copy of the quote-file template at path, opened with the raw sqlite3 API for
// fast filling; null (after a message) when it cannot be made. The caller closes it.
inline sqlite3* openTemplateCopy(const QString& templatePath, const QString& path)
{
    QFile::remove(path);
    if (!QFile::copy(templatePath, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(templatePath));
        return nullptr;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace jov::bench
