#pragma once

#include "base/Error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace jov {

// "Error.Log" and its dated, filtered copy "mmddhhnn.LOG", written for the support desk. The
// folder is the program folder, or the user's data folder when the program folder is read only.
class ErrorLog
{
public:
    static const QString kFileName;  // "Error.Log"
    static const QString kSeparator; // the line that starts the part copied into the dated log

    struct Facts
    {
        QString folder; // where the logs go, with trailing separator
        QString versionText;
        QString dataFolder;
        QString programFolder;
        QDateTime now;
    };

    // The error's own lines: when, where, what, then the separator and the call stack.
    static QStringList errorLines(const Error& error, const QDateTime& now, const QStringList& callStack);
    // The four lines appended after the error: version and time, the data folder, whether it
    // exists, the program folder.
    static QStringList appendedLines(const Facts& facts);
    // The dated log's lines: the four lines, then the last separator line of the log and the
    // lines after it that are not noise, up to a "Registers:" line.
    static QStringList datedLines(const QStringList& logLines, const QStringList& appended);
    // "mmddhhnn.LOG".
    static QString datedFileName(const QDateTime& now);
    // The log as one short text for an e-mail body.
    static QString condensed(const QStringList& logLines);

    struct Written
    {
        QString errorLog; // empty when it could not be written
        QString datedLog;
        QStringList lines; // what "Error.Log" holds
    };
    // Replaces "Error.Log" with this error and writes the dated log beside it.
    static Written write(const Error& error, const Facts& facts);
    // Appends lines to "Error.Log" and writes the dated log from what it then holds (the
    // report of a fatal signal written by the previous run).
    static Written complete(const QString& errorLogPath, const Facts& facts);
};

} // namespace jov
