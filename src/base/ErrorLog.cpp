/*
 * Writes the error logs: Error.Log with the full report, and a dated log holding the part from the
 * last separator line on, minus library frames. errorLines builds the report, appendedLines adds
 * the version and folders, datedLines cuts and filters it, and write stores both files. complete
 * instead rereads an existing Error.Log, makes mangled names readable, adds the same facts and
 * stores both files again. condensed shrinks a report for the support e-mail.
 */
#include "base/ErrorLog.h"

#include "base/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(__GNUG__)
#include <cxxabi.h>

#include <cstdlib>
#endif

namespace jov {

const QString ErrorLog::kFileName = QStringLiteral("Error.Log");
const QString ErrorLog::kSeparator = QString(80, QLatin1Char('-'));

namespace {

QString stamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool writeLines(const QString& path, const QStringList& lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written log.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString& line : lines) {
        file.write(line.toUtf8());
        file.write("\n");
    }
    return file.commit();
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The final newline would otherwise leave an empty last line, which each rewrite would add
    // again.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Frames of the libraries below the program say nothing to the support desk.
bool isNoise(const QString& line)
{
    static const char* const kNoise[] = {"(Controls.pas",   "(StdCtrls.pas", "(Classes.pas",   "(GETMEM.INC",
                                         "(Forms.pas",      "UNKNOWN",       "[kernel32.dll]", "[user32.dll]",
                                         "[SHLWAPI.dll]",   "[ntdll.dll]",   "[msjet40.dll]",  "[ole32.dll]",
                                         "Recursive call ("};
    for (const char* n : kNoise) {
        if (line.contains(QLatin1String(n)))
            return true;
    }
    return false;
}

// "program(_ZN3jov3ctl5crashEv+0x16)[0x...]" as the handler of a fatal signal writes it:
// the name made readable.
QString demangled(const QString& line)
{
#if defined(__GNUG__)
    // The mangled name is what lies between the first '(' and the next '+'; without both, or with
    // nothing between them, the line stays as it is.
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
    if (open < 0 || plus <= open + 1)
        return line;
    const QByteArray name = line.mid(open + 1, plus - open - 1).toLatin1();
    int status = 0;
    char* readable = abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status);
    // A failed demangle keeps the line; a successful one returns a malloc'd buffer, freed below.
    if (status != 0 || !readable)
        return line;
    const QString out = line.left(open + 1) + QString::fromLatin1(readable) + line.mid(plus);
    std::free(readable);
    return out;
#else
    return line;
#endif
}

} // namespace

QStringList ErrorLog::errorLines(const Error& error, const QDateTime& now, const QStringList& callStack)
{
    QStringList lines;
    lines << QStringLiteral("date/time          : ") + stamp(now);
    lines << QStringLiteral("computer name      : ") + platform::computerName();
    lines << QStringLiteral("operating system   : ") + platform::osName();
    lines << QStringLiteral("executable         : ") + QCoreApplication::applicationName();
    lines << QStringLiteral("exception class    : ") + Error::kindName(error.kind());
    lines << QStringLiteral("exception message  : ") + error.text();
    if (!error.statement().isEmpty())
        lines << QStringLiteral("statement          : ") + QString(error.statement()).simplified();
    // condensed stops at this line, so only the lines above it form the condensed header.
    lines << QStringLiteral("Main Thread ID = %1").arg(QCoreApplication::applicationPid());
    lines << kSeparator;
    // Repeated after the separator because the dated log starts at the last separator line.
    lines << QStringLiteral("exception message  : ") + error.text();
    lines << QStringLiteral("Call stack:");
    lines << callStack;
    return lines;
}

