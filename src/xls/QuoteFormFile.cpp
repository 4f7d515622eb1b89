/*
 * Opens the SQLite file holding the quote form's cell assignments from the program folder. Four
 * public datasets share its one connection, and short-lived datasets on that same connection read
 * the row lists. open() must succeed before the public datasets are used; bringInStep opens the
 * connection itself when it is closed. Failures reach the user as a prompt alert and a false
 * return, not as an exception. close() posts pending edits before closing.
 */
#include "xls/QuoteFormFile.h"

#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "data/Schema.h"

#include <QFileInfo>

namespace jov {

// path() joins this name to m_folder, which always ends with a separator, so no separator is added
// there.
const QString QuoteFormFile::kFileName = QStringLiteral("QuoteFormXLS.mdb");

namespace {

// CRLF between message lines; doubled, it leaves a blank line before the advice.
const QString kBreak = QStringLiteral("\r\n");

// The column list entries that never go to the form.
bool excluded(const QString& field)
{
    for (const char* name : {"ID", "JobID", "CustomerID"})
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QuoteFormFile::QuoteFormFile(const QString& programFolder, const QString& appTitle)
    : m_folder(files::withTrailingSeparator(programFolder)), m_appTitle(appTitle)
{
    adsCellAssignments.setObjectName(QStringLiteral("adsCellAssignments"));
    adsSystem.setObjectName(QStringLiteral("adsXLSSystem"));
    adsWhseCells.setObjectName(QStringLiteral("adsWhseCells"));
    adsDateCells.setObjectName(QStringLiteral("adsDateCells"));
}

QuoteFormFile::~QuoteFormFile()
{
    // close() may throw a jov::Error while posting or closing. A destructor must not let it
    // escape, so it is swallowed here.
    try {
        close();
    } catch (...) {
    }
}

QString QuoteFormFile::path() const
{
    return m_folder + kFileName;
}

QString QuoteFormFile::unavailableText() const
{
    QString text = QStringLiteral("The file ") + path() + QStringLiteral(" can not be accessed.");
    // The lock and sharing advice is added only when the folder is on the network, after a blank
    // line.
    if (files::isNetworkFolder(m_folder))
        text += kBreak + kBreak +
                QStringLiteral("Please make sure that the file is not locked and the folder is shared.");
    return text;
}

bool QuoteFormFile::openFile()
{
    if (!QFileInfo::exists(path())) {
        prompt().alert(QStringLiteral("The file ") + path() + QStringLiteral(" could not be found.") +
                           kBreak + QStringLiteral("Please re-install ") + m_appTitle + QLatin1Char('.'),
                       QStringLiteral("UNABLE TO LOCATE FILE"), Buttons::Ok, Icon::Error);
        // The path is tested again after the alert, so a file that appears while the message is
        // shown is still opened; otherwise the result is false.
        if (!QFileInfo::exists(path()))
            return false;
    }
    // Any Error from setting up or opening the SQLite connection becomes the FILE UNAVAILABLE
    // alert.
    try {
        m_file.setInfo(ConnectionInfo::sqliteFile(path()));
        m_file.open();
    } catch (const Error&) {
        prompt().alert(unavailableText(), QStringLiteral("FILE UNAVAILABLE"), Buttons::Ok, Icon::Error);
        return false;
    }
    return true;
}

bool QuoteFormFile::open(bool dateCells)
{
    if (!openFile())
        return false;
    try {
        adsCellAssignments.setStatement(
            QStringLiteral("SELECT * FROM \"CellAssignments\" ORDER BY \"Field\""));
        adsCellAssignments.open();
        // The five columns are checked by name after opening. A table lacking any of them throws
        // MissingObject, which the catch below reports as an out-of-date file, like a failed
        // query.
        for (const char* column : {"Source", "Descrip", "Field", "Cell", "Checked"})
            if (adsCellAssignments.fieldIndex(QLatin1String(column)) < 0)
                throw Error(ErrorKind::MissingObject,
                            QStringLiteral("CellAssignments.") + QLatin1String(column));
    } catch (const Error&) {
        // Only this dataset and the connection are closed here, since the other datasets have not
        // been opened yet.
        adsCellAssignments.close();
        m_file.close();
        prompt().alert(QStringLiteral("The file ") + m_folder + kFileName +
                           QStringLiteral(" is out of date.") + kBreak + kBreak +
                           QStringLiteral("Please copy a ") + kFileName +
                           QStringLiteral(" file from a current version of ") + m_appTitle +
                           QStringLiteral(" to: ") + m_folder,
                       QStringLiteral("FILE OUT OF DATE"), Buttons::Ok, Icon::Error);
        return false;
    }
    // From here on a failure goes through close(), which also closes adsCellAssignments, already
    // open.
    try {
        adsSystem.setStatement(QStringLiteral("SELECT * FROM \"System\""));
        adsSystem.open();
        adsWhseCells.setStatement(QStringLiteral("SELECT * FROM \"WhseCells\" ORDER BY \"Field\""));
        adsWhseCells.open();
        // DateCells is opened only on request; close() calls close on it either way.
        if (dateCells) {
            adsDateCells.setStatement(QStringLiteral("SELECT * FROM \"DateCells\""));
            adsDateCells.open();
        }
    } catch (const Error&) {
        close();
        prompt().alert(unavailableText(), QStringLiteral("FILE UNAVAILABLE"), Buttons::Ok, Icon::Error);
        return false;
    }
    return true;
}

void QuoteFormFile::close()
{
    // A dataset still in edit mode is posted first, so edits made through the public datasets are
    // written before the connection closes.
    for (Dataset* ds : {&adsCellAssignments, &adsSystem, &adsWhseCells, &adsDateCells}) {
        if (ds->isEditing())
            ds->post();
        ds->close();
    }
    m_file.close();
}

QList<FormAssignment> QuoteFormFile::read(const QString& sql, const QVariantList& params)
{
    // A dataset local to this call, so the public datasets' current rows are not moved. Columns
    // are read by name, so each query must select Field and Cell.
    Dataset ds(&m_file);
    ds.setStatement(sql, params);
    ds.open();
    QList<FormAssignment> out;
    for (ds.first(); !ds.atEnd(); ds.next())
        out << FormAssignment{ds.value(QStringLiteral("Field")).toString(),
                              ds.value(QStringLiteral("Cell")).toString()};
    return out;
}

QList<FormAssignment> QuoteFormFile::assignments(const QString& source)
{
    // Rows whose cell list is empty or only spaces are left out.
    return read(QStringLiteral("SELECT \"Field\", \"Cell\" FROM \"CellAssignments\" WHERE \"Source\" = ? AND "
                               "length(trim(\"Cell\")) > 0 ORDER BY \"Field\""),
                {source});
}

QList<FormAssignment> QuoteFormFile::locationCells()
{
    return read(
        QStringLiteral("SELECT \"Field\", \"Cell\" FROM \"WhseCells\" WHERE length(trim(\"Cell\")) > 0 "
                       "ORDER BY \"Field\""),
        {});
}

QList<FormAssignment> QuoteFormFile::dateCells()
{
    return read(
        QStringLiteral("SELECT \"Field\", \"Cell\" FROM \"DateCells\" WHERE length(trim(\"Cell\")) > 0 "
                       "ORDER BY \"Field\""),
        {});
}

QString QuoteFormFile::dateCell(const QString& part)
{
    // Unlike dateCells(), rows with blank cells are read too, so a part with an empty cell list
    // yields that empty text. The first match, ignoring case, wins.
    for (const FormAssignment& a :
         read(QStringLiteral("SELECT \"Field\", \"Cell\" FROM \"DateCells\" ORDER BY \"Field\""), {}))
        if (a.field.compare(part, Qt::CaseInsensitive) == 0)
            return a.cells;
    return {};
}

void QuoteFormFile::setDateCells(const QString& day, const QString& month, const QString& year)
{
    const QList<std::pair<QString, QString>> parts{
        {QStringLiteral("Day"), day}, {QStringLiteral("Month"), month}, {QStringLiteral("Year"), year}};
    // Each value is trimmed and upper-cased before the update, e.g. " c5, +c6 " is stored as "C5,
    // +C6". A part without a row updates nothing.
    for (const auto& [part, cells] : parts)
        m_file.execute(QStringLiteral("UPDATE \"DateCells\" SET \"Cell\" = ? WHERE \"Field\" = ?"),
                       {cells.trimmed().toUpper(), part});
    // Requery so an open adsDateCells shows the rows just changed through the connection.
    if (adsDateCells.isOpen())
        adsDateCells.requery();
}

bool QuoteFormFile::bringInStep()
{
    // Only the connection is opened here, not the public datasets.
    if (!m_file.isOpen() && !openFile())
        return false;
    try {
        // All steps run in one transaction, committed only at the end. An Error from opening or
        // marking skips the commit and gives the alert.
        Transaction t(m_file);
        try {
            // Every row is unmarked first. Rows marked again below survive; the rest are deleted
            // at the end. A failure of this update is ignored.
            m_file.execute(QStringLiteral("UPDATE \"CellAssignments\" SET \"Checked\" = ?"), {false});
        } catch (const Error&) {
        }
        Dataset ds(&m_file);
        ds.setStatement(QStringLiteral("SELECT * FROM \"CellAssignments\" ORDER BY \"Field\""));
        ds.open();
        // An existing row keeps its cells and description. A quote column always sets the source
        // to Quote; a header pass changes it to Header only when it is not already Quote. A new
        // row gets field and source. Either way the row is flagged Checked and posted.
        auto mark = [&](const QString& field, bool quote) {
            if (excluded(field))
                return;
            if (ds.locate(QStringLiteral("Field"), field, true)) {
                ds.edit();
                if (quote || ds.value(QStringLiteral("Source")).toString() != QLatin1String("Quote"))
                    ds.setValue(QStringLiteral("Source"),
                                quote ? QStringLiteral("Quote") : QStringLiteral("Header"));
            } else {
                ds.append();
                ds.setValue(QStringLiteral("Field"), field);
                ds.setValue(QStringLiteral("Source"),
                            quote ? QStringLiteral("Quote") : QStringLiteral("Header"));
            }
            ds.setValue(QStringLiteral("Checked"), true);
            ds.post();
        };
        // Quote columns go first, so a column also in the header or quote-form lists keeps Quote:
        // the second pass finds Quote and leaves the source alone.
        for (const QString& field : schema::quoteColumns())
            mark(field.trimmed(), true);
        for (const QString& field : schema::headerColumns() + schema::quoteFormColumns())
            mark(field.trimmed(), false);
        try {
            // Unchecked rows are those whose columns left the lists. An error here is ignored and
            // the commit still happens.
            m_file.execute(QStringLiteral("DELETE FROM \"CellAssignments\" WHERE NOT \"Checked\""));
        } catch (const Error&) {
        }
        t.commit();
    } catch (const Error&) {
        prompt().alert(unavailableText(), QStringLiteral("FILE UNAVAILABLE"), Buttons::Ok, Icon::Error);
        return false;
    }
    return true;
}

QString QuoteFormFile::missingFolderText(const QString& folder)
{
    QString text = QStringLiteral("The folder ") + folder + QStringLiteral(" could not be found.");
    // Network folders get an extra hint. The text always ends with the request to re-assign.
    if (files::isNetworkFolder(folder))
        text += kBreak + kBreak +
                QStringLiteral("Please make sure that the computer on the network is on and available.");
    return text + kBreak + QStringLiteral("Please re-assign.");
}

QString QuoteFormFile::checkedFolder(const QString& folder, const QString& fallback)
{
    // An empty string counts as missing, not as the current folder. The fallback is returned with
    // a separator but is not itself checked.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return files::withTrailingSeparator(folder);
    prompt().alert(missingFolderText(folder), QStringLiteral("UNABLE TO LOCATE FOLDER"), Buttons::Ok,
                   Icon::Warning);
    return files::withTrailingSeparator(fallback);
}

} // namespace jov
