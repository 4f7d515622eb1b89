/*
 * Implements "list". QuoteListOptions reads the file and grid options, and QuoteSelection opens
 * the quotes the grid would show. A header of the dataset's field names is written first, then one
 * CSV record per row, each value formatted by quoteCsvValue.
 */
#include "app/ctl/CsvWriter.h"
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/QuoteListOptions.h"
#include "app/ctl/QuoteRowCsv.h"
#include "app/ctl/QuoteSelection.h"
#include "base/DayNumber.h"
#include "base/Error.h"
#include "db/FieldValue.h"

namespace jov {

namespace {

const char* const kHelp =
    "Prints the quotes of a quote file that the grid shows with these options, in its order, as\n"
    "comma-separated values: a header row with the column names, then one record per quote.\n"
    "Dates are written as YYYY-MM-DD HH:MM:SS, yes/no as 1 (yes) and 0 (no), numbers as stored,\n"
    "empty values as empty fields; records end with CR LF. The file is opened read only.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    QuoteListOptions::addTo(parser);
    CtlCommandLine line(QStringLiteral("list"), QStringLiteral("[options] FILE"), QString::fromLatin1(kHelp),
                        parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QuoteListOptions options;
    QString error;
    if (!options.read(parser, &error))
        return line.usageError(error, env);

    // An error from opening or reading ends the command with ExitFailure; any records written
    // before the error stay on standard output.
    try {
        QuoteSelection selection(options);
        Dataset& quotes = selection.quotes();
        CsvWriter csv(env.out);
        csv.writeRecord(quotes.fieldNames());
        // One record list is reused and cleared for each row, so each record holds exactly
        // fieldCount values in field order.
        QStringList record;
        for (int row = 0; row < quotes.recordCount(); ++row) {
            record.clear();
            for (int field = 0; field < quotes.fieldCount(); ++field)
                record << quoteCsvValue(quotes, row, field);
            csv.writeRecord(record);
        }
    } catch (const Error& e) {
        env.err << "jovctl list: cannot read " << options.file << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{{"list", "print the quotes the grid shows as CSV", &run}};

} // namespace

} // namespace jov
