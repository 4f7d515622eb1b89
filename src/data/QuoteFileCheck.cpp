/*
 * Decides for a quote file whether it needs nothing, a full rebuild from the template, or a
 * re-synchronisation of its rules, and carries that out. run reads Version and ReSynchVersion from
 * the file's system table and from the template in the program folder. It rebuilds when forced or
 * when the file's version is behind, re-synchronises when only its level is behind, and otherwise
 * reports it up to date. A process-wide set of absolute paths records each file that got through,
 * so later connects return AlreadyChecked until forget() clears it.
 */
#include "data/QuoteFileCheck.h"

#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/QuoteRulesResync.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace jov {

namespace {

QSet<QString>& checkedFiles()
{
    // A function-local static gives one set for the whole process, built on first use; its keys
    // are absolute paths, so two spellings of one file match.
    static QSet<QString> files;
    return files;
}

QString unavailableText(const QString& folder, const QString& fileName)
{
    QString text = QStringLiteral("The file ") + files::withTrailingSeparator(folder) + fileName +
                   QStringLiteral(" can not be accessed.");
    // The sharing hint is only added for a network folder, after a blank line.
    if (files::isNetworkFolder(folder))
        text +=
            QStringLiteral("\r\n\r\nPlease make sure that the file is not locked and the folder is shared.");
    return text;
}

// A system table without the column reads as 0, the lowest level, instead of throwing; a failing
// query still throws to the caller.
int readInt(Connection& c, const QString& column)
{
    const QString table = c.dialect().systemTable();
    if (!c.hasColumn(table, column))
        return 0;
    return c
        .scalar(QStringLiteral("SELECT ") + Dialect::quote(column) + QStringLiteral(" FROM ") +
                Dialect::quote(table))
        .toInt();
}

} // namespace

bool QuoteFileCheck::wasChecked(const QString& path)
{
    return checkedFiles().contains(QFileInfo(path).absoluteFilePath());
}

void QuoteFileCheck::forget()
{
    checkedFiles().clear();
}

