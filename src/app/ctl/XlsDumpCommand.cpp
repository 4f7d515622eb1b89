/*
 * Implements the "xls-dump" command. It takes exactly one workbook path and an optional --sheet
 * name, passes both to xls::dumpWorkbook with the output and error streams, and turns any nonzero
 * result into a failure exit.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "xls/XlsDump.h"

namespace jov {

namespace {

const char* const kHelp =
    "Prints the cells of a 97-2003 workbook (.xls), one line per cell:\n"
    "ADDRESS<TAB>TYPE<TAB>VALUE<TAB>FORMAT<TAB>FORMULA, each worksheet after a line\n"
    "\"sheet<TAB>NAME\". TYPE is blank, number, text, boolean, error or formula; a formula's\n"
    "VALUE is the result saved with it. Tabs, line breaks and backslashes in texts are written\n"
    "as \\t, \\n, \\r and \\\\.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("sheet"), QStringLiteral("Only the worksheet of this name (any case)."),
                      QStringLiteral("NAME")});
    CtlCommandLine line(QStringLiteral("xls-dump"), QStringLiteral("[--sheet NAME] FILE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    // Zero or several positional arguments give a usage error, not a dump.
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give one workbook file."), env);
    const int result = xls::dumpWorkbook(parser.positionalArguments().first(),
                                         parser.value(QStringLiteral("sheet")), env.out, env.err);
    return result == 0 ? ExitOk : ExitFailure;
}

// Registers the command under "xls-dump" with the summary that jovctl's usage list prints.
const CtlRegistration registration{{"xls-dump", "print the cells of a 97-2003 workbook", &run}};

} // namespace

} // namespace jov
