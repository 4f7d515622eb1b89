/*
 * Turns the current row of a Branches dataset into a LocationRow and splits a Folder value into
 * its folder and its file name. Field reads go through helpers that give an empty string or false
 * when the column is missing or there is no current row, so read works on a list without some
 * columns. quoteFileOf does the splitting, and folderOf and fileNameOf each return one part of its
 * result.
 */
#include "locations/LocationRow.h"

#include "base/FileHelpers.h"
#include "data/Schema.h"
#include "db/Dataset.h"

namespace jov {

namespace {

// Values come back trimmed; "  W01 " reads as "W01".
QString textOf(const Dataset& ds, const char* field)
{
    const int i = ds.fieldIndex(QLatin1String(field));
    if (i < 0 || ds.currentRow() < 0)
        return QString();
    return ds.text(ds.currentRow(), i).trimmed();
}

bool flagOf(const Dataset& ds, const char* field)
{
    const int i = ds.fieldIndex(QLatin1String(field));
    return i >= 0 && ds.currentRow() >= 0 && ds.boolean(ds.currentRow(), i);
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Index just past the last separator; 0 when the value has none.
qsizetype fileNameStart(const QString& value)
{
    // Scans backwards for either slash kind; for "C:\Data\JOV.mdb" the cut stops at 8, just past
    // the second backslash.
    qsizetype cut = value.size();
    while (cut > 0 && !isSeparator(value[cut - 1]))
        --cut;
    return cut;
}

} // namespace

LocationRow LocationRow::read(const Dataset& branches)
{
    LocationRow r;
    r.code = textOf(branches, "Warehouse");
    r.name = textOf(branches, "Name");
    r.region = textOf(branches, "VeltraneAccountName");
    const int colour = branches.fieldIndex(QStringLiteral("MainColor"));
    // A null colour keeps kWhite instead of reading as 0.
    if (colour >= 0 && branches.currentRow() >= 0 && !branches.isNull(branches.currentRow(), colour))
        r.colour = int(branches.integer(branches.currentRow(), colour));
    r.folderValue = textOf(branches, "Folder");
    r.sqlServer = flagOf(branches, "SqlSvr");
    r.server = textOf(branches, "SQLServer");
    r.database = textOf(branches, "SQLDatabase");
    r.user = textOf(branches, "SQLUser");
    // A password may begin or end with a blank: it is kept exactly.
    const int password = branches.fieldIndex(QStringLiteral("SQLPassword"));
    if (password >= 0 && branches.currentRow() >= 0)
        r.password = branches.text(branches.currentRow(), password);
    r.passcode = textOf(branches, "Passcode");
    return r;
}

// The cut splits the trimmed value; "C:\Data\" yields the folder "C:\Data\" and the default file
// name, while "Q.mdb" has no separator, so cut is 0 and the whole value is the file name.
QuoteFileLocation LocationRow::quoteFileOf(const QString& folderValue)
{
    const QString value = folderValue.trimmed();
    const qsizetype cut = fileNameStart(value);
    QuoteFileLocation where;
    where.folder = files::withTrailingSeparator(value.left(cut));
    where.fileName = value.mid(cut);
    if (where.fileName.isEmpty())
        where.fileName = schema::kQuoteFileDefault;
    return where;
}

QString LocationRow::folderOf(const QString& folderValue)
{
    return quoteFileOf(folderValue).folder;
}

QString LocationRow::fileNameOf(const QString& folderValue)
{
    return quoteFileOf(folderValue).fileName;
}

} // namespace jov