QuoteFileCheck::Result QuoteFileCheck::run(Connection& quoteFile, const Context& context)
{
    Result result;
    const QString path = QDir(context.dataFolder).filePath(context.fileName);
    const QString key = QFileInfo(path).absoluteFilePath();
    // force bypasses the cache, so a forced rebuild runs even for a file already checked; key is
    // the absolute path that wasChecked also looks up.
    if (!context.force && checkedFiles().contains(key)) {
        result.outcome = Outcome::AlreadyChecked;
        return result;
    }
    ForceOffFile::waitWhileExists(context.dataFolder, context.maintenance.waiting);
    if (context.clearExitIndicators)
        context.clearExitIndicators();

    // Shared by both failed opens: it closes the connection, as the header promises for a failure,
    // closes any progress window, tells the user, and returns a copy of result.
    auto unavailable = [&] {
        result.outcome = Outcome::Failed;
        result.caption = QStringLiteral("FILE UNAVAILABLE");
        result.message = unavailableText(context.dataFolder, context.fileName);
        quoteFile.close();
        progress().close();
        prompt().note(result.message, result.caption, Buttons::Ok, Icon::Error);
        return result;
    };

    try {
        // The outer catch covers only the open. The inner catch makes a failed Version read count
        // as 0, which forces an upgrade, rather than as an unavailable file.
        quoteFile.open();
        // An unreadable system row counts as version 0.
        try {
            result.fileVersion = readInt(quoteFile, QStringLiteral("Version"));
        } catch (const Error&) {
            result.fileVersion = 0;
        }
    } catch (const Error&) {
        return unavailable();
    }
    int fileResync = 0;
    // A failed read leaves fileResync at 0, so that file is re-synchronised whenever the required
    // level is above 0.
    try {
        fileResync = readInt(quoteFile, QStringLiteral("ReSynchVersion"));
    } catch (const Error&) {
    }

    const QString programFolder = files::withTrailingSeparator(context.maintenance.programFolder);
    const QString templatePath = programFolder + schema::kQuoteTemplate;
    // Any failure to find, open or read the template ends the program, because without its version
    // the comparison below cannot be made.
    try {
        if (!QFileInfo::exists(templatePath))
            throw Error(ErrorKind::DiskOrNetwork, templatePath);
        Connection templateFile(QStringLiteral("quoteTemplate"));
        templateFile.setInfo(ConnectionInfo::sqliteFile(templatePath, true));
        templateFile.open();
        result.templateVersion = readInt(templateFile, QStringLiteral("Version"));
        result.resyncLevel = readInt(templateFile, QStringLiteral("ReSynchVersion"));
    } catch (const Error&) {
        result.outcome = Outcome::EndProgram;
        result.caption = QStringLiteral("Problem opening file");
        result.message =
            QStringLiteral("The file ") + templatePath +
            QStringLiteral(" could not be opened.\r\n\r\nMake sure that permissions on this file and "
                           "folder are set that allow you to access it.");
        prompt().alert(result.message, result.caption, Buttons::Ok, Icon::Error);
        return result;
    }
    // An old template would rebuild files into an old layout, so it ends the program instead.
    if (result.templateVersion < schema::kMinTemplateVersion) {
        result.outcome = Outcome::EndProgram;
        result.caption = QStringLiteral("Obsolete file");
        result.message =
            QStringLiteral("The file ") + templatePath +
            QStringLiteral(
                " is out of date.\r\n\r\nPlease copy the file from a current install to the folder.");
        prompt().note(result.message, result.caption, Buttons::Ok, Icon::Error);
        return result;
    }
    // Raises the template's level to the built-in floor. For example, a template reading 3 with a
    // floor of 5 gives 5, so a file at 4 is still re-synchronised and is written 5.
    result.resyncLevel = std::max(result.resyncLevel, schema::kMinResyncVersion);

    // Rebuild wins over resync, and a rebuild posts every quote again. The connection is closed
    // first because QuoteFileUpgrade needs the file closed in this process. It is reopened
    // afterwards so the caller gets it back open.
    if (context.force || result.fileVersion < result.templateVersion) {
        quoteFile.close();
        const MaintenanceResult upgraded = QuoteFileUpgrade::run(path, context.maintenance);
        // The upgrade has already shown its own message. The connection stays closed and the file
        // is not marked checked, so the next connect tries again.
        if (!upgraded.ok) {
            result.outcome = Outcome::Failed;
            result.message = upgraded.message;
            result.caption = upgraded.caption;
            return result;
        }
        try {
            quoteFile.open();
        } catch (const Error&) {
            return unavailable();
        }
        result.outcome = Outcome::Upgraded;
        result.rows = upgraded.rows;
    } else if (fileResync < result.resyncLevel) {
        progress().show(QStringLiteral("ReSynching . ."));
        progress().setLine(1, QStringLiteral("Project Name:"));
        try {
            // Bulk mode is switched off both after the commit and in the catch, so it does not
            // stay on when this branch ends.
            if (context.maintenance.setBulkMode)
                context.maintenance.setBulkMode(true);
            Transaction transaction(quoteFile);
            result.rows =
                QuoteRulesResync::run(quoteFile, *context.maintenance.rules, [](const QString& name) {
                    progress().setLine(2, QStringLiteral("  ") + name);
                });
            // The new level is written in the same transaction as the re-synchronised quotes, so
            // it only moves if every quote got through.
            quoteFile.execute(QStringLiteral("UPDATE ") + Dialect::quote(quoteFile.dialect().systemTable()) +
                                  QStringLiteral(" SET \"ReSynchVersion\" = ?"),
                              {result.resyncLevel});
            transaction.commit();
            if (context.maintenance.setBulkMode)
                context.maintenance.setBulkMode(false);
        } catch (const Error& e) {
            if (context.maintenance.setBulkMode)
                context.maintenance.setBulkMode(false);
            progress().close();
            result.outcome = Outcome::Failed;
            result.message = e.text();
            return result;
        }
        progress().close();
        result.outcome = Outcome::Resynced;
    } else {
        result.outcome = Outcome::UpToDate;
    }
    // Only successful outcomes reach this line, so a failed file is checked again on the next
    // connect.
    checkedFiles().insert(key);
    return result;
}

} // namespace jov
