#pragma once

#include "db/Connection.h"
#include "db/Dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace jov {

// One row of a quote form's assignment lists: which value goes to which cells.
struct FormAssignment
{
    QString field; // a column of the quote statement, of Branches, or "Day"/"Month"/"Year"
    QString cells; // the cell list ("C5, +C6")
};

// "QuoteFormXLS.mdb" in the program folder: the cell assignments of the spreadsheet quote
// form. CellAssignments (quote and header columns), WhseCells (the location's Branches
// columns), DateCells (the parts of the form's date) and System, read and edited here.
// Messages go through the prompt, with the program's texts.
class QuoteFormFile
{
public:
    static const QString kFileName; // "QuoteFormXLS.mdb"

    // programFolder with its trailing separator; appTitle names the program in messages.
    QuoteFormFile(const QString& programFolder, const QString& appTitle);
    ~QuoteFormFile();
    QuoteFormFile(const QuoteFormFile&) = delete;
    QuoteFormFile& operator=(const QuoteFormFile&) = delete;

    QString path() const;

    // Opens the file and its lists (the date cells too when dateCells). False after the
    // message "UNABLE TO LOCATE FILE", "FILE UNAVAILABLE" or "FILE OUT OF DATE".
    bool open(bool dateCells);
    bool isOpen() const { return m_file.isOpen() && adsCellAssignments.isOpen(); }
    // Posts pending edits of the lists and closes the file.
    void close();

    // The editable lists (open after open()).
    Dataset adsCellAssignments{&m_file}; // SELECT * FROM CellAssignments ORDER BY Field
    Dataset adsSystem{&m_file};
    Dataset adsWhseCells{&m_file};
    Dataset adsDateCells{&m_file};

    // Rows with a cell list, ordered by field: the quote columns ("Quote"), the header columns
    // ("Header"), the location's columns, and the date parts.
    QList<FormAssignment> assignments(const QString& source);
    QList<FormAssignment> locationCells();
    QList<FormAssignment> dateCells();
    // The cell list of each date part ("Day", "Month", "Year"); empty when none.
    QString dateCell(const QString& part);
    // Writes each date part's cell list back.
    void setDateCells(const QString& day, const QString& month, const QString& year);

    // Brings CellAssignments in step with the column lists: every quote column (without ID,
    // JobID, CustomerID) gets a "Quote" row, every header and quote-form column a row whose
    // source becomes "Header" unless it is "Quote"; rows of columns no longer in the lists are
    // deleted; cell lists and descriptions stay. False after "FILE UNAVAILABLE".
    bool bringInStep();

    // The transfer folder as the window uses it: an existing folder as it is; a missing one
    // is reported ("UNABLE TO LOCATE FOLDER") and replaced by fallback.
    static QString checkedFolder(const QString& folder, const QString& fallback);
    static QString missingFolderText(const QString& folder);

private:
    bool openFile();
    QList<FormAssignment> read(const QString& sql, const QVariantList& params);
    QString unavailableText() const;

    QString m_folder;
    QString m_appTitle;
    Connection m_file{QStringLiteral("aconXLS")};
};

} // namespace jov
