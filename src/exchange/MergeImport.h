#pragma once

#include "exchange/MergeLog.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace jov {

class Connection;
class QuoteRulesContext;
struct QuotePrimaryDate;

// The second stage of a merge: the quotes the other file marks (and the user left ticked) are
// added to the current quotes, or replace the current quote of the same JobID.
//
// On a quote file a dated safety copy is made first, under the write lock the import then
// keeps: when the copy cannot be made, nothing is imported. The whole import is one
// transaction, and each quote (the delete and the add of a replacement together) one step
// inside it: a quote that fails is rolled back alone and neither counted nor logged, and a
// process killed half-way leaves the current quotes as they were. Every written quote goes
// through the posting rules; the shared change counter moves once at the end.
class MergeImport
{
public:
    struct Options
    {
        QString otherPath;
        QString warehouse;  // a server location's code (its quotes only); empty for a file
        QString dataFolder; // where the log (and on a file the safety copy) are written
        QDateTime reviewed; // names the safety copy
        QDateTime now;      // names the log and dates its first line
        const QuotePrimaryDate* order = nullptr; // the import's order; null: quote received
        bool addsOnly = false;                   // leave the replacements out
        QuoteRulesContext* rules = nullptr;      // null: no posting rules
        QString logPath;                         // empty: "Import…LOG" in the data folder
    };

    struct Result
    {
        bool ok = false;
        QString message; // why nothing was imported
        QString caption;
        int adds = 0;
        int changes = 0;
        int failed = 0; // ticked quotes that could not be written (left as they were)
        QString backupPath;
        QString logPath; // empty when nothing was written or the log could not be written
        bool logFailed = false;
        std::vector<MergeLog::Entry> written;
    };

    static Result run(Connection& current, const Options& options);
    // The message after an import, as the window shows it (with its caption).
    static QString completionText(const Result& result, QString* caption);
};

} // namespace jov
