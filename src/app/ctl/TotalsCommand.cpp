/*
 * Implements the "totals" command, which prints the grid's footer totals as CSV. It reads the
 * shared quote-list options and an optional --group choice, then builds the QuoteSelection those
 * options describe. QuoteTotals computes the footers from that selection, with the grid footer
 * moved to the front. The kCells table drives both the header row and each record, so the columns
 * always appear in the same order. An Error thrown while selecting or computing ends the command
 * with a message on standard error and a failure exit.
 */
#include "app/ctl/CsvWriter.h"
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/QuoteListOptions.h"
#include "app/ctl/QuoteSelection.h"
#include "base/Error.h"
#include "grid/QuoteTotals.h"

namespace jov {

namespace {

const char* const kHelp =
    "Prints the footer totals the grid shows for the quotes it shows with these options, as\n"
    "comma-separated values: a header row, then the grid footer (\"Displayed Totals\") and, with\n"
    "--group, one record per week and/or day footer in the grid's order (weeks newest first\n"
    "unless --recent-last, days oldest first inside a week).\n"
    "Columns: level (0 the grid footer, 1 the footer under a group, 2 the week footer under a\n"
    "day footer), group (the group row's text; empty for the grid footer), count (the quotes),\n"
    "then each footer cell's text as the grid paints it, empty where it shows nothing. The\n"
    "ratios keep the blanks that align them in the grid: \"On Time: 88%\", \"On Time:  5%\",\n"
    "\"AvgTime: 17.3\", \"AvgTime:    4\". Records end with CR LF. The file is opened read only.";

// The position in this list is cast straight to QuoteGrouping, so "none" becomes value 0, "week"
// 1, "day" 2 and "week-day" 3. Reordering or adding entries must follow that enumeration.
const QStringList kGroupings{QStringLiteral("none"), QStringLiteral("week"), QStringLiteral("day"),
                             QStringLiteral("week-day")};

// CSV header -> the caption of the footer cell it shows.
const std::pair<const char*, const char*> kCells[] = {
    {"Fab Cost", "Fab Cost"},     {"Fab Sell", "Fab Sell"},         {"Loose Cost", "Loose Cost"},
    {"Loose Sell", "Loose Sell"}, {"Overall Sell", "Overall Sell"}, {"Fab %", "Fab %"},
    {"Loose %", "Loose %"},       {"Overall %", "Overall %"},       {"On Time", "Quote Recd"},
    {"AvgTime", "Listing Comp"},  {"24-48", "Quote Comp"},          {"Won", "Company"},
};

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    QuoteListOptions::addTo(parser);
    parser.addOption(
        {QStringLiteral("group"),
         QStringLiteral("Footers of groups: %1 (default: none).").arg(kGroupings.join(QStringLiteral(", "))),
         QStringLiteral("GROUPING")});
    CtlCommandLine line(QStringLiteral("totals"), QStringLiteral("[options] FILE"),
                        QString::fromLatin1(kHelp), parser);
    // When parse returns a value, the command ends with that exit code. Only an empty result goes
    // on to read the options.
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QuoteListOptions options;
    QString error;
    if (!options.read(parser, &error))
        return line.usageError(error, env);
    QuoteTotalsOptions totals;
    // Without --group, totals.grouping keeps the default of QuoteTotalsOptions.
    if (parser.isSet(QStringLiteral("group"))) {
        const QString name = parser.value(QStringLiteral("group"));
        const qsizetype index = kGroupings.indexOf(name);
        // QStringList::indexOf compares case-sensitively, so "Week" is rejected with a usage
        // error.
        if (index < 0)
            return line.usageError(QStringLiteral("--group: \"%1\" is none of %2.")
                                       .arg(name, kGroupings.join(QStringLiteral(", "))),
                                   env);
        totals.grouping = static_cast<QuoteGrouping>(index);
    }
    // These two filter settings are copied so that the footer grouping and the week order follow
    // the same date and direction as the quote list.
    totals.primaryDate = options.filter.primaryDate;
    totals.recentLast = options.filter.recentLast;

    try {
        QuoteSelection selection(options);
        // gridFooterFirst reorders what compute returns, so the level 0 record is written right
        // after the header, as the help text describes.
        const std::vector<QuoteTotalsFooter> footers =
            QuoteTotals::gridFooterFirst(QuoteTotals::compute(selection.quotes(), totals));
        CsvWriter csv(env.out);
        QStringList header{QStringLiteral("level"), QStringLiteral("group"), QStringLiteral("count")};
        // The header takes the first name of each pair, while each record looks up the second. For
        // example, the "On Time" column is filled from the footer cell captioned "Quote Recd".
        for (const auto& [name, caption] : kCells)
            header << QLatin1String(name);
        csv.writeRecord(header);
        for (const QuoteTotalsFooter& f : footers) {
            QStringList record{QString::number(f.level), f.groupText, QString::number(f.count)};
            // Cells are appended in kCells order, so each value lines up with its header column.
            for (const auto& [name, caption] : kCells)
                record << f.text(QLatin1String(caption));
            csv.writeRecord(record);
        }
    } catch (const Error& e) {
        env.err << "jovctl totals: cannot read " << options.file << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

// A static registration object makes run reachable as "totals". jovctl's usage list prints this
// summary next to the name.
const CtlRegistration registration{{"totals", "print the grid's footer totals as CSV", &run}};

} // namespace

} // namespace jov
