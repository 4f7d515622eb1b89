/*
 * Copies a quote file to or from a server database by running TableCopy over every table pair in
 * one direction. The results are gathered into an Outcome that already holds the user's message
 * and caption. copyAll shows the shared progress window and closes it on both the success and the
 * error path. The remaining functions tally the file's quotes per warehouse, word that tally,
 * delete the server's quotes after a typed confirmation, and parse the repeat interval.
 */
#include "exchange/SqlImport.h"

#include "base/Prompt.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "exchange/TableCopy.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace jov {

namespace {

// The path must name an existing regular file. fileMissing is set so callers can tell this case
// from other failures, and true means the caller stops.
bool fileMissing(const QString& quoteFile, SqlImport::Outcome& out)
{
    if (QFileInfo(quoteFile).isFile())
        return false;
    out.fileMissing = true;
    out.message = QStringLiteral("File not found.\r\n") + QDir::toNativeSeparators(quoteFile);
    out.caption = QStringLiteral("File could not be opened");
    return true;
}

SqlImport::Outcome copyAll(const QString& quoteFile, Connection& server, TableCopy::Direction direction,
                           bool clear)
{
    SqlImport::Outcome out;
    // This returns before the progress window is shown, so there is nothing to close.
    if (fileMissing(quoteFile, out))
        return out;
    const bool toServer = direction == TableCopy::Direction::ToServer;
    progress().show(toServer ? QStringLiteral("Importing MDB data") : QStringLiteral("Reviewing MDB data"));
    try {
        // A new connection named "aconMDB" is opened on the file for each call and ends with this
        // scope.
        Connection file(QStringLiteral("aconMDB"));
        file.setInfo(ConnectionInfo::sqliteFile(quoteFile));
        file.open();
        // Each pair commits on its own, so an Error midway leaves the earlier tables copied and
        // stops at the failing one.
        for (const TableCopy::Pair& pair : TableCopy::pairs()) {
            // The clear request reaches only clearable pairs, so the system table is never emptied
            // even when the caller asks to clear.
            const TableCopy::Result r =
                TableCopy::run(file, server, pair, direction, clear && pair.clearable);
            // Only JobHeader's written count becomes quotesAdded, while skipped rows are summed
            // over all tables.
            if (pair.fileTable == QLatin1String("JobHeader"))
                out.quotesAdded = r.written;
            out.rowsSkipped += r.skipped;
        }
        if (toServer) {
            progress().setLine(1, QStringLiteral("Checking Users table"));
            // The server's Users table is emptied only after a copy to the server, and outside
            // TableCopy's transactions.
            server.execute(QStringLiteral("DELETE FROM \"Users\""));
        }
        progress().setLine(1, QStringLiteral("Checking Complete"));
    } catch (const Error& e) {
        progress().close();
        // The server's redact filter is applied to the exception text, and the direction picks the
        // import or export wording.
        out.message = QStringLiteral("Exception message = ") + server.redact(e.text()) +
                      QStringLiteral("\r\n") +
                      (toServer ? QStringLiteral("Could not complete import")
                                : QStringLiteral("Could not complete export"));
        out.caption = QStringLiteral("ERROR");
        return out;
    }
    progress().close();
    out.ok = true;
    // The message reports only JobHeader rows; for example, 12 quotes written reads "Added 12
    // entries from MDB".
    out.message = toServer ? QStringLiteral("Added %1 entries from MDB").arg(out.quotesAdded)
                           : QStringLiteral("Added %1 entries to MDB").arg(out.quotesAdded);
    out.caption = toServer ? QStringLiteral("Import complete") : QStringLiteral("Export complete");
    return out;
}

} // namespace

SqlImport::Outcome SqlImport::toServer(const QString& quoteFile, Connection& server)
{
    return copyAll(quoteFile, server, TableCopy::Direction::ToServer, false);
}

SqlImport::Outcome SqlImport::fromServer(Connection& server, const QString& quoteFile, bool clear)
{
    return copyAll(quoteFile, server, TableCopy::Direction::FromServer, clear);
}

std::vector<std::pair<QString, int>> SqlImport::warehouseCounts(const QString& quoteFile)
{
    Connection file(QStringLiteral("aconMDB"));
    file.setInfo(ConnectionInfo::sqliteFile(quoteFile, true));
    file.open();
    Dataset ds(&file);
    ds.setStatement(QStringLiteral("SELECT \"Warehouse\" FROM \"JobHeader\" ORDER BY \"Warehouse\""));
    ds.open();
    std::vector<std::pair<QString, int>> counts;
    // The grouping relies on the ORDER BY: a new pair starts whenever the code differs from the
    // last one. For example, codes A, A, B give {A,2},{B,1}, and empty codes, renamed first, group
    // together.
    for (int r = 0; r < ds.recordCount(); ++r) {
        QString code = ds.text(r, 0);
        if (code.isEmpty())
            code = QStringLiteral("Blank");
        if (counts.empty() || counts.back().first != code)
            counts.emplace_back(code, 0);
        ++counts.back().second;
    }
    return counts;
}

QString SqlImport::warehouseCountText(const std::vector<std::pair<QString, int>>& counts, int* total)
{
    QString text = QStringLiteral("Count of jobs in the MDB file were from the following warehouses:\r\n");
    int sum = 0;
    // Each warehouse gets one indented line. The sum goes back through total only when the pointer
    // is not null.
    for (const auto& [code, n] : counts) {
        text += QStringLiteral("    ") + code + QStringLiteral(": ") + QString::number(n) +
                QStringLiteral("\r\n");
        sum += n;
    }
    if (total)
        *total = sum;
    return text + QStringLiteral("Total: ") + QString::number(sum);
}

bool SqlImport::deleteServerQuotes(Connection& server, const QString& answer)
{
    // The match is exact and case-sensitive: "absolutely" or " ABSOLUTELY" returns false without
    // touching the server.
    if (answer != QLatin1String("ABSOLUTELY"))
        return false;
    server.execute(QStringLiteral("DELETE FROM \"JobHeader\""));
    return true;
}

int SqlImport::repeatMinutes(const QString& entry)
{
    bool ok = false;
    // The entry is trimmed, then parsed as a number, and lround rounds halves away from zero. So
    // "2.5" gives 3 and " 7 " gives 7, while "abc", "0" and "-4" all give 0.
    const double m = entry.trimmed().toDouble(&ok);
    if (!ok || m <= 0)
        return 0;
    return static_cast<int>(std::lround(m));
}

} // namespace jov
