/*
 * Registers the "report" console command, which writes a quote report from the quote file named
 * through QuoteListOptions, either as a PDF or as an XLS workbook. run first checks every option
 * (the output choice, the grid layout, the 0|1 flags and the day count), so each usage error is
 * reported before any database is opened. It then opens the file, parses the --filter conditions
 * against that connection's dialect, and fills one of three requests: the XLS quote report, the
 * undetermined-status PDF or the quote report PDF. Each result's messages go to standard error and
 * the written path goes to standard output. An Error thrown while the report is produced is
 * reported against the quote file, with exit 1.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/QuoteListOptions.h"
#include "bandgrid/GridLayoutStore.h"
#include "base/Clock.h"
#include "base/DayNumber.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "data/QuoteQuery.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "grid/QuoteGridColumns.h"
#include "reports/ReportFilterParser.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRun.h"
#include "reports/XlsReportRun.h"
#include "xls/XlsRowColours.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace jov {

namespace {

const char* const kHelp =
    "Writes the report that \"Create PDF\" of the Reports window writes for a main window showing\n"
    "these quotes with the layout of a view file (the designed layout without --view).\n"
    "--filter adds a column filter condition \"COLUMN OP VALUE\" (OP: = <> < <= > >= LIKE; dates\n"
    "as YYYY-MM-DD or MM/DD/YYYY); repeat it to combine conditions.\n"
    "With --undetermined it writes the report of quotes without a win status instead, over the\n"
    "last --days-back days, with day (--daily) and week (--weekly) totals; --sample leaves quotes\n"
    "with an empty status out as the setup window's sample does.\n"
    "--xls OUT writes the workbook \"Create XLS\" writes instead: weekly SUM rows\n"
    "(--weekly-subtotals, default 1), rows coloured by win status (--win-colors, default 1, the\n"
    "colours of section XLSrows of --settings), one sheet per --warehouse CODE (repeatable).\n"
    "Exit 1 with \"No entries found for these parameters.\" when no quote qualifies; nothing is written.";

// Reads a 0|1 option into *value. An unset option takes fallback. Any text other than exactly "0"
// or "1" fails: "yes" or " 1" both put a message in *error, return false and leave *value as it
// was.
bool readFlag(const QCommandLineParser& parser, const QString& name, bool fallback, bool* value,
              QString* error)
{
    if (!parser.isSet(name)) {
        *value = fallback;
        return true;
    }
    const QString v = parser.value(name);
    if (v != QLatin1String("0") && v != QLatin1String("1")) {
        *error = QStringLiteral("--%1: \"%2\" is neither 0 nor 1.").arg(name, v);
        return false;
    }
    *value = v == QLatin1String("1");
    return true;
}

// Builds the report layout from freshly created designed quote columns. With --view, the "Layouts"
// section of the view file is first restored onto those columns. The header height is always
// derived from the same columns the layout is made from.
bool readLayout(const QCommandLineParser& parser, ReportGridLayout* layout, QString* error)
{
    GridColumns columns = QuoteGridColumns::create();
    if (!parser.isSet(QStringLiteral("view"))) {
        *layout = ReportGridLayout::fromGrid(columns, ReportGridLayout::headerHeightOf(columns));
        return true;
    }
    IniFile ini(parser.value(QStringLiteral("view")));
    // A view file that cannot be loaded, or one whose section restores nothing, is a usage error
    // rather than a silent fall-back to the designed layout.
    if (!ini.load() || !GridLayoutStore::restore(columns, ini, QStringLiteral("Layouts"))) {
        *error = QStringLiteral("--view: \"%1\" holds no grid layout.").arg(ini.path());
        return false;
    }
    *layout = ReportGridLayout::fromGrid(columns, ReportGridLayout::headerHeightOf(columns));
    return true;
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    QuoteListOptions::addTo(parser);
    // These options are added beside the ones QuoteListOptions::addTo registers; those supply
    // options.file and options.filter, read below.
    parser.addOptions({
        {QStringLiteral("pdf"), QStringLiteral("The PDF file to write (\".pdf\" is put on its name)."),
         QStringLiteral("OUT")},
        {QStringLiteral("view"), QStringLiteral("A view file whose grid layout the report follows."),
         QStringLiteral("VIEWFILE")},
        {QStringLiteral("include-notes"), QStringLiteral("Print each quote's notes under it.")},
        {QStringLiteral("week-paged"), QStringLiteral("A new page after each week's totals (default 1)."),
         QStringLiteral("0|1")},
        {QStringLiteral("group-by-week"), QStringLiteral("The main window groups by week (default 0)."),
         QStringLiteral("0|1")},
        {QStringLiteral("filter"), QStringLiteral("A column filter condition; repeatable."),
         QStringLiteral("\"COLUMN OP VALUE\"")},
        {QStringLiteral("undetermined"), QStringLiteral("The undetermined-status report.")},
        {QStringLiteral("days-back"), QStringLiteral("Undetermined: days back from today (default 14)."),
         QStringLiteral("N")},
        {QStringLiteral("daily"), QStringLiteral("Undetermined: day totals (default 0)."),
         QStringLiteral("0|1")},
        {QStringLiteral("weekly"), QStringLiteral("Undetermined: week totals (default 0)."),
         QStringLiteral("0|1")},
        {QStringLiteral("sample"), QStringLiteral("Undetermined: the setup window's sample.")},
        {QStringLiteral("xls"), QStringLiteral("The workbook to write instead of a PDF."),
         QStringLiteral("OUT")},
        {QStringLiteral("weekly-subtotals"), QStringLiteral("XLS: weekly SUM rows (default 1)."),
         QStringLiteral("0|1")},
        {QStringLiteral("win-colors"), QStringLiteral("XLS: rows coloured by win status (default 1)."),
         QStringLiteral("0|1")},
        {QStringLiteral("show-times"), QStringLiteral("XLS: dates with their times (default 0)."),
         QStringLiteral("0|1")},
        {QStringLiteral("warehouse"), QStringLiteral("XLS: a sheet for this warehouse; repeatable."),
         QStringLiteral("CODE")},
        {QStringLiteral("settings"), QStringLiteral("XLS: the settings file with the row colours."),
         QStringLiteral("FILE")},
    });
    CtlCommandLine line(QStringLiteral("report"), QStringLiteral("[options] FILE --pdf OUT | --xls OUT"),
                        QString::fromLatin1(kHelp), parser);
    // A value here means the command-line handling has already ended the command, and its code is
    // returned unchanged.
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QuoteListOptions options;
    QString error;
    if (!options.read(parser, &error))
        return line.usageError(error, env);
    // Exactly one non-empty output must be given. With both --pdf and --xls the command stops.
    // With neither, the last check reports "--pdf: no output file given."
    const bool xlsOut = parser.isSet(QStringLiteral("xls"));
    if (xlsOut && parser.isSet(QStringLiteral("pdf")))
        return line.usageError(QStringLiteral("--pdf and --xls: give one output."), env);
    if (xlsOut && parser.value(QStringLiteral("xls")).isEmpty())
        return line.usageError(QStringLiteral("--xls: no output file given."), env);
    if (!xlsOut && (!parser.isSet(QStringLiteral("pdf")) || parser.value(QStringLiteral("pdf")).isEmpty()))
        return line.usageError(QStringLiteral("--pdf: no output file given."), env);
    ReportGridLayout layout;
    if (!readLayout(parser, &layout, &error))
        return line.usageError(error, env);

    const bool undetermined = parser.isSet(QStringLiteral("undetermined"));
    // These initial values are overwritten by readFlag, whose fallbacks carry the defaults the
    // help text states.
    bool weekPaged = true, groupByWeek = false, daily = false, weekly = false;
    bool weeklyXls = true, winColours = true, showTimes = false;
    // The chain stops at the first malformed flag, so only that flag's message is shown even when
    // several are wrong, and in this order.
    if (!readFlag(parser, QStringLiteral("weekly-subtotals"), true, &weeklyXls, &error) ||
        !readFlag(parser, QStringLiteral("win-colors"), true, &winColours, &error) ||
        !readFlag(parser, QStringLiteral("show-times"), false, &showTimes, &error) ||
        !readFlag(parser, QStringLiteral("week-paged"), true, &weekPaged, &error) ||
        !readFlag(parser, QStringLiteral("group-by-week"), false, &groupByWeek, &error) ||
        !readFlag(parser, QStringLiteral("daily"), false, &daily, &error) ||
        !readFlag(parser, QStringLiteral("weekly"), false, &weekly, &error))
        return line.usageError(error, env);
    // 0 days is accepted and negative counts are refused. Text such as "2w" fails toInt and gets
    // the same message.
    int daysBack = 14;
    if (parser.isSet(QStringLiteral("days-back"))) {
        bool ok = false;
        daysBack = parser.value(QStringLiteral("days-back")).toInt(&ok);
        if (!ok || daysBack < 0)
            return line.usageError(QStringLiteral("--days-back: \"%1\" is no number of days.")
                                       .arg(parser.value(QStringLiteral("days-back"))),
                                   env);
    }

    try {
        Connection connection(QStringLiteral("report"));
        connection.setInfo(ConnectionInfo::sqliteFile(options.file, true));
        connection.open();
        ReportFilter filter;
        for (const QString& text : parser.values(QStringLiteral("filter"))) {
            // Filters are parsed only once the connection is open, because the parser needs its
            // dialect. A bad condition returns from inside the try, and the connection is closed
            // as it goes out of scope.
            if (!ReportFilterParser::add(text, connection.dialect(), &filter, &error))
                return line.usageError(QStringLiteral("--filter: ") + error, env);
        }
        // The workbook path is taken only without --undetermined; with --undetermined the PDF
        // branch below runs.
        if (xlsOut && !undetermined) {
            XlsReportRequest request;
            request.connection = &connection;
            // The grid statement and the warehouse condition both come from the same
            // QuoteListOptions filter, while the --filter conditions travel separately in
            // request.filter.
            request.gridStatement =
                QuoteQuery::gridStatement(options.filter, connection.dialect(), QString());
            request.warehouseCondition = QuoteQuery::condition(options.filter, connection.dialect());
            request.filter = filter;
            request.grid = layout;
            // Without --warehouse, request.warehouses keeps its default value.
            if (parser.isSet(QStringLiteral("warehouse")))
                request.warehouses = parser.values(QStringLiteral("warehouse"));
            XlsReportOptions& o = request.options;
            o.primaryDate = options.filter.primaryDate;
            o.fromDay = options.filter.fromDay;
            o.toDay = options.filter.toDay;
            o.weeklySubtotals = weeklyXls;
            o.winColours = winColours;
            o.showTimes = showTimes;
            o.includeNotes = parser.isSet(QStringLiteral("include-notes"));
            o.today = Clock::today();
            // The row colours come from --settings if given, otherwise from the user's JOV.ini
            // under the generic configuration location.
            o.colours = XlsRowColours::reportSlots(
                parser.isSet(QStringLiteral("settings"))
                    ? parser.value(QStringLiteral("settings"))
                    : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/JOV/JOV.ini"));
            const ReportRunResult result = XlsReportRun::create(request, parser.value(QStringLiteral("xls")));
            // The message and the detail are printed even when a workbook was produced. Only a
            // produced file's path reaches standard output.
            if (result.message)
                env.err << result.message->text << Qt::endl;
            if (!result.detail.isEmpty())
                env.err << result.detail << Qt::endl;
            if (!result.produced)
                return ExitFailure;
            env.out << result.path << Qt::endl;
            return ExitOk;
        }
        // The console tool asks no printer: the page is landscape letter.
        const ReportPage page;
        const QString out = parser.value(QStringLiteral("pdf"));
        ReportRunResult result;
        // The undetermined report uses daysBack, daily and weekly, and takes neither the from/to
        // days nor the --filter conditions. The quote report uses those instead, plus the week
        // paging and grouping flags.
        if (undetermined) {
            UndeterminedRequest request;
            request.connection = &connection;
            request.sample = parser.isSet(QStringLiteral("sample"));
            request.grid = layout;
            request.page = page;
            request.options.primaryDate = options.filter.primaryDate;
            request.options.daysBack = daysBack;
            request.options.daily = daily;
            request.options.weekly = weekly;
            request.options.version = QStringLiteral(JOV_VERSION_STRING);
            request.options.today = Clock::today();
            result = ReportRun::undeterminedPdf(request, out);
        } else {
            QuoteReportRequest request;
            request.connection = &connection;
            request.gridStatement =
                QuoteQuery::gridStatement(options.filter, connection.dialect(), QString());
            request.filter = filter;
            request.grid = layout;
            request.page = page;
            request.options.primaryDate = options.filter.primaryDate;
            request.options.fromDay = options.filter.fromDay;
            request.options.toDay = options.filter.toDay;
            request.options.includeNotes = parser.isSet(QStringLiteral("include-notes"));
            request.options.weekPaged = weekPaged;
            request.options.groupByWeek = groupByWeek;
            request.options.version = QStringLiteral(JOV_VERSION_STRING);
            request.options.today = Clock::today();
            result = ReportRun::quoteReportPdf(request, out);
        }
        // Unlike the workbook path, only the message is printed here; the PDF results carry no
        // detail line.
        if (result.message)
            env.err << result.message->text << Qt::endl;
        if (!result.produced)
            return ExitFailure;
        env.out << result.path << Qt::endl;
    } catch (const Error& e) {
        // Every Error caught here is worded as a read failure of the quote file, including one
        // raised while the report itself was being written.
        env.err << "jovctl report: cannot read " << options.file << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

// A namespace-scope object, so it is constructed during static initialisation, before main runs.
const CtlRegistration registration{{"report", "write the printed report of the quotes as PDF", &run}};

} // namespace

} // namespace jov
