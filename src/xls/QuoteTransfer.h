#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace jov {

class Dataset;
class QuoteFormFile;
class QuoteHeader;

namespace xls {
class Sheet;
}

// What one transfer is told besides the quote.
struct TransferOptions
{
    QString programFolder; // holds the master form "QuoteFormInit.xls"
    QString target;        // the workbook to write: transfer folder + checked file name
    QDate date;            // the form's date
    int addressLine = 2;   // 1..4
    bool setCompleted = true;
    bool totalMultiple = true; // several quotes: the sums of their sells, and all marked completed
    QString userName;          // QuoteCompletedPerson
    QVariantMap branch;        // the location's Branches row; empty when it was not found
};

// The transfer of a quote (or the quotes of one job) into a copy of the master quote form:
// the values of the cell assignments written to the form's first sheet, the workbook saved
// under a temporary name and renamed over the target, and only then the quotes marked
// completed. Progress lines and messages go to the shared progress window and the prompt.
class QuoteTransfer
{
public:
    // quotes: the dataset whose posts mark the quotes completed (its before-post hook runs the
    // posting rules); nullptr when nothing is to be marked.
    QuoteTransfer(QuoteFormFile& form, QuoteHeader& header, Dataset* quotes);

    // True when the workbook was written.
    bool run(const TransferOptions& options);

    // The cells that could not be written in the last run ("ZZ9").
    const QStringList& cellsNotSaved() const { return m_notSaved; }
    // The quotes marked completed by the last run.
    const QList<qint64>& completed() const { return m_completed; }

    // Marks the selected quotes of one job (GroupID = 1), one post each; quotes not among
    // the dataset's rows are skipped. Other quotes keep their GroupID.
    static void markGroup(Dataset& quotes, const QList<qint64>& ids);

    static QString masterPath(const QString& programFolder);

private:
    struct Value;
    void writeAll(xls::Sheet& sheet, const TransferOptions& options);
    void write(xls::Sheet& sheet, const QString& cells, const Value& value);
    Value quoteValue(const QString& field, const TransferOptions& options) const;
    void markCompleted(const TransferOptions& options);

    QuoteFormFile& m_form;
    QuoteHeader& m_header;
    Dataset* m_quotes;
    double m_fabSell = 0;
    double m_looseSell = 0;
    QDateTime m_now; // the completion time of this run
    QString m_address;
    QString m_cityStateZip;
    QStringList m_notSaved;
    QList<qint64> m_completed;
};

} // namespace jov
