/*
 * Rebuilds a quote file by filling a fresh copy of the template from a copy of the old file, then
 * swapping it in. run counts the quotes and reads the version of the original, then makes
 * JovOLD.mdb, a dated safety copy and JovNEW.mdb beside it. fillNewFile, working on the attached
 * old copy, copies the shared columns of each listed table and posts every quote again in one
 * transaction. The result is only accepted when the counts of original, old copy and new file
 * agree, and it is counted once more after FileReplace puts it in place. Each failure returns
 * through one path that tells the user which files to send.
 */
#include "data/QuoteFileUpgrade.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/AccountLookup.h"
#include "data/FileReplace.h"
#include "data/MaintenanceStep.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesResync.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/PassPageCache.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jov {

const QString QuoteFileUpgrade::kOldFile = QStringLiteral("JovOLD.mdb");
const QString QuoteFileUpgrade::kNewFile = QStringLiteral("JovNEW.mdb");

namespace {

const QString kCaption = QStringLiteral("Update Error");

struct CopiedTable
{
    const char* table;
    const char* order; // "" or an ORDER BY clause
    const char* line;  // the progress line
};
// Tables copied in this order; JobHeader rows go in sorted by Project Name, and the other tables
// keep the order SQLite returns them in.
constexpr CopiedTable kTables[] = {
    {"JobHeader", " ORDER BY \"Project Name\"", "Gathering Quote data"},
    {"MonthShips", "", "Gathering File data"},
    {"EmailStatus", "", "Gathering Status data"},
    {"SalesPeople", "", "Gathering SalesPeople data"},
};

QStringList columnsOf(Connection& c, const QString& schemaName, const QString& table)
{
    Dataset ds(&c);
    // Generated columns are hidden from table_info: only columns that can be written remain.
    ds.setStatement(QStringLiteral("SELECT \"name\" FROM pragma_table_info(?, ?)"), {table, schemaName});
    ds.open();
    QStringList names;
    for (ds.first(); !ds.atEnd(); ds.next())
        names << ds.value(0).toString();
    return names;
}

// The columns of the new table that the old one has too (names compared without case).
QStringList commonColumns(const QStringList& newColumns, const QStringList& oldColumns)
{
    QStringList common;
    for (const QString& n : newColumns) {
        for (const QString& o : oldColumns) {
            if (n.compare(o, Qt::CaseInsensitive) == 0) {
                common << n;
                break;
            }
        }
    }
    return common;
}

// schemaName picks the attached database, so the same query also counts old.JobHeader through the
// new file's connection.
int countQuotes(Connection& c, const QString& schemaName = QStringLiteral("main"))
{
    return c
        .scalar(QStringLiteral("SELECT count(*) FROM ") + Dialect::quote(schemaName) +
                QStringLiteral(".\"JobHeader\""))
        .toInt();
}

// Names the quote file, and each of the two copies that exists on disk. An empty path never
// exists, so callers pass QString() to leave a copy unnamed.
QString failureText(const QString& opening, const QString& quoteFile, const QString& oldCopy,
                    const QString& safetyCopy, const QuoteMaintenanceContext& context)
{
    QString text =
        opening +
        QStringLiteral("\r\nPlease contact Tech Support immediately.\r\n\r\nPlease send the file \r\n") +
        quoteFile + QStringLiteral("\r\n");
    if (QFileInfo::exists(oldCopy))
        text += QStringLiteral(" and \r\n") + oldCopy + QStringLiteral("\r\n");
    if (QFileInfo::exists(safetyCopy))
        text += QStringLiteral(" and \r\n") + safetyCopy + QStringLiteral("\r\n");
    return text + QStringLiteral("\r\nTo: ") + context.supportAddress + QStringLiteral("  before starting ") +
           context.appTitle + QStringLiteral(" again.");
}

// Switches bulk mode on for its lifetime and off in its destructor, so every return of run, each
// failure included, switches it off. It holds a reference to the callback, so the std::function
// must outlive it; in run, context.setBulkMode does.
class BulkMode
{
public:
    explicit BulkMode(const std::function<void(bool)>& set) : m_set(set)
    {
        if (m_set)
            m_set(true);
    }
    ~BulkMode()
    {
        if (m_set)
            m_set(false);
    }
    BulkMode(const BulkMode&) = delete;
    BulkMode& operator=(const BulkMode&) = delete;

private:
    const std::function<void(bool)>& m_set;
};

// Copies the tables of the old file (attached as "old") into the new one and runs every quote
// through the rules, in one transaction. Returns the number of quotes in the new file.
int fillNewFile(Connection& fresh, int oldVersion, const QuoteMaintenanceContext& context)
{
    PassPageCache pages(fresh);
    // A single transaction covers all table copies and all rule posts. A throw anywhere skips the
    // commit, so the new file is never left partly filled and committed.
    Transaction transaction(fresh);
    for (const CopiedTable& t : kTables) {
        const QString table = QString::fromLatin1(t.table);
        progress().setLine(1, QString::fromLatin1(t.line));
        // An empty column list from old means the old file has no such table; it is skipped rather
        // than treated as an error.
        const QStringList oldColumns = columnsOf(fresh, QStringLiteral("old"), table);
        if (oldColumns.isEmpty())
            continue; // the old file never had this table
        const QStringList columns =
            commonColumns(columnsOf(fresh, QStringLiteral("main"), table), oldColumns);
        if (columns.isEmpty())
            continue;
        const QString list = schema::sqlColumnList(columns);
        fresh.execute(QStringLiteral("INSERT INTO main.") + Dialect::quote(table) + QStringLiteral(" (") +
                      list + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM old.") +
                      Dialect::quote(table) + QString::fromLatin1(t.order));
        MaintenanceStep::reach(t.table);
    }

    Dataset quotes(&fresh);
    quotes.setStatement(QuoteRulesResync::statement());
    quotes.open();
    // The edit/post of each row below passes it through the installed rules; with no context.rules
    // nothing is installed and the rows are only re-posted.
    if (context.rules)
        QuoteRules::install(quotes, *context.rules);
    // Account lookup runs only for files whose old version is below the threshold, and only when
    // an accounts dataset was supplied; other files keep their account fields as copied.
    const bool lookUp = oldVersion < schema::kAccountLookupThreshold && context.accounts;
    const int name = quotes.fieldIndex(QStringLiteral("Project Name"));
    int count = 0;
    for (quotes.first(); !quotes.atEnd(); quotes.next()) {
        progress().setLine(2, QStringLiteral("  ") + quotes.text(quotes.currentRow(), name));
        quotes.edit();
        if (lookUp)
            AccountLookup::apply(quotes, *context.accounts, context.location, false);
        quotes.post();
        // count is the number of rows visited. run requires it to equal the original's quote
        // count.
        ++count;
    }
    quotes.close();
    MaintenanceStep::reach("rules run on every quote");
    transaction.commit();
    return count;
}

} // namespace

