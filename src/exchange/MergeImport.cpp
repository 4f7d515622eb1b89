/*
 * Merges the quotes another quote database marks into the current one. run() opens and checks the
 * other source and selects its marked rows. It then opens one transaction, makes a safety copy
 * when the current quotes are a SQLite file, and writes each quote inside its own savepoint. A
 * quote is either added, or replaces the current quote of its JobID by deleting that quote and
 * adding the new one. Written quotes become MergeLog entries, the change counter moves once, and
 * after the commit a log file is written. completionText() turns the Result into the message the
 * window shows.
 */
#include "exchange/MergeImport.h"

#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/ChangeCounter.h"
#include "data/FileReplace.h"
#include "data/MaintenanceStep.h"
#include "data/QuotePrimaryDate.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesContext.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "exchange/MergeReview.h"
#include "exchange/MergeSource.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace jov {

namespace {

const QString kFileError = QStringLiteral("File Error");

// The posting rules as the caller has them, except that single posts do not count as
// changes: the import counts once when it is done.
class BulkRules final : public QuoteRulesContext
{
public:
    // The wrapped context is held by reference and must outlive this object; every call except
    // bulkMode is forwarded.
    explicit BulkRules(QuoteRulesContext& inner) : m_inner(inner) {}
    bool costFromSellAndMargin() const override { return m_inner.costFromSellAndMargin(); }
    bool bulkMode() const override { return true; }
    int holidaysInUse(int firstDay, int lastDay) override { return m_inner.holidaysInUse(firstDay, lastDay); }
    QString regionOf(const QString& code) override { return m_inner.regionOf(code); }

private:
    QuoteRulesContext& m_inner;
};

// A column the table lacks yields an empty string, not an error.
QString textOf(const Dataset& ds, int row, const char* name)
{
    const int f = ds.fieldIndex(QString::fromLatin1(name));
    return f < 0 ? QString() : ds.text(row, f);
}

MergeLog::Entry entryOf(const Dataset& ds, int row, bool added)
{
    MergeLog::Entry e;
    e.added = added;
    e.customerId = textOf(ds, row, "VeltraneCustomerID");
    e.warehouse = textOf(ds, row, "Warehouse");
    e.projectName = textOf(ds, row, "Project Name");
    e.bidNumber = textOf(ds, row, "BidNumber");
    e.looseBidNumber = textOf(ds, row, "LooseBidNumber");
    for (int i = 0; i < 4; ++i) {
        const int f = ds.fieldIndex(QString::fromLatin1(MergeReview::kMilestoneFields[i]));
        // A missing milestone column logs as an empty date.
        e.milestones[i] = f < 0 ? days::kEmptyDate : ds.dayNumber(row, f);
    }
    return e;
}

// Copies every column the two quote tables share (by name, without regard to case) that the
// current table lets us write; the database's key and the review's marks stay behind. A
// column that does not take the value is left empty.
void copyRow(const Dataset& theirs, int row, Dataset& quotes)
{
    for (int f = 0; f < theirs.fieldCount(); ++f) {
        const QString name = theirs.fieldName(f);
        if (MergeSource::markColumns().contains(name, Qt::CaseInsensitive))
            continue;
        const int target = quotes.fieldIndex(name);
        // A column the current table lacks or will not let be written is skipped.
        if (target < 0 || !quotes.canModify(target))
            continue;
        // A value the target rejects throws; catching it leaves that column empty and lets the
        // rest of the row copy.
        try {
            quotes.setValue(target, theirs.valueAt(row, f));
        } catch (const Error&) {
        }
    }
}

bool makeBackup(const QString& file, const QString& backup)
{
    // Either check failing makes run stop before anything is imported.
    if (FileAccess::failing(FileAccess::Op::Create, backup) ||
        !FileAccess::writable(QFileInfo(backup).path()))
        return false;
    // The copy must also be synced to storage before it counts as made.
    return files::copyFile(file, backup) && FileReplace::sync(backup);
}

bool writeLog(const QString& path, const QStringList& lines)
{
    if (FileAccess::failing(FileAccess::Op::Create, path) || FileAccess::failing(FileAccess::Op::Write, path))
        return false;
    // An existing read-only log is made owner-writable before it is replaced.
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Lines are joined with '\n' plus a final newline; Text mode writes the platform's line
    // ending.
    out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    // Nothing reaches path unless commit succeeds, so a failed write leaves any earlier file as it
    // was.
    return out.commit();
}

} // namespace