QStringList ErrorLog::appendedLines(const Facts& f)
{
    // The folder is tested on disk, so an empty or missing data folder reads "does NOT exist".
    return {QStringLiteral("JOV Version ") + f.versionText + QStringLiteral("  ") + stamp(f.now),
            QStringLiteral("  JOV database at: ") + f.dataFolder,
            QStringLiteral("  Directory: ") + f.dataFolder + QStringLiteral(" does ") +
                (!f.dataFolder.isEmpty() && QFileInfo(f.dataFolder).isDir() ? QString()
                                                                            : QStringLiteral("NOT ")) +
                QStringLiteral("exist"),
            QStringLiteral("  JOV program at: ") + f.programFolder};
}

QStringList ErrorLog::datedLines(const QStringList& logLines, const QStringList& appended)
{
    QStringList out = appended;
    qsizetype from = -1;
    // Searches from the end for the last line holding ten dashes; with none, only the appended
    // facts are returned.
    for (qsizetype i = logLines.size() - 1; i >= 0; --i) {
        if (logLines.at(i).contains(QLatin1String("----------"))) {
            from = i;
            break;
        }
    }
    if (from < 0)
        return out;
    out << logLines.at(from);
    for (qsizetype i = from + 1; i < logLines.size(); ++i) {
        const QString& line = logLines.at(i);
        if (line.contains(QLatin1String("Registers:")))
            break;
        // Copying stops at a "Registers:" line and skips lines that the noise list matches.
        if (!isNoise(line))
            out << line;
    }
    return out;
}

QString ErrorLog::datedFileName(const QDateTime& now)
{
    // For 3 March at 14:05 the name is "03031405.LOG"; two errors in the same minute share one
    // file, and the later one replaces it.
    return now.toString(QStringLiteral("MMddhhmm")) + QStringLiteral(".LOG");
}

QString ErrorLog::condensed(const QStringList& logLines)
{
    QString text;
    qsizetype i = 0;
    for (; i < logLines.size(); ++i) {
        QString line = logLines.at(i);
        if (line.contains(QLatin1String("Main Thread ID =")))
            break;
        line.replace(QLatin1String(", line "), QLatin1String(":"))
            .replace(QLatin1String(") ("), QLatin1String(" "))
            .remove(QLatin1String(".pas"))
            .replace(QLatin1String("  ("), QLatin1String(" ("));
        line = line.trimmed();
        if (line.isEmpty() || text.contains(line))
            continue;
        text += line + QLatin1Char('\n');
    }
    // The call stack is searched for only from where the header stopped, and is appended whole
    // after " *** ".
    const qsizetype stack = logLines.indexOf(QStringLiteral("Call stack:"), i);
    if (stack >= 0)
        text += QStringLiteral(" *** ") + logLines.mid(stack).join(QLatin1Char('\n'));
    return text;
}

ErrorLog::Written ErrorLog::write(const Error& error, const Facts& facts)
{
    Written w;
    const QString path = facts.folder + kFileName;
    // An old Error.Log is made writable and removed before the new one is written.
    if (QFile::exists(path)) {
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        QFile::remove(path);
    }
    w.lines = errorLines(error, facts.now, error.callStack());
    const QStringList appended = appendedLines(facts);
    w.lines << appended;
    if (writeLines(path, w.lines))
        w.errorLog = path;
    // The dated log goes in the same folder, built from the lines just written and the same
    // appended facts.
    const QString dated = facts.folder + datedFileName(facts.now);
    if (writeLines(dated, datedLines(w.lines, appended)))
        w.datedLog = dated;
    return w;
}

ErrorLog::Written ErrorLog::complete(const QString& errorLogPath, const Facts& facts)
{
    Written w;
    const QStringList appended = appendedLines(facts);
    // Every line of the existing log is demangled before the facts are added.
    for (const QString& line : readLines(errorLogPath))
        w.lines << demangled(line);
    w.lines << appended;
    if (writeLines(errorLogPath, w.lines))
        w.errorLog = errorLogPath;
    const QString dated =
        QFileInfo(errorLogPath).absolutePath() + QLatin1Char('/') + datedFileName(facts.now);
    if (writeLines(dated, datedLines(w.lines, appended)))
        w.datedLog = dated;
    return w;
}

} // namespace jov
