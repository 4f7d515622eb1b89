/*
 * Fills a quote database with one location's demo salespeople and quotes. addQuotes and
 * addSalespeople work inside a DemoDb transaction that the caller opened. writeQuoteFile copies
 * the template to a side file, opens it as SQLite and adds salespeople and then quotes in one
 * transaction. Only after the commit does it rename the side file over the target; any failure
 * removes the side file and rethrows.
 */
#include "QuoteFill.h"

#include "DemoCatalog.h"
#include "QuoteFactory.h"
#include "QuoteWriter.h"
#include "base/Error.h"

#include <QFile>

#include <filesystem>

namespace jov::demo {

int QuoteFill::addQuotes(DemoDb& db, const QString& code, int count, const QDateTime& now)
{
    // The factory draws all request times first; each quote is then made and inserted straight
    // away, so only the times and one quote are held at once.
    QuoteFactory factory(code, DemoCatalog::accountsFor(code), DemoCatalog::staffFor(code),
                         DemoCatalog::salespeopleFor(code), now);
    factory.plan(count);
    QuoteWriter writer(db);
    while (factory.hasNext())
        writer.add(factory.next());
    return writer.written();
}

void QuoteFill::addSalespeople(DemoDb& db, const QString& code)
{
    for (const DemoSalesperson& s : DemoCatalog::salespeopleFor(code))
        db.exec(QStringLiteral(
                    "INSERT INTO \"SalesPeople\" (\"Salesperson\", \"SalespersonEmail\") VALUES (?, ?)"),
                {s.name, s.email});
}

int QuoteFill::writeQuoteFile(const QString& templatePath, const QString& target, const QString& code,
                              int count, const QDateTime& now)
{
    if (!QFile::exists(templatePath))
        throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Template missing: ") + templatePath);
    const QString work = target + QStringLiteral(".building");
    // A leftover .building file from an earlier run is removed first, because QFile::copy does not
    // overwrite an existing file.
    QFile::remove(work);
    if (!QFile::copy(templatePath, work))
        throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Cannot write ") + work);
    // Owner read and write are added in case the copy kept a read-only mode from the template.
    QFile::setPermissions(work, QFile::permissions(work) | QFile::WriteOwner | QFile::ReadOwner);
    int written = 0;
    try {
        // Salespeople and quotes commit together; any exception before the commit leads to the
        // whole side file being deleted.
        DemoDb db = DemoDb::sqlite(work);
        db.begin();
        addSalespeople(db, code);
        written = addQuotes(db, code, count, now);
        db.commit();
    } catch (...) {
        QFile::remove(work);
        throw;
    }
    replaceFile(work, target);
    return written;
}

void QuoteFill::replaceFile(const QString& work, const QString& target)
{
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, so the cleanup below still
    // runs.
    std::filesystem::rename(std::filesystem::path(work.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error) {
        QFile::remove(work);
        throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Cannot replace ") + target +
                                                  QStringLiteral(": ") +
                                                  QString::fromStdString(error.message()));
    }
}

} // namespace jov::demo
