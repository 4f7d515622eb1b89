#pragma once

#include "data/ForceOffFile.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace jov {

class Dataset;
class QuoteRulesContext;

// What an upgrade or rebuild of a quote file needs from its caller.
struct QuoteMaintenanceContext
{
    QString programFolder;  // holds "JovInit.mdb"
    QString appTitle;       // named in the failure messages
    QString supportAddress; // named in the failure messages
    QString location;       // the current location code (account lookup)
    QuoteRulesContext* rules = nullptr;
    std::function<void(bool)> setBulkMode; // may be empty
    Dataset* accounts = nullptr;           // for files older than the account-lookup threshold; may be null
    int pauseMs = ForceOffScope::kPauseMs;
    ForceOffFile::Waiting waiting;
};

struct MaintenanceResult
{
    bool ok = false;
    QString message; // what the user was told on failure
    QString caption;
    int rows = 0; // quotes in the new file
};

// Rebuilds a quote file from the template "JovInit.mdb": every table's rows are copied column
// by column into a fresh copy of the template, every quote goes through the posting rules,
// and the new file replaces the quote file only when it holds as many quotes as the old one.
// The work files lie beside the quote file: "JovOLD.mdb" (the file as it was), the dated
// safety copy "JovSAVE_yyyy-mm-dd@hhnn.mdb" (never deleted) and "JovNEW.mdb" (being filled).
// The quote file itself is only ever replaced by renaming the finished, flushed new file over
// it, so a crash at any moment leaves the old file or the complete new one.
// The quote file must not be open on any connection of this process.
class QuoteFileUpgrade
{
public:
    static const QString kOldFile; // "JovOLD.mdb"
    static const QString kNewFile; // "JovNEW.mdb"
    static QString safetyCopyName(const QDateTime& now);

    static MaintenanceResult run(const QString& quoteFile, const QuoteMaintenanceContext& context);

    // Work files of an earlier run that died: removed before new ones are made.
    static void removeStaleWorkFiles(const QString& folder);
    // The system row's Version of an open quote file; 0 when unreadable.
    static int fileVersion(class Connection& c);
};

} // namespace jov