QString QuoteFileUpgrade::safetyCopyName(const QDateTime& now)
{
    return QStringLiteral("JovSAVE_") + now.toString(QStringLiteral("yyyy-MM-dd@hhmm")) +
           QStringLiteral(".mdb");
}

// Any Error from the query, such as a missing system table or column, gives 0 instead of
// propagating.
int QuoteFileUpgrade::fileVersion(Connection& c)
{
    try {
        return c
            .scalar(QStringLiteral("SELECT \"Version\" FROM ") + Dialect::quote(c.dialect().systemTable()))
            .toInt();
    } catch (const Error&) {
        return 0;
    }
}

// Removes JovNEW.mdb together with its journal, then every file, hidden ones included, matching
// JovNEW.mdb.* or JovOLD.mdb.*. JovOLD.mdb itself and the dated safety copies are left.
void QuoteFileUpgrade::removeStaleWorkFiles(const QString& folder)
{
    const QDir dir(folder);
    FileReplace::removeWithJournal(dir.filePath(kNewFile));
    // Temporary files of a copy that died before its rename.
    for (const QString& name : dir.entryList(
             {kNewFile + QStringLiteral(".*"), kOldFile + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

MaintenanceResult QuoteFileUpgrade::run(const QString& quoteFile, const QuoteMaintenanceContext& context)
{
    MaintenanceResult result;
    const QFileInfo info(quoteFile);
    const QDir folder = info.absoluteDir();
    const QString oldCopy = folder.filePath(kOldFile);
    const QString newFile = folder.filePath(kNewFile);
    // The safety copy is named from the clock when run starts, not when it is made.
    const QString safetyCopy = folder.filePath(safetyCopyName(Clock::now()));
    const QString templateFile = QDir(context.programFolder).filePath(schema::kQuoteTemplate);

    progress().show(QStringLiteral("Updating File data"));
    // Every exit, successful or not, passes through here, so the progress window is closed before
    // the result is returned.
    auto finish = [&](MaintenanceResult r) {
        progress().setLine(1, QStringLiteral("Allowing database access"));
        progress().close();
        return r;
    };
    // Constructed before any file is touched and held until run returns, so every exit path leaves
    // its scope.
    ForceOffScope marker(folder.path(), context.pauseMs, context.waiting);
    MaintenanceStep::reach("marker created");
    BulkMode bulk(context.setBulkMode);
    progress().setLine(1, QStringLiteral("copying files"));
    SuppressErrorBoxes quiet;

    // Records the failure, closes progress, shows the text under the fixed caption and returns
    // through finish; any rows count already set stays in the result.
    auto fail = [&](const QString& text) {
        result.ok = false;
        result.message = text;
        result.caption = kCaption;
        progress().close();
        prompt().note(text, kCaption, Buttons::Ok, Icon::Error);
        return finish(result);
    };

    if (!QFileInfo::exists(templateFile))
        return fail(
            QStringLiteral(
                "There was a problem updating the Quote table.\r\nUnable to find installed file:\r\n") +
            templateFile);

    // Clears leftovers first, so a JovNEW.mdb from a run that died is never taken for this run's
    // file.
    removeStaleWorkFiles(folder.path());
    MaintenanceStep::reach("stale work files removed");

    int oldCount = 0;
    int oldVersion = 0;
    try {
        // Opening the file first also rolls back a transaction that a dead process left in
        // its journal, so the copies below are of a consistent file.
        Connection original(QStringLiteral("upgradeSource"));
        original.setInfo(ConnectionInfo::sqliteFile(quoteFile, true));
        original.open();
        // oldCount is the baseline that the old copy, the quotes posted and the new file must all
        // match.
        oldCount = countQuotes(original);
        oldVersion = fileVersion(original);
        original.close();
    } catch (const Error& e) {
        return fail(failureText(QStringLiteral("There was a problem updating the Quote table."), quoteFile,
                                QString(), QString(), context) +
                    QStringLiteral("\r\n\r\n") + e.text());
    }
    // A journal still beside the quote file after the open and close stops the upgrade before any
    // copy exists; only the quote file is named.
    if (QFileInfo::exists(FileReplace::journalOf(quoteFile)))
        return fail(failureText(QStringLiteral("There was a problem updating the Quote table."), quoteFile,
                                QString(), QString(), context));

    // Tells the failure text whether this run wrote JovOLD.mdb. A JovOLD.mdb left by an earlier
    // run is not removed above, and must not be named as this run's copy.
    bool oldCopyMade = false;
    try {
        if (!files::copyFile(quoteFile, oldCopy))
            throw Error(ErrorKind::DiskOrNetwork,
                        QStringLiteral("Could not copy ") + quoteFile + QStringLiteral(" to ") + oldCopy);
        oldCopyMade = true;
        MaintenanceStep::reach("old copy made");
        if (!files::copyFile(quoteFile, safetyCopy))
            throw Error(ErrorKind::DiskOrNetwork,
                        QStringLiteral("Could not copy ") + quoteFile + QStringLiteral(" to ") + safetyCopy);
        MaintenanceStep::reach("safety copy made");
        if (!files::copyFile(templateFile, newFile))
            throw Error(ErrorKind::DiskOrNetwork,
                        QStringLiteral("Could not copy ") + templateFile + QStringLiteral(" to ") + newFile);
        MaintenanceStep::reach("template copied");

        Connection fresh(QStringLiteral("upgradeTarget"));
        fresh.setInfo(ConnectionInfo::sqliteFile(newFile));
        fresh.open();
        // The new file reads from the old copy, so the quote file itself stays closed while the
        // new one is filled.
        fresh.execute(QStringLiteral("ATTACH DATABASE ? AS old"), {oldCopy});
        // A mismatch means the copy does not match the file that was counted, and the fill is
        // never started.
        if (countQuotes(fresh, QStringLiteral("old")) != oldCount)
            throw Error(ErrorKind::General, oldCopy + QStringLiteral(" differs from ") + quoteFile);
        result.rows = fillNewFile(fresh, oldVersion, context);
        fresh.execute(QStringLiteral("DETACH DATABASE old"));
        const int written = countQuotes(fresh);
        fresh.close();
        progress().setLine(1, QStringLiteral("Quote update complete"));
        // All three must match. For example, with 500 quotes in the original, 500 rows in the new
        // file but 499 posted, the upgrade still fails.
        if (written != oldCount || result.rows != oldCount)
            throw Error(
                ErrorKind::General,
                QStringLiteral("The new file holds %1 quotes, the old one %2.").arg(written).arg(oldCount));
    } catch (const Error& e) {
        // The quote file was never touched: nothing to copy back.
        progress().setLine(1, QStringLiteral("Problem with Database update"));
        // Only the unfinished new file goes; the old and safety copies stay so that support can be
        // sent them.
        FileReplace::removeWithJournal(newFile);
        qWarning().noquote() << e.text();
        return fail(failureText(QStringLiteral("There was a problem updating the Quote table."), quoteFile,
                                oldCopyMade ? oldCopy : QString(), safetyCopy, context));
    }

    progress().setLine(1, QStringLiteral("Copying updated data"));
    MaintenanceStep::reach("new file complete");
    // If the swap fails, the new file and its journal are removed and the quote file is left as it
    // was.
    if (!FileReplace::replace(newFile, quoteFile)) {
        FileReplace::removeWithJournal(newFile);
        return fail(failureText(QStringLiteral("There was a problem updating the JOV.MDB file."), quoteFile,
                                oldCopy, safetyCopy, context));
    }
    MaintenanceStep::reach("quote file replaced");
    // The replaced file is reopened and recounted; an open error or any count other than oldCount
    // sends control to the copy-back below.
    try {
        Connection check(QStringLiteral("upgradeCheck"));
        check.setInfo(ConnectionInfo::sqliteFile(quoteFile));
        check.open();
        if (countQuotes(check) != oldCount)
            throw Error(ErrorKind::General, QStringLiteral("The replaced file does not hold every quote."));
    } catch (const Error&) {
        // Only this run's copy, made from the file just replaced, goes back.
        files::copyFile(oldCopy, quoteFile);
        return fail(failureText(QStringLiteral("There was a problem updating the JOV.MDB file."), quoteFile,
                                oldCopy, safetyCopy, context));
    }
    progress().setLine(1, QStringLiteral("Copying complete"));
    // ok is set only after the replaced file has been recounted.
    result.ok = true;
    return finish(result);
}

} // namespace jov
