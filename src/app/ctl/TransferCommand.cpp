/*
 * Implements the "transfer" command, which fills the master quote form with one or more quotes and
 * saves it as a workbook. It first validates the IDs, dates, flags and the output name, then
 * installs StderrPrompt and StderrProgress so the transfer code's messages and progress go to
 * standard error. The master form and the quote edit session are opened next; the first ID is the
 * focused quote, and its location chooses the branch row. QuoteTransfer then fills and saves the
 * workbook. The session is committed only when the transfer succeeds and rolled back when it
 * reports failure.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "app/ctl/QuoteEditSession.h"
#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "xls/QuoteFormFile.h"
#include "xls/QuoteHeader.h"
#include "xls/QuoteTransfer.h"
#include "xls/ShipToLines.h"
#include "xls/TransferFileName.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "Fills a copy of the master quote form \"QuoteFormInit.xls\" of the program folder with the\n"
    "quote --id as \"Transfer\" of the XLS Transfer window does, through the cell assignments of\n"
    "\"QuoteFormXLS.mdb\", and writes it to --out (its name checked as the window checks it:\n"
    "\"Job.xlsx\" becomes \"Job.XLS\"). Several --id make one job: the first is the focused quote;\n"
    "with --total-multiple 1 (default) the form gets the sums of their sells and all of them are\n"
    "marked completed. The quotes are marked completed (--set-completed, default 1) only after\n"
    "the workbook was saved. The location's lines come from \"Locations.mdb\" of the program\n"
    "folder. Messages go to standard error; exit 1 and nothing changed on failure.";

// The window's messages, on standard error.
class StderrPrompt final : public Prompt
{
public:
    // The constructor installs this object as the global prompt and the destructor clears it
    // again. prompt() therefore uses it only while this object is alive.
    explicit StderrPrompt(QTextStream& err) : m_err(err) { setPrompt(this); }
    ~StderrPrompt() override { setPrompt(nullptr); }
    // A note with only an Ok button counts as acknowledged. Any other button set returns TimedOut
    // instead of a choice.
    Answer note(const QString& text, const QString& caption, Buttons buttons, Icon, int) override
    {
        print(text, caption);
        return buttons == Buttons::Ok ? Answer::Ok : Answer::TimedOut;
    }
    Answer alert(const QString& text, const QString& caption, Buttons buttons, Icon) override
    {
        print(text, caption);
        // An alert that offers more than Ok is answered No, so any confirmation it asks for is
        // declined.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    // Every input request gets no text back.
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }

private:
    void print(QString text, const QString& caption)
    {
        // Window texts use CR LF line breaks; they are turned into plain line breaks, so "a\r\nb"
        // prints as two lines.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_err << caption << ": " << text << Qt::endl;
    }
    QTextStream& m_err;
};

// When the option is absent, *value keeps the caller's default and the call succeeds. Only "0" and
// "1" are accepted, so "true" or "2" sets *error and returns false.
bool readFlag(const QCommandLineParser& parser, const QString& name, bool* value, QString* error)
{
    if (!parser.isSet(name))
        return true;
    const QString v = parser.value(name);
    if (v != QLatin1String("0") && v != QLatin1String("1")) {
        *error = QStringLiteral("--%1: \"%2\" is neither 0 nor 1.").arg(name, v);
        return false;
    }
    *value = v == QLatin1String("1");
    return true;
}

// The location's row of the program folder's locations list; empty when there is none.
QVariantMap branchRow(const QString& programFolder, const QString& code)
{
    QVariantMap row;
    const QString path = QDir(programFolder).filePath(QStringLiteral("Locations.mdb"));
    // A missing list file or an empty location code returns the empty map without opening
    // anything. The caller treats that the same as an unknown location.
    if (!QFileInfo::exists(path) || code.isEmpty())
        return row;
    Connection c(QStringLiteral("transferLocations"));
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    Dataset ds(&c);
    // The location code is bound to the placeholder, not pasted into the SQL text.
    ds.setStatement(QStringLiteral("SELECT * FROM \"Branches\" WHERE \"Warehouse\" = ?"), {code});
    ds.open();
    // Only the first matching branch is used, and each of its columns becomes a map entry keyed by
    // field name.
    if (ds.recordCount() > 0) {
        ds.first();
        for (int f = 0; f < ds.fieldCount(); ++f)
            row.insert(ds.fieldName(f), ds.value(f));
    }
    return row;
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    QuoteEditSession::addOptions(parser);
    parser.addOptions({
        {QStringLiteral("id"), QStringLiteral("A quote to transfer; repeat it for the quotes of one job."),
         QStringLiteral("N")},
        {QStringLiteral("out"), QStringLiteral("The workbook to write."), QStringLiteral("PATH")},
        {QStringLiteral("date"), QStringLiteral("The form's date (default today)."),
         QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("address-line"), QStringLiteral("The ship-to address line, 1 to 4 (default 2)."),
         QStringLiteral("N")},
        {QStringLiteral("set-completed"), QStringLiteral("Mark the quotes completed (default 1)."),
         QStringLiteral("0|1")},
        {QStringLiteral("total-multiple"), QStringLiteral("Several quotes: their sums (default 1)."),
         QStringLiteral("0|1")},
    });
    CtlCommandLine line(QStringLiteral("transfer"),
                        QStringLiteral("FILE --id N [--id M]... --out PATH [options]"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    // Exactly one positional quote file is required.
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give one quote file."), env);
    QList<qint64> ids;
    QVariantList idParams;
    QStringList marks;
    // Repeated IDs are dropped while the first order is kept, so "--id 5 --id 3 --id 5" gives ids
    // 5, 3 and marks "?", "?". ids, idParams and marks always stay the same length. Text that is
    // not a number, and any ID of 0 or below, ends with a usage error.
    for (const QString& text : parser.values(QStringLiteral("id"))) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok || id <= 0)
            return line.usageError(QStringLiteral("--id: \"%1\" is no quote ID.").arg(text), env);
        if (!ids.contains(id)) {
            ids << id;
            idParams << id;
            marks << QStringLiteral("?");
        }
    }
    if (ids.isEmpty())
        return line.usageError(QStringLiteral("--id: no quote given."), env);
    if (parser.value(QStringLiteral("out")).isEmpty())
        return line.usageError(QStringLiteral("--out: no workbook given."), env);
    TransferOptions options;
    options.programFolder = env.programFolder;
    // The form's date defaults to today. --date accepts only the ISO YYYY-MM-DD form, and anything
    // else is a usage error.
    options.date = QDate::currentDate();
    if (parser.isSet(QStringLiteral("date"))) {
        options.date = QDate::fromString(parser.value(QStringLiteral("date")), Qt::ISODate);
        if (!options.date.isValid())
            return line.usageError(
                QStringLiteral("--date: \"%1\" is no date.").arg(parser.value(QStringLiteral("date"))), env);
    }
    // An empty or absent --address-line falls back to "2" before ShipToLines converts it.
    options.addressLine = ShipToLines::lineNumber(parser.value(QStringLiteral("address-line")).isEmpty()
                                                      ? QStringLiteral("2")
                                                      : parser.value(QStringLiteral("address-line")));
    QString error;
    QuoteEditSession session;
    // The checks short-circuit, so error holds the message of the first failing check and the
    // later options are not read.
    if (!readFlag(parser, QStringLiteral("set-completed"), &options.setCompleted, &error) ||
        !readFlag(parser, QStringLiteral("total-multiple"), &options.totalMultiple, &error) ||
        !session.readOptions(parser, &error))
        return line.usageError(error, env);

    // The prompt and progress hooks are installed before the file-name checks, because those
    // checks report through prompt().
    StderrPrompt messages(env.err);
    StderrProgress progressLines(env.err);
    setProgress(&progressLines);
    // This destructor clears the global progress hook on every return from run. Being declared
    // after progressLines, it runs first, so the hook is cleared before the object it points to is
    // destroyed.
    struct ProgressReset
    {
        ~ProgressReset() { setProgress(nullptr); }
    } progressReset;

    // The file name as the window's check leaves it, in the folder given.
    const QFileInfo out(parser.value(QStringLiteral("out")));
    // An empty result means the name was rejected. For example, "Job.xlsx" is checked into
    // "Job.XLS".
    const QString name = TransferFileName::checked(out.fileName());
    if (name.isEmpty()) {
        prompt().alert(QStringLiteral("The spreadsheet file name has not been selected."),
                       QStringLiteral("\"XLS Spreadsheet\" can not be blank"));
        return ExitFailure;
    }
    if (TransferFileName::isMaster(name)) {
        prompt().alert(QStringLiteral("You can not use the name of the Master XLS file."),
                       QStringLiteral("INVALID FILE NAME"));
        return ExitFailure;
    }
    // The folder is taken from the absolute path, so a relative --out resolves against the current
    // directory.
    const QString folder = out.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        prompt().alert(QuoteFormFile::missingFolderText(files::withTrailingSeparator(folder)),
                       QStringLiteral("UNABLE TO LOCATE FOLDER"));
        return ExitFailure;
    }
    // The target uses the checked name, so it can differ from --out. The path printed at the end
    // shows the one actually used.
    options.target = QDir(folder).filePath(name);

    try {
        QuoteFormFile form(env.programFolder, QStringLiteral("Vantrel System"));
        if (!form.open(false))
            return ExitFailure;
        const QString file = parser.positionalArguments().first();
        // The filter reads like "\"ID\" IN (?, ?)" with one mark per distinct ID, and the values
        // are bound from idParams in the same order.
        if (!session.open(file,
                          QStringLiteral("\"ID\" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          idParams, env, QStringLiteral("transfer")))
            return ExitFailure;
        Dataset& quotes = session.quotes();
        // Every requested ID must be present. A missing one ends the command before anything is
        // marked or written.
        for (qint64 id : ids) {
            if (!quotes.locate(QStringLiteral("ID"), id)) {
                env.err << "jovctl transfer: there is no quote " << id << " in " << file << Qt::endl;
                return ExitFailure;
            }
        }
        // The check loop left the cursor on the last ID, so the first, focused quote is located
        // again before its location is read.
        quotes.locate(QStringLiteral("ID"), ids.first());
        const QString location = quotes.value(QStringLiteral("Warehouse")).toString();
        options.userName = session.user();
        options.branch = branchRow(env.programFolder, location);
        // A location missing from the list only prints a note, and the transfer continues with
        // those cells empty.
        if (options.branch.isEmpty())
            env.err << "jovctl transfer: the location \"" << location
                    << "\" is not in the locations list; its cells stay empty." << Qt::endl;
        // Grouping happens only when the job has more than one quote.
        if (ids.size() > 1)
            QuoteTransfer::markGroup(quotes, ids);
        QuoteHeader header(*quotes.connection());
        // The location is passed only for a server dialect; a file database gets an empty string.
        header.open(ids.first(), ids,
                    session.quotes().connection()->dialect().isServer() ? location : QString());
        if (ids.size() > 1)
            env.err << header.totalsText() << Qt::endl;
        QuoteTransfer transfer(form, header, &quotes);
        // A failed transfer rolls back the edit session, so no quote stays marked completed.
        if (!transfer.run(options)) {
            session.rollback();
            return ExitFailure;
        }
        session.commit();
        // The workbook path actually written goes to standard output.
        env.out << options.target << Qt::endl;
    } catch (const Error& e) {
        env.err << "jovctl transfer: " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{{"transfer", "fill the spreadsheet quote form with quotes", &run}};

} // namespace

} // namespace jov
