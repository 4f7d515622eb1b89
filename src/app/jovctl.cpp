// jovctl: the console tool. Global options come before the command; each command lives in
// its own file in app/ctl/ and parses its own arguments.
#include "base/FileHelpers.h"
#include "base/StartupInfo.h"
#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlRegistry.h"
#include "base/FatalSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace jov;

namespace {

// Command names are padded to the longest name. For example, with "totals" and "xls-dump" the name
// column is 8 characters wide.
void printUsage(QTextStream& s)
{
    s << "Usage: jovctl [--program-folder DIR] COMMAND [ARGS...]\n\n"
         "  --program-folder DIR  the folder holding the installation files\n"
         "                        (default: the folder of jovctl)\n\n"
         "Commands:\n";
    // The width is measured over every command, including those without a summary, so an unlisted
    // name can still widen the column.
    qsizetype width = 0;
    for (const CtlCommand& c : CtlRegistry::all())
        width = std::max(width, qsizetype(qstrlen(c.name)));
    for (const CtlCommand& c : CtlRegistry::all())
        if (c.summary) // commands without a summary are for tests only
            s << "  " << QString::fromLatin1(c.name).leftJustified(width) << "  " << c.summary << '\n';
    s << "\nRun 'jovctl COMMAND --help' for the arguments of a command.\n";
}

// Reports lay text out with fonts, which need a GUI application (offscreen: no display is
// used); every other command runs on a core application.
bool commandPaints(int argc, char** argv)
{
    // The scan looks for the first argument that is not an option and skips the value after
    // "--program-folder". A "--program-folder=DIR" token starts with '-' and is skipped as a
    // single option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program-folder") == 0) {
            ++i;
            continue;
        }
        if (argv[i][0] == '-')
            continue;
        // Only the command word decides; any arguments after it are not examined.
        return std::strcmp(argv[i], "report") == 0 || std::strcmp(argv[i], "send-status") == 0;
    }
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    if (!commandPaints(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    // The offscreen platform is set only when QT_QPA_PLATFORM is unset or empty, so a value the
    // user set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is created first because QCoreApplication::arguments and
    // applicationDirPath need it.
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString programFolder = QCoreApplication::applicationDirPath();

    QStringList args = QCoreApplication::arguments().mid(1);
    // Global options are read until the first argument that does not start with '-'. A trailing
    // "--program-folder" with no value falls through to the unknown-option error.
    while (!args.isEmpty() && args.front().startsWith(QLatin1Char('-'))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("-h") || option == QLatin1String("--help")) {
            printUsage(out);
            return ExitOk;
        }
        if (option == QLatin1String("--program-folder") && !args.isEmpty()) {
            programFolder = args.takeFirst();
        } else if (option.startsWith(QLatin1String("--program-folder="))) {
            // "--program-folder=" with nothing after it sets an empty folder, which the existence
            // check below rejects.
            programFolder = option.mid(option.indexOf(QLatin1Char('=')) + 1);
        } else {
            err << "jovctl: unknown option or missing value: " << option << "\n";
            printUsage(err);
            return ExitUsage;
        }
    }
    if (args.isEmpty()) {
        printUsage(err);
        return ExitUsage;
    }
    const QString name = args.takeFirst();
    const CtlCommand* command = CtlRegistry::find(name);
    if (!command) {
        err << "jovctl: unknown command: " << name << "\n";
        printUsage(err);
        return ExitUsage;
    }
    // The folder is checked only after the command was found, so an unknown command is reported
    // first.
    if (programFolder.isEmpty() || !QDir(programFolder).exists()) {
        err << "jovctl: the program folder does not exist: " << programFolder << Qt::endl;
        return ExitUsage;
    }
    CtlEnvironment env{QDir(programFolder).absolutePath(), out, err};
    QCoreApplication::setApplicationName(QStringLiteral("JOV"));
    // The fatal-signal handler is installed before any command runs. Its writable folder is
    // derived from the program folder with a trailing separator.
    FatalSignals::install(
        StartupInfo::writableFolderFor(files::withTrailingSeparator(env.programFolder),
                                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
        StartupInfo::versionTextOf(QStringLiteral(JOV_VERSION_STRING), nullptr));
    const int exit = command->run(args, env);
    // Both streams are flushed before exit so buffered text is not lost.
    out.flush();
    err.flush();
    return exit;
}
