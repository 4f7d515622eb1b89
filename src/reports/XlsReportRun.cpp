/*
 * Builds a spreadsheet workbook of quotes and saves it to a path, reporting the outcome as a
 * ReportRunResult whose message pair gives the text and caption. create first checks the warehouse
 * selection and clears the target file. For each sheet (one per checked warehouse, or one sheet
 * without a selection) it then builds a statement with sheetStatement, opens a Dataset on it and
 * hands it, with a spreadsheet layout, to XlsReportSheet to write the cells. Errors while building
 * or saving end the run with a message and the error's text, and a run that wrote no rows saves
 * nothing.
 */
#include "reports/XlsReportRun.h"

#include "base/Error.h"
#include "base/FileAccess.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/LastStatement.h"
#include "reports/ReportLayout.h"
#include "reports/ReportStatement.h"
#include "xls/FileInUse.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace jov {

namespace {

// The status callback is optional, so an empty function is skipped and callers may pass {}.
void say(const ReportStatus& status, const QString& text)
{
    if (status)
        status(text);
}

// Deletes an existing target; false when it is still there or another program holds it.
bool clearTarget(const QString& path)
{
    const QFileInfo info(path);
    // A file held by another program or not writable fails here before anything is removed.
    if (xls::isFileInUse(path) || FileAccess::failing(FileAccess::Op::Write, path))
        return false;
    // QFileInfo::exists is false for a dangling symbolic link, so isSymLink is tested too so that
    // the link itself gets removed.
    if (info.exists() || info.isSymLink()) {
        // Write permission is added first so that a read-only file can be removed. The results of
        // these calls are not checked, because the final test decides.
        QFile::setPermissions(path,
                              QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        QFile::remove(path);
    }
    // True when nothing is left at the path, whether the path was empty from the start or has just
    // been cleared.
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

} // namespace

ReportMessage XlsReportRun::created(const QString& path)
{
    return {QStringLiteral("File ") + path + QStringLiteral(" has been created.\r\n\r\nOpen now?"),
            QStringLiteral("SUCCESS")};
}

ReportMessage XlsReportRun::noWarehouses()
{
    return {QStringLiteral("No Warehouses were selected to be included in the output."),
            QStringLiteral("Check at least one")};
}

ReportMessage XlsReportRun::fileOpen(const QString& path)
{
    return {path + QStringLiteral(" currently open by another application!"),
            QStringLiteral("Can not create file")};
}

ReportMessage XlsReportRun::buildFailed()
{
    return {QStringLiteral("An error occurred and the file could not be generated."),
            QStringLiteral("FILE CREATION ERROR")};
}

ReportMessage XlsReportRun::saveFailed()
{
    return {QStringLiteral("There was a problem saving or creating the file."),
            QStringLiteral("NO FILE PRODUCED")};
}

ReportMessage XlsReportRun::noQuotes()
{
    return {QStringLiteral("There were no Quotes discovered."), QStringLiteral("NO FILE PRODUCED")};
}

QString XlsReportRun::sheetName(const QString& warehouse)
{
    // Each of these characters, and any control character below 0x20, becomes "_", so "A/B" gives
    // "A_B".
    static const QString forbidden = QStringLiteral(":\\/?*[]'");
    QString name;
    for (const QChar c : warehouse.trimmed())
        name += forbidden.contains(c) || c.unicode() < 0x20 ? QLatin1Char('_') : c;
    // Trimming after the cut drops a space the cut left at the end, and a name of only spaces or
    // nothing falls back to "Displayed".
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Displayed") : name;
}

SqlStatement XlsReportRun::sheetStatement(const XlsReportRequest& request, const QString* warehouse)
{
    SqlStatement grid = request.gridStatement;
    if (warehouse) {
        // The grid's statement with its condition replaced by the condition without the
        // location and the sheet's warehouse as a bound value.
        const QString& s = grid.sql;
        // The head is the text before the first " WHERE " after " FROM ", or before the last "
        // ORDER BY " when there is no WHERE, or else the whole text. The tail keeps the ORDER BY
        // only when it follows the WHERE. For example, "SELECT * FROM Q WHERE a=1 ORDER BY b"
        // splits into "SELECT * FROM Q" and " ORDER BY b".
        const qsizetype from = s.indexOf(QLatin1String(" FROM "));
        const qsizetype where = s.indexOf(QLatin1String(" WHERE "), from);
        const qsizetype order = s.lastIndexOf(QLatin1String(" ORDER BY "));
        const QString head = where > 0 ? s.left(where) : (order > 0 ? s.left(order) : s);
        const QString tail = order > where ? s.mid(order) : QString();
        // A non-empty condition is wrapped in parentheses so that an OR inside it stays under the
        // AND. An empty condition leaves only the warehouse test.
        QString condition = request.warehouseCondition.sql.trimmed();
        SqlStatement out;
        out.sql =
            head + QStringLiteral(" WHERE ") +
            (condition.isEmpty() ? QString() : QLatin1Char('(') + condition + QStringLiteral(") AND ")) +
            Dialect::quote(QStringLiteral("Warehouse")) + QStringLiteral("=?") + tail;
        // The parameters follow the placeholder order: the condition's own values first, then the
        // warehouse for the final "=?".
        out.params = request.warehouseCondition.params;
        out.params << *warehouse;
        grid = out;
    }
    // Warehouse sheets and the single displayed sheet both go through the same column filter.
    return ReportStatement::quoteReport(grid, request.filter, request.connection);
}

ReportRunResult XlsReportRun::create(const XlsReportRequest& request, const QString& path,
                                     const ReportStatus& status)
{
    ReportRunResult result;
    result.path = path;
    // A selection list with nothing checked stops here. No list at all instead gives one sheet
    // built from the grid's own statement.
    if (request.warehouses && request.warehouses->isEmpty()) {
        result.message = noWarehouses();
        return result;
    }
    if (!clearTarget(path)) {
        result.message = fileOpen(path);
        return result;
    }
    say(status, QStringLiteral("Creating XLS"));
    std::unique_ptr<xls::Workbook> book;
    int rows = 0;
    try {
        book = xls::Workbook::create(QStringLiteral("Sheet1"));
        // Without a warehouse list, one placeholder entry drives a single pass with a null
        // warehouse.
        const QStringList sheets = request.warehouses ? *request.warehouses : QStringList{QString()};
        for (qsizetype n = 0; n < sheets.size(); ++n) {
            const QString* warehouse = request.warehouses ? &sheets[n] : nullptr;
            Dataset quotes(request.connection);
            quotes.setObjectName(QStringLiteral("adsReport"));
            const SqlStatement statement = sheetStatement(request, warehouse);
            quotes.setStatement(statement.sql, statement.params);
            // The statement is described while the dataset opens, and the Error handler clears it
            // when opening fails.
            LastStatement::set(statement.describe());
            quotes.open();
            LastStatement::clear();
            say(status, QStringLiteral("Data defined"));

            // The workbook starts with one sheet, so only later passes add a sheet, which keeps
            // index n in step with the sheet list.
            if (n > 0)
                book->addSheet(QStringLiteral("Sheet%1").arg(n + 1));
            const int index = int(n);
            const ReportLayout layout =
                ReportLayout::forSpreadsheet(request.grid, quotes, request.options.includeNotes);
            XlsReportSheet writer(book->sheet(index), quotes, layout, request.options);
            writer.status = status;
            rows += writer.write();
            book->setAutoFilter(index, writer.filterRow(), writer.filterFirstColumn(),
                                writer.filterLastColumn());

            const QString base = warehouse ? sheetName(*warehouse) : QStringLiteral("Displayed");
            QString name = base;
            // While another sheet already has the name, a suffix "(1)", "(2)" and so on is added,
            // and the base is cut so the name stays within 31 characters. Two warehouses that both
            // map to "A_B" give "A_B" and "A_B(1)".
            for (int k = 1; book->findSheet(name) && book->findSheet(name) != &book->sheet(index); ++k) {
                const QString suffix = QStringLiteral("(%1)").arg(k);
                name = base.left(31 - suffix.size()) + suffix;
            }
            book->renameSheet(index, name);
        }
    } catch (const xls::XlsError& e) {
        result.message = buildFailed();
        result.detail = e.text();
        return result;
    } catch (const Error& e) {
        LastStatement::clear();
        result.message = buildFailed();
        result.detail = e.text();
        return result;
    }
    // This test comes after every sheet is built, so nothing is saved when all sheets came out
    // empty.
    if (rows == 0) {
        result.message = noQuotes();
        return result;
    }
    say(status, QStringLiteral("Saving"));
    try {
        // Directory or access failures are raised as XlsError so that they share the save-failure
        // path below.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            FileAccess::failing(FileAccess::Op::Create, path))
            throw xls::XlsError(QStringLiteral("The file cannot be created."));
        book->save(path);
    } catch (const xls::XlsError& e) {
        // The partial file is removed so that a failed save leaves nothing at the path.
        QFile::remove(path);
        result.message = saveFailed();
        result.detail = e.text();
        return result;
    }
    // produced is set only here; every earlier return leaves it false and carries a message.
    result.produced = true;
    return result;
}

} // namespace jov
