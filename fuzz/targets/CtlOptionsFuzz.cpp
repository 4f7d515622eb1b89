#include "FuzzTargets.h"

#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlDatabaseTarget.h"
#include "app/ctl/QuoteListOptions.h"
#include "db/Connection.h"

#include <QCommandLineParser>

namespace jov::fuzz {

// The console tool's own reading of its arguments (one argument a line): the shared quote
// list options (sort, date range, exclusions), the server target "HOST[:PORT]" and the
// usage and help texts.
void ctlOptions(const QByteArray& input)
{
    const QStringList args = QString::fromUtf8(input).split(QLatin1Char('\n'));
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    CtlEnvironment env{QString(), outStream, errStream};

    QCommandLineParser parser;
    QuoteListOptions::addTo(parser);
    CtlDatabaseTarget::addOptions(parser);
    CtlCommandLine line(QStringLiteral("list"), QStringLiteral("[options] FILE"), QStringLiteral("Fuzz."),
                        parser);
    if (line.parse(args, env))
        return;
    QuoteListOptions options;
    QString error;
    if (!options.read(parser, &error))
        line.usageError(error, env);
    CtlDatabaseTarget target;
    target.read(parser);
    ConnectionInfo::postgres(parser.value(QStringLiteral("server")), options.file, QStringLiteral("u"),
                             QString());
}

} // namespace jov::fuzz
