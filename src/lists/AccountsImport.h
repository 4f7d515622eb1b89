#pragma once

#include "lists/AccountSheet.h"

#include <QString>
#include <QStringList>

namespace jov {

class Connection;
class Dataset;
class Progress;

// Replaces the accounts list ("Accounts.mdb") with the rows of a workbook whose first sheet
// starts with the header "CUST", "PRIMARY", "CUST-NAME", "WHSE", "SLSM". Every row is read
// first; the old list is replaced only then, in one transaction, so a workbook that cannot
// be read to its end, or a write that fails, leaves the old list as it was.
class AccountsImport
{
public:
    enum class Outcome { Imported, CannotOpen, WrongFormat, WriteFailed };
    struct Result
    {
        Outcome outcome = Outcome::WrongFormat;
        int rows = 0;    // accounts written
        QString text;    // the message for the user
        QString caption; // and its caption
    };

    static const QStringList kHeader;
    static QString confirmationText();
    static QString fileFilter();

    // "12" -> "0012", "" -> "0000"; longer codes stay as they are.
    static QString padWarehouse(const QString& code);

    // Runs the import into the list behind accounts (a file: it is compacted afterwards and
    // opened again). rows, when given, is the list's dataset: closed before and reopened
    // after. Progress shows the reading every 100 rows.
    static Result run(const QString& workbookPath, const AccountSheetOpener& openSheet, Connection& accounts,
                      Dataset* rows, Progress& progress);
};

} // namespace jov
