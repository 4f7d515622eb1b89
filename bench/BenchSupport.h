#pragma once

// What the benchmarks share: memory and processor-time readings, the grid's statement, a
// fresh quote file to fill, and the options and child processes of those that measure over a
// quote file.

#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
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
           QStringLiteral(
               " FROM \"JobHeader\" ORDER BY \"QuoteBranchRecdDate\" DESC, \"Project Name\", \"ID\"");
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

// [FILE] [--quotes N] [--runs N] [--program-folder DIR]: the quote file to measure over (made
// when it does not exist), its size when made, how many fresh processes measure, and the
// program folder (by default the one beside the benchmarks).
struct FileBenchOptions
{
    int quotes = 100000;
    int runs = 1;
    QString file;
    QString programFolder;
};

inline FileBenchOptions readFileBenchOptions(const QStringList& args, const QString& benchFolder, int runs)
{
    FileBenchOptions o;
    o.runs = runs;
    o.programFolder = QDir(benchFolder).filePath(QStringLiteral("../program"));
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--quotes") && i + 1 < args.size())
            o.quotes = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            o.runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--program-folder") && i + 1 < args.size())
            o.programFolder = args[++i];
        else
            o.file = args[i];
    }
    return o;
}

// Makes the quote file with the demo generator ("jovdemo --bench-file") unless it exists;
// false after a message.
inline bool ensureDemoFile(const FileBenchOptions& o)
{
    if (QFileInfo::exists(o.file))
        return true;
    const QString demo = QDir(o.programFolder).filePath(QStringLiteral("jovdemo"));
    const int rc = QProcess::execute(demo, {QStringLiteral("--program-folder"), o.programFolder,
                                            QStringLiteral("--bench-file"), o.file,
                                            QStringLiteral("--quotes"), QString::number(o.quotes)});
    if (rc != 0 || !QFileInfo::exists(o.file)) {
        std::fprintf(stderr, "cannot make %s with %s\n", qPrintable(o.file), qPrintable(demo));
        return false;
    }
    return true;
}

// Runs program once per run with "--measure" and arguments, each a fresh process so that its
// peak memory is its own; their output goes to ours. The first failing exit code, or 0.
inline int measureInChildren(const QString& program, const QStringList& arguments, int runs)
{
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, QStringList{QStringLiteral("--measure")} + arguments);
        child.waitForFinished(-1);
        if (child.exitCode() != 0)
            return child.exitCode();
    }
    return 0;
}

} // namespace jov::bench
