// jovdemo: prepares a program folder to run on demo data, or writes one large quote file for
// the benchmarks.
#include "DemoBuilder.h"
#include "QuoteFill.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "data/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
}

// Errors go to stderr with the program name in front, which keeps stdout for the report lines.
void complain(const QString& line)
{
    std::fprintf(stderr, "jovdemo: %s\n", qPrintable(line));
}

} // namespace

// Returns 0 on success, 2 for bad command-line input and 1 when a jov::Error escapes; other
// exception types are not caught here.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("jovdemo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepares demo locations, quotes, accounts and settings."));
    parser.addHelpOption();
    const QCommandLineOption programFolder("program-folder", "Program folder (also the Locations folder).",
                                           "dir");
    const QCommandLineOption dataRoot("data-root", "Folder under which the quote files are placed.", "dir");
    const QCommandLineOption config("config", "User configuration folder (JOV/JOV.ini below it).", "dir");
    const QCommandLineOption server("server", "PostgreSQL server for the server location.", "host:port");
    const QCommandLineOption serverUser("server-user", "Login on the server.", "user");
    const QCommandLineOption serverPassword("server-password", "Password of the login.", "password");
    const QCommandLineOption serverDatabase("server-database", "Database on the server (default jovdemo).",
                                            "name", "jovdemo");
    const QCommandLineOption force("force", "Rebuild everything, even what exists.");
    const QCommandLineOption benchFile("bench-file", "Write one quote file with --quotes quotes and stop.",
                                       "path");
    const QCommandLineOption quotes("quotes", "Quotes per location (or in the benchmark file).", "count");
    parser.addOptions({programFolder, dataRoot, config, server, serverUser, serverPassword, serverDatabase,
                       force, benchFile, quotes});
    parser.process(app);

    // Without --program-folder, the folder holding the executable is used, and the quote template
    // is looked for there.
    const QString program =
        parser.isSet(programFolder) ? parser.value(programFolder) : QCoreApplication::applicationDirPath();
    bool countOk = true;
    // An unset --quotes gives 0 with countOk still true; text that is not a number clears countOk,
    // and negative numbers are refused as well.
    const int count = parser.isSet(quotes) ? parser.value(quotes).toInt(&countOk) : 0;
    if (!countOk || count < 0) {
        complain(QStringLiteral("--quotes needs a whole number"));
        return 2;
    }

    try {
        // Benchmark mode needs neither --data-root nor --config. It writes one file for the first
        // catalog location, which must exist, with 100000 quotes unless --quotes is given (0 is
        // accepted), and then exits.
        if (parser.isSet(benchFile)) {
            QElapsedTimer timer;
            timer.start();
            // The measured time covers the template copy, the inserts and the final rename.
            const int n = jov::demo::QuoteFill::writeQuoteFile(
                QDir(program).filePath(jov::schema::kQuoteTemplate), parser.value(benchFile),
                jov::demo::DemoCatalog::locations().first().code, parser.isSet(quotes) ? count : 100000,
                jov::Clock::now());
            say(QStringLiteral("Wrote %1 quotes to %2 in %3 ms")
                    .arg(n)
                    .arg(parser.value(benchFile))
                    .arg(timer.elapsed()));
            return 0;
        }

        // These two are checked only here, after the benchmark branch, because only the full demo
        // build uses them.
        if (!parser.isSet(dataRoot) || !parser.isSet(config)) {
            complain(QStringLiteral("--data-root and --config are needed"));
            return 2;
        }
        jov::demo::DemoOptions options;
        options.programFolder = program;
        options.dataRoot = parser.value(dataRoot);
        options.configDir = parser.value(config);
        options.force = parser.isSet(force);
        // Without --quotes, quotesPerLocation keeps the default value from DemoOptions.
        if (parser.isSet(quotes))
            options.quotesPerLocation = count;
        // Server options that are not given pass as empty strings, except the database, which
        // defaults to jovdemo.
        if (parser.isSet(server)) {
            options.server =
                jov::demo::ServerLogin{parser.value(server), parser.value(serverUser),
                                       parser.value(serverPassword), parser.value(serverDatabase)};
        }
        jov::demo::DemoBuilder builder(options);
        builder.run();
        for (const QString& line : builder.report())
            say(line);
        return 0;
    } catch (const jov::Error& e) {
        complain(e.text());
        if (!e.statement().isEmpty())
            complain(QStringLiteral("in: ") + e.statement());
        return 1;
    }
}