MergeImport::Result MergeImport::run(Connection& current, const Options& options)
{
    Result result;
    Progress& bar = progress();
    bar.show(QStringLiteral("Importing JOV data"));
    // A null order falls back to QuotePrimaryDate::at(0).
    const QuotePrimaryDate& order = options.order ? *options.order : QuotePrimaryDate::at(0);
    // Only a SQLite connection is a file: it gets a safety copy and is named by path in the log,
    // while a server is named host/database.
    const bool onFile = current.engine() == Engine::Sqlite;
    const QString currentName =
        onFile ? current.info().filePath : current.info().host + QLatin1Char('/') + current.info().database;
    const QString logPath = options.logPath.isEmpty()
                                ? QDir(options.dataFolder).filePath(MergeLog::fileName(options.now))
                                : options.logPath;
    // On a server backupPath stays empty, and the log header shows it empty.
    if (onFile)
        result.backupPath = QDir(options.dataFolder).filePath(MergeLog::backupName(options.reviewed));

    Connection other(QStringLiteral("aconImport"));
    QString problem = MergeSource::open(other, options.otherPath);
    if (problem.isEmpty())
        problem = MergeSource::checkQuoteTable(other, options.otherPath);
    // A problem opening or checking the other file returns before any transaction starts, with the
    // caption "File Error".
    if (!problem.isEmpty()) {
        result.message = problem;
        result.caption = kFileError;
        bar.close();
        return result;
    }

    try {
        Dataset theirs(&other);
        QVariantList params;
        // markedStatement fills params as it builds the text, so the two travel together.
        theirs.setStatement(MergeSource::markedStatement(order, options.warehouse, &params), params);
        theirs.open();
        const int marked = theirs.fieldIndex(QStringLiteral("Marked"));
        const int flagged = theirs.fieldIndex(QStringLiteral("Flagged"));
        const int done = theirs.fieldIndex(QStringLiteral("Done"));
        const int jobId = theirs.fieldIndex(QStringLiteral("JobID"));

        // Every change below happens inside t, and each error path returns without committing it.
        Transaction t(current);
        if (onFile) {
            // Under the write lock no other client changes the file while it is copied.
            if (!makeBackup(current.info().filePath, result.backupPath)) {
                result.message = QStringLiteral("Could not save a copy of ") +
                                 QDir::toNativeSeparators(current.info().filePath) + QStringLiteral(" as ") +
                                 QDir::toNativeSeparators(result.backupPath) +
                                 QStringLiteral(".\r\nNothing was imported.");
                result.caption = kFileError;
                bar.close();
                return result;
            }
            MaintenanceStep::reach("safety copy made");
        }

        Dataset quotes(&current);
        quotes.setObjectName(QStringLiteral("adsJob"));
        // Opened only to provide a JobHeader dataset through which append() and post() write each
        // quote.
        quotes.setStatement(QStringLiteral("SELECT * FROM \"JobHeader\" WHERE \"ID\" = ?"), {-1});
        quotes.open();
        std::optional<BulkRules> rules;
        if (options.rules) {
            // Wrapped so that each single post runs in bulk mode.
            rules.emplace(*options.rules);
            QuoteRules::install(quotes, *rules);
        }
        QString findSql = QStringLiteral("SELECT \"ID\" FROM \"JobHeader\" WHERE \"JobID\" = ?");
        if (!options.warehouse.isEmpty())
            findSql += QStringLiteral(" AND \"Warehouse\" = ?");
        // With a warehouse the lookup is narrowed to that location; ORDER BY ID puts the lowest ID
        // first when several quotes share a JobID.
        findSql += QStringLiteral(" ORDER BY \"ID\"");

        for (int row = 0; row < theirs.recordCount(); ++row) {
            bar.setLine(1, MergeLog::field(textOf(theirs, row, "VeltraneCustomerID"), 10) + QLatin1Char(' ') +
                               MergeLog::field(textOf(theirs, row, "Project Name"), 30));
            // Marked means add. Otherwise, Flagged and Done with addsOnly off means replace.
            // Anything else is skipped silently, e.g. Flagged without Done.
            const bool add = theirs.boolean(row, marked);
            const bool replace =
                !add && !options.addsOnly && theirs.boolean(row, flagged) && theirs.boolean(row, done);
            if (!add && !replace)
                continue;
            QVariant oldId;
            if (replace) {
                QVariantList findParams{theirs.valueAt(row, jobId)};
                if (!options.warehouse.isEmpty())
                    findParams << options.warehouse;
                oldId = current.scalar(findSql, findParams);
                // A replacement with no current quote of that JobID is skipped: it is not added
                // and not counted as failed.
                if (oldId.isNull())
                    continue;
            }
            // The savepoint groups the delete and the add, so a failure undoes both and the old
            // quote stays.
            current.execute(QStringLiteral("SAVEPOINT merge_quote"));
            try {
                if (replace)
                    current.execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = ?"), {oldId});
                quotes.append();
                copyRow(theirs, row, quotes);
                quotes.post();
                current.execute(QStringLiteral("RELEASE SAVEPOINT merge_quote"));
            } catch (const Error&) {
                // Discards the half-built row in the dataset before the database is rolled back.
                quotes.cancel();
                // Undoes this quote alone; when even that fails the whole import is undone.
                current.execute(QStringLiteral("ROLLBACK TO SAVEPOINT merge_quote"));
                // RELEASE after ROLLBACK TO removes the savepoint, so the next quote starts a
                // fresh one.
                current.execute(QStringLiteral("RELEASE SAVEPOINT merge_quote"));
                ++result.failed;
                continue;
            }
            // Only quotes whose savepoint was released are logged and counted.
            result.written.push_back(entryOf(theirs, row, add));
            ++(add ? result.adds : result.changes);
            bar.setLine(2,
                        QStringLiteral("Totals: Adds: %1 Changes: %2").arg(result.adds).arg(result.changes));
            MaintenanceStep::reach("quote merged");
        }
        // The counter moves once for the whole import, and not at all when nothing was written.
        if (!result.written.empty())
            countChange(current);
        t.commit();
        MaintenanceStep::reach("merge committed");
    } catch (const Error& e) {
        // Any Error that escapes, including a failed rollback to the savepoint or a failed commit,
        // discards all counts and entries, so the result reports nothing imported.
        result = Result{};
        result.message =
            QStringLiteral("Could not complete the import; nothing was imported.\r\n") + e.text();
        result.caption = QStringLiteral("ERROR");
        bar.close();
        return result;
    }
    // ok means the data was committed; the log below may still fail without changing that.
    result.ok = true;

    if (!result.written.empty()) {
        QStringList lines = MergeLog::header(options.otherPath, currentName, result.backupPath, options.now);
        for (const MergeLog::Entry& e : result.written)
            lines << MergeLog::line(e);
        lines << MergeLog::totals(result.adds, result.changes);
        // A failed log sets logFailed and leaves logPath empty.
        if (writeLog(logPath, lines))
            result.logPath = logPath;
        else
            result.logFailed = true;
    }
    bar.setLine(1, QString());
    bar.setLine(2, QString());
    bar.close();
    return result;
}

QString MergeImport::completionText(const Result& r, QString* caption)
{
    // A run that wrote nothing says so, still mentioning any failed quotes.
    if (r.adds + r.changes == 0) {
        *caption = QStringLiteral("No alterations found");
        QString text = QStringLiteral("No data was added or changed.");
        if (r.failed > 0)
            text += QStringLiteral("\r\n%1 quotes could not be written and were left out.").arg(r.failed);
        return text;
    }
    *caption = QStringLiteral("Completed");
    // The number of adds is always shown, even "0 quotes were added." when only changes were made.
    QString text = QString::number(r.adds) + QStringLiteral(" quotes were added.");
    if (r.changes > 0)
        text += QStringLiteral("\r\n") + QString::number(r.changes) + QStringLiteral(" Quotes were changed");
    if (r.failed > 0)
        text += QStringLiteral("\r\n%1 quotes could not be written and were left out.").arg(r.failed);
    // Here something was written, so a false logFailed means the log file exists.
    if (r.logFailed)
        text += QStringLiteral("\r\nThe report could not be written to the data folder.");
    else
        text += QStringLiteral("\r\nReport to follow.");
    return text;
}

} // namespace jov
