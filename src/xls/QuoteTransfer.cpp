/*
 * Fills the program's master workbook with a quote's values and saves it as the target file. run()
 * checks the target, reads the master into memory and takes its first worksheet. writeAll() then
 * walks the form file's four assignment lists, and write() puts each value into every cell of its
 * cell list. Only after a successful save are the quotes stamped completed and the header reread.
 * The writers use the time, sells and address lines that run() set first. Cells that cannot be
 * written go to m_notSaved and do not stop the transfer.
 */
#include "xls/QuoteTransfer.h"

#include "base/Clock.h"
#include "base/FileAccess.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "db/Dataset.h"
#include "xls/CellList.h"
#include "xls/FileInUse.h"
#include "xls/QuoteFormFile.h"
#include "xls/QuoteHeader.h"
#include "xls/ShipToLines.h"
#include "xls/TransferFileName.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QFileInfo>

namespace jov {

struct QuoteTransfer::Value
{
    // Text is written as a string; Number and Percent are written as a number with a number
    // format, and Percent uses a different format.
    enum Kind { Text, Number, Percent } kind = Text;
    QString text;
    double number = 0;
};

namespace {

const QString kBreak = QStringLiteral("\r\n");

// Invalid and null values give an empty string, and a date-time at midnight drops its time.
// Doubles keep 15 significant digits, so 0.30000000000000004 is written as "0.3".
QString textOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("M/d/yyyy"));
        return dt.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("M/d/yyyy"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// Closes the progress window however the transfer ends.
class ProgressScope
{
public:
    ProgressScope() { progress().show(QStringLiteral("Transferring")); }
    // Any return after construction without done() leaves "Terminated" on the first line before
    // closing.
    ~ProgressScope()
    {
        progress().setLine(1, m_done ? QStringLiteral("Completed") : QStringLiteral("Terminated"));
        progress().close();
    }
    void done() { m_done = true; }

private:
    bool m_done = false;
};

} // namespace

QuoteTransfer::QuoteTransfer(QuoteFormFile& form, QuoteHeader& header, Dataset* quotes)
    : m_form(form), m_header(header), m_quotes(quotes)
{
}

QString QuoteTransfer::masterPath(const QString& programFolder)
{
    return files::withTrailingSeparator(programFolder) + TransferFileName::kMasterName;
}

void QuoteTransfer::markGroup(Dataset& quotes, const QList<qint64>& ids)
{
    for (qint64 id : ids) {
        if (!quotes.locate(QStringLiteral("ID"), id))
            continue;
        quotes.edit();
        quotes.setValue(QStringLiteral("GroupID"), 1);
        quotes.post();
    }
    if (!ids.isEmpty())
        quotes.locate(QStringLiteral("ID"), ids.first());
}

bool QuoteTransfer::run(const TransferOptions& options)
{
    // Cleared on each run, so they report only this transfer.
    m_notSaved.clear();
    m_completed.clear();
    const QString target = options.target;

    // 1. A workbook another program holds is left alone, and nothing else happens.
    if (xls::isFileInUse(target) ||
        (QFileInfo::exists(target) && (!QFileInfo(target).isFile() || !FileAccess::writable(target)))) {
        prompt().alert(QStringLiteral("Please close application using: ") + target,
                       QStringLiteral("File in use"), Buttons::Ok, Icon::Warning);
        return false;
    }

    ProgressScope scope;
    // Taken once, so the completion time written into the form equals the time stamped on the
    // quotes.
    m_now = Clock::now();
    // 3. The sell values: the job's sums, or the focused quote's.
    const bool jobTotals = m_header.several() && options.totalMultiple;
    // Job sums are used only with several quotes and the totalMultiple option. Otherwise the
    // focused quote's own sells are used, 0 when it is gone.
    if (jobTotals) {
        m_fabSell = m_header.fabTotal();
        m_looseSell = m_header.looseTotal();
    } else {
        m_fabSell = m_header.value(QStringLiteral("QFabSell")).toDouble();
        m_looseSell = m_header.value(QStringLiteral("QLooseSell")).toDouble();
    }
    // The two address lines built here replace ShipTo2 and ShipToCity in writeAll.
    const ShipToLines lines =
        ShipToLines::of([this](const QString& f) { return m_header.value(f); }, options.addressLine);
    m_address = lines.address;
    m_cityStateZip = lines.cityStateZip;

    // 5. The master form, read into memory: the target is only written by the save.
    progress().setLine(1, QStringLiteral("Opening spreadsheet"));
    std::unique_ptr<xls::Workbook> book;
    try {
        // An unreadable master raises the same XlsError as a broken one, so both end in one
        // NOTHING DONE alert.
        if (FileAccess::failing(FileAccess::Op::Read, masterPath(options.programFolder)))
            throw xls::XlsError(
                QStringLiteral("The workbook %1 cannot be read.").arg(masterPath(options.programFolder)));
        book = xls::Workbook::open(masterPath(options.programFolder));
    } catch (const xls::XlsError& e) {
        prompt().alert(e.text(), QStringLiteral("NOTHING DONE"), Buttons::Ok, Icon::Error);
        return false;
    }
    xls::Sheet* sheet = nullptr;
    // The first sheet that is a worksheet receives the values.
    for (int i = 0; i < book->sheetCount() && !sheet; ++i)
        if (book->sheet(i).isWorksheet())
            sheet = &book->sheet(i);
    if (!sheet) {
        prompt().alert(
            QStringLiteral("The workbook %1 has no worksheet.").arg(masterPath(options.programFolder)),
            QStringLiteral("NOTHING DONE"), Buttons::Ok, Icon::Error);
        return false;
    }

    // 6. The values.
    progress().setLine(1, QStringLiteral("Changing spreadsheet"));
    // Failures in single cells are reported inside and do not stop the save.
    writeAll(*sheet, options);

    // 7. Saved under a temporary name and renamed over the target.
    progress().setLine(1, QStringLiteral("Saving spreadsheet"));
    try {
        // Any XlsError, including the write check, returns before the quotes are marked.
        if (FileAccess::failing(FileAccess::Op::Write, target))
            throw xls::XlsError(QStringLiteral("The workbook %1 cannot be saved.").arg(target));
        book->save(target);
    } catch (const xls::XlsError&) {
        progress().setLine(1, QStringLiteral("Error Saving spreadsheet"));
        prompt().alert(QStringLiteral("The spreadsheet ") + target + QStringLiteral(" could not be saved.") +
                           kBreak + QStringLiteral("Possibly you have it open with another application."),
                       QStringLiteral("NOTHING DONE"), Buttons::Ok, Icon::Error);
        return false;
    }

    // 4. Only a written form marks the quotes completed.
    if (options.setCompleted && m_quotes)
        markCompleted(options);
    scope.done();
    return true;
}

void QuoteTransfer::markCompleted(const TransferOptions& options)
{
    // Same choice as the sells in run: all selected quotes are stamped only when their totals were
    // written.
    const bool all = m_header.several() && options.totalMultiple;
    const QList<qint64> ids = all ? m_header.ids() : QList<qint64>{m_header.focusedId()};
    const QDateTime now = m_now;
    for (qint64 id : ids) {
        // Ids that cannot be found are skipped and left out of m_completed.
        if (!m_quotes->locate(QStringLiteral("ID"), id))
            continue;
        m_quotes->edit();
        m_quotes->setValue(QStringLiteral("QuoteCompleted"), now);
        m_quotes->setValue(QStringLiteral("QuoteCompletedPerson"), options.userName);
        m_quotes->post();
        m_completed << id;
    }
    // The cursor goes back to the focused quote, then the header is reread so its values show the
    // completion.
    m_quotes->locate(QStringLiteral("ID"), m_header.focusedId());
    m_header.reopen();
}

QuoteTransfer::Value QuoteTransfer::quoteValue(const QString& field, const TransferOptions& options) const
{
    Value v;
    // The form shows the completion the save is about to mark.
    if (options.setCompleted && m_quotes) {
        if (field.compare(QLatin1String("QuoteCompleted"), Qt::CaseInsensitive) == 0) {
            v.text = textOf(m_now);
            return v;
        }
        if (field.compare(QLatin1String("QuoteCompletedPerson"), Qt::CaseInsensitive) == 0) {
            v.text = options.userName;
            return v;
        }
    }
    const Dataset& ds = m_header.dataset();
    const int index = ds.fieldIndex(field);
    const QVariant raw = m_header.value(field);
    // The sell fields take the values chosen in run, so with job totals the form shows the sums,
    // not the focused row.
    if (field.compare(QLatin1String("QFabSell"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("QLooseSell"), Qt::CaseInsensitive) == 0) {
        v.kind = Value::Number;
        v.number =
            field.compare(QLatin1String("QFabSell"), Qt::CaseInsensitive) == 0 ? m_fabSell : m_looseSell;
    } else if (field.toLower().contains(QLatin1String("percent"))) {
        v.kind = Value::Percent;
        v.number = raw.toDouble();
    } else if (index >= 0 && ds.fieldKind(index) == FieldKind::Real) {
        v.kind = Value::Number;
        v.number = raw.toDouble();
    } else {
        v.text = textOf(raw);
    }
    return v;
}

void QuoteTransfer::writeAll(xls::Sheet& sheet, const TransferOptions& options)
{
    // The lists are written in the order quote, header, location, date. A cell named in two lists
    // keeps the later value unless the later target appends.
    for (const FormAssignment& a : m_form.assignments(QStringLiteral("Quote")))
        write(sheet, a.cells, quoteValue(a.field, options));
    for (const FormAssignment& a : m_form.assignments(QStringLiteral("Header"))) {
        Value v;
        if (a.field.compare(QLatin1String("ShipTo2"), Qt::CaseInsensitive) == 0)
            v.text = m_address;
        else if (a.field.compare(QLatin1String("ShipToCity"), Qt::CaseInsensitive) == 0)
            v.text = m_cityStateZip;
        else
            v = quoteValue(a.field, options);
        write(sheet, a.cells, v);
    }
    for (const FormAssignment& a : m_form.locationCells()) {
        Value v;
        // Location values come from options.branch, not the header, and only a QVariant of type
        // double counts as a number here.
        const QVariant raw = options.branch.value(a.field);
        if (a.field.toLower().contains(QLatin1String("percent"))) {
            v.kind = Value::Percent;
            v.number = raw.toDouble();
        } else if (raw.typeId() == QMetaType::Double) {
            v.kind = Value::Number;
            v.number = raw.toDouble();
        } else {
            v.text = textOf(raw);
            // Phone and Fax text gets a label with fixed spacing in front of the value.
            if (a.field.compare(QLatin1String("Phone"), Qt::CaseInsensitive) == 0)
                v.text = QStringLiteral("Phone:    ") + v.text;
            else if (a.field.compare(QLatin1String("Fax"), Qt::CaseInsensitive) == 0)
                v.text = QStringLiteral("Fax:        ") + v.text;
        }
        write(sheet, a.cells, v);
    }
    for (const FormAssignment& a : m_form.dateCells()) {
        Value v;
        // Day and Month have no leading zero, so the 5th gives "5". Fields other than the three
        // parts are skipped.
        if (a.field.compare(QLatin1String("Day"), Qt::CaseInsensitive) == 0)
            v.text = options.date.toString(QStringLiteral("d"));
        else if (a.field.compare(QLatin1String("Month"), Qt::CaseInsensitive) == 0)
            v.text = options.date.toString(QStringLiteral("M"));
        else if (a.field.compare(QLatin1String("Year"), Qt::CaseInsensitive) == 0)
            v.text = options.date.toString(QStringLiteral("yyyy"));
        else
            continue;
        write(sheet, a.cells, v);
    }
}

void QuoteTransfer::write(xls::Sheet& sheet, const QString& cells, const Value& value)
{
    // Each target in the list is handled on its own: a failure is noted and the loop goes on with
    // the next target.
    for (const CellTarget& t : CellList::parse(cells)) {
        try {
            // An unparsable target throws with its own name, so it is reported like a cell that
            // refused the write.
            if (!t.valid())
                throw xls::XlsError(t.name);
            if (value.kind == Value::Text) {
                QString text = value.text;
                // Append joins the cell's current text or number and the value with a space: "Rev"
                // and "B" give "Rev B". A cell that is empty or of another type gets the value
                // alone.
                if (t.append) {
                    const xls::CellValue old = sheet.value(t.row, t.column);
                    QString before;
                    if (old.type == xls::CellType::Text)
                        before = old.text.text;
                    else if (old.type == xls::CellType::Number)
                        before = QString::number(old.number, 'g', 15);
                    if (!before.isEmpty())
                        text = before + QLatin1Char(' ') + text;
                }
                sheet.setText(t.row, t.column, text);
            } else {
                // Numbers get quote format 2 for Percent or 3 otherwise, and are aligned right.
                sheet.setNumber(t.row, t.column, value.number);
                sheet.setNumberFormat(t.row, t.column,
                                      xls::CellStyles::quoteFormat(value.kind == Value::Percent ? 2 : 3));
                sheet.setAlignment(t.row, t.column, xls::HorizontalAlignment::Right);
            }
        } catch (const xls::XlsError&) {
            // Names of failed targets collect for the caller, and each failure also shows its own
            // note.
            m_notSaved << t.name;
            prompt().note(QStringLiteral("Could not save to cell: ") + t.name + QLatin1Char('.') + kBreak +
                              QStringLiteral("Possibly the cell is protected."),
                          QStringLiteral("VALUE NOT SAVED"), Buttons::Ok, Icon::Warning);
        }
    }
}

} // namespace jov
