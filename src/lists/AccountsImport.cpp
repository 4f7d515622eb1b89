/*
 * Reads every data row of the workbook's first sheet into memory, checking the header and the
 * number cells, then replaces the Accounts table in one transaction and compacts a SQLite file
 * afterwards. Each way out of run goes through finish, which closes the progress window and hands
 * back a Result holding the outcome, the message and its caption. The optional list dataset is
 * closed before the write and reopened on both the failed and the successful path.
 */
#include "lists/AccountsImport.h"

#include "base/Error.h"
#include "base/Prompt.h"
#include "data/Compaction.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QVariant>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace jov {

namespace {

// Rows read between two progress updates.
constexpr int kRefreshEvery = 100;

// One parsed sheet row, held in memory until the whole sheet has been read.
struct AccountRow
{
    QVariant customer;
    QVariant mainAccount;
    QString company;
    QString warehouse;
    QString salesCode;
};

// A whole number written as text ("1234", "1234.0"); nothing for an empty cell.
QVariant wholeNumber(const QString& cell, bool required)
{
    // A blank cell is an error for the required customer number and a null value for the optional
    // main account.
    const QString text = cell.trimmed();
    if (text.isEmpty()) {
        if (required)
            throw std::runtime_error("empty number");
        return QVariant();
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (ok)
        return value;
    const double number = text.toDouble(&ok);
    if (!ok || number != std::floor(number) || std::abs(number) > 9.0e15)
        throw std::runtime_error("not a whole number");
    return static_cast<qint64>(number);
}

QString progressLine(const QString& customer, int row)
{
    // The customer is cut or padded to 8 characters: "123" becomes "123     " and "1234567890"
    // becomes "12345678", which keeps the line's width steady.
    return QStringLiteral("CustID: ") + customer.leftJustified(8, QLatin1Char(' '), true) +
           QStringLiteral("  Row: ") + QString::number(row);
}

AccountsImport::Result result(AccountsImport::Outcome outcome, const QString& text, const QString& caption,
                              int rows = 0)
{
    // The values follow the order of Result's fields: outcome, rows, text, caption.
    return {outcome, rows, text, caption};
}

} // namespace

const QStringList AccountsImport::kHeader{QStringLiteral("CUST"), QStringLiteral("PRIMARY"),
                                          QStringLiteral("CUST-NAME"), QStringLiteral("WHSE"),
                                          QStringLiteral("SLSM")};

QString AccountsImport::confirmationText()
{
    return QStringLiteral(
        "This import is expecting an XLS file with the following conditions:\r\n"
        "First row has cells of \"CUST\", \"PRIMARY\", \"CUST-NAME\", \"WHSE\", \"SLSM\"\r\n"
        "The following rows contain data for Customer ID#, Main Acct, Company, "
        "Warehouse, Salesman\r\n\r\nContinue?");
}

QString AccountsImport::fileFilter()
{
    // The modern format is read as well: order systems export it today.
    return QStringLiteral("Excel Files (*.xls *.xlsx);;All Files (*)");
}

QString AccountsImport::padWarehouse(const QString& code)
{
    return code.trimmed().rightJustified(4, QLatin1Char('0'));
}

AccountsImport::Result AccountsImport::run(const QString& workbookPath, const AccountSheetOpener& openSheet,
                                           Connection& accounts, Dataset* rows, Progress& progress)
{
    progress.show(QStringLiteral("Importing XLS file"));
    progress.setLine(2, workbookPath);
    progress.setLine(3, QStringLiteral("Reading file"));
    const auto finish = [&progress](Result r) {
        progress.close();
        return r;
    };

    std::unique_ptr<AccountSheet> sheet;
    // A failure to open and an opener that returns null both end as CannotOpen.
    try {
        sheet = openSheet(workbookPath);
    } catch (const std::exception&) {
    }
    if (!sheet)
        return finish(result(Outcome::CannotOpen, QStringLiteral("Problem reading: ") + workbookPath,
                             QStringLiteral("Can not open file")));

    // Built once and used both for a header mismatch and for any failure while reading or parsing
    // a data row.
    const Result wrongFormat = result(Outcome::WrongFormat,
                                      QStringLiteral("File ") + workbookPath +
                                          QStringLiteral(" does not appear to be of the correct format."),
                                      QStringLiteral("Invalid"));
    std::vector<AccountRow> read;
    try {
        // Each header cell must equal its entry exactly, case and spacing included.
        for (int c = 0; c < kHeader.size(); ++c) {
            if (sheet->text(0, c) != kHeader.at(c))
                return finish(wrongFormat);
        }
        // Reading stops at the first row whose customer cell is blank, so rows after a gap are not
        // imported.
        for (int r = 1;; ++r) {
            const QString customer = sheet->text(r, 0);
            if (customer.trimmed().isEmpty())
                break;
            AccountRow row;
            row.customer = wholeNumber(customer, true);
            row.mainAccount = wholeNumber(sheet->text(r, 1), false);
            row.company = sheet->text(r, 2);
            row.warehouse = padWarehouse(sheet->text(r, 3));
            row.salesCode = sheet->text(r, 4);
            read.push_back(std::move(row));
            // Updated at rows 100, 200 and so on, with the trimmed customer of that row.
            if (r % kRefreshEvery == 0)
                progress.setLine(3, progressLine(customer.trimmed(), r));
        }
    } catch (const std::exception&) {
        return finish(wrongFormat);
    }
    // The workbook is released before the database work begins.
    sheet.reset();

    // Taken before anything is closed; an empty path skips the compaction further down.
    const QString file = accounts.info().filePath;
    try {
        // The list's dataset is closed before its table is emptied and refilled.
        if (rows)
            rows->close();
        accounts.open();
        Transaction transaction(accounts);
        // The delete and every insert share one transaction, so an Error before commit leaves the
        // old rows in place.
        accounts.execute(QStringLiteral("DELETE FROM \"Accounts\""));
        const QString insert =
            QStringLiteral("INSERT INTO \"Accounts\" (\"CustomerID\", \"MainAcct\", "
                           "\"CompanyName\", \"Warehouse\", \"SalesCode\") VALUES (?, ?, ?, ?, ?)");
        for (const AccountRow& row : read)
            accounts.execute(insert,
                             {row.customer, row.mainAccount, row.company, row.warehouse, row.salesCode});
        transaction.commit();
    } catch (const Error& e) {
        if (rows) {
            try {
                // Reopening is attempted and its failure ignored, so the write failure still
                // reaches the user.
                rows->open();
            } catch (const Error&) {
            }
        }
        return finish(result(
            Outcome::WriteFailed,
            QStringLiteral("The accounts could not be replaced; the list is unchanged.\r\n\r\n") + e.text(),
            QStringLiteral("Import failed")));
    }

    // A file is rebuilt without the space the old rows left behind.
    if (accounts.engine() == Engine::Sqlite && !file.isEmpty()) {
        // The connection is closed so the file can be rebuilt; a failure to reopen it afterwards
        // is ignored.
        accounts.close();
        Compaction::run(file);
        try {
            accounts.open();
        } catch (const Error&) {
        }
    }
    if (rows) {
        try {
            // Reopened after any compaction, so the dataset sees the new rows.
            rows->open();
        } catch (const Error&) {
        }
    }
    progress.setLine(3, QStringLiteral("Done"));
    // The count reported is the number of rows read, which were all inserted once the commit
    // succeeded.
    return finish(result(Outcome::Imported, QStringLiteral("Import finished of file: \r\n") + workbookPath,
                         QStringLiteral("Completed"), static_cast<int>(read.size())));
}

} // namespace jov
