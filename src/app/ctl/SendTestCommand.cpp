/*
 * Registers "send-test", which sends one test message to --to through sendTestMessage with an
 * SmtpSender. It validates the options, then fills a SendTestRequest with the settings path, the
 * program's data folder and a log folder. With --password-stdin it also takes the password from
 * the first line of standard input. Warnings and notes go to standard error in every case. A
 * failed send prints the server, the reason and the error-log path, and exits with 1.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "base/StartupInfo.h"
#include "mail/SendTest.h"
#include "mail/SmtpSender.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace jov {

namespace {

const char* const kHelp =
    "Sends one test message to ADDRESS through the program's send routine, with the e-mail\n"
    "settings of the user's JOV.ini, the installation's mail values and the SMTP password from\n"
    "the system keyring (or the private file that stands in for it). With --password-stdin the\n"
    "password is read from the first line of standard input instead; it is never taken from the\n"
    "command line. On failure the report is in errorLog.xml (the path is printed).";

// The places the program itself uses: its settings file and its data folder.
QString programDataFolder()
{
    const QString name = QCoreApplication::applicationName();
    // The application name is set to "JOV" only for this lookup, so AppDataLocation resolves to
    // the program's folder rather than this tool's. The previous name is restored afterwards.
    QCoreApplication::setApplicationName(QStringLiteral("JOV"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(name);
    return folder;
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("to"), QStringLiteral("the recipient's address"), QStringLiteral("ADDRESS")});
    parser.addOption({QStringLiteral("settings"),
                      QStringLiteral("the settings file (default: the user's JOV.ini)"),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("password-stdin"), QStringLiteral("read the SMTP password from standard input")});
    CtlCommandLine line(QStringLiteral("send-test"), QStringLiteral("--to ADDRESS [options]"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    // The command takes no positional argument, and the first stray one is named in the error.
    if (!parser.positionalArguments().isEmpty())
        return line.usageError(
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().front()), env);
    // An address made only of spaces counts as missing, and the trimmed address is what gets sent.
    if (parser.value(QStringLiteral("to")).trimmed().isEmpty())
        return line.usageError(QStringLiteral("--to ADDRESS is required."), env);

    SendTestRequest request;
    request.to = parser.value(QStringLiteral("to")).trimmed();
    request.programFolder = env.programFolder;
    request.settingsPath = parser.isSet(QStringLiteral("settings"))
                               ? parser.value(QStringLiteral("settings"))
                               : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                     QStringLiteral("/JOV/JOV.ini");
    request.userDataFolder = programDataFolder();
    // StartupInfo chooses where the error log goes from the program folder and the user data
    // folder.
    request.logFolder = StartupInfo::writableFolderFor(env.programFolder, request.userDataFolder);
    if (parser.isSet(QStringLiteral("password-stdin"))) {
        QFile input;
        // Standard input is wrapped in a QFile.
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            env.err << "jovctl send-test: cannot read standard input." << Qt::endl;
            return ExitFailure;
        }
        // Only the first line is read. Every trailing CR and LF is removed, so "secret\r\n"
        // becomes "secret". Without this option, request.password is left empty.
        QByteArray bytes = input.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        request.password = QString::fromUtf8(bytes);
    }

    SmtpSender smtp;
    const SendTestOutcome outcome = sendTestMessage(request, smtp);
    // The warning and the notes are printed even when the message was sent.
    if (!outcome.warning.isEmpty())
        env.err << "jovctl send-test: " << outcome.warning << Qt::endl;
    for (const QString& note : outcome.notes)
        env.err << "jovctl send-test: " << note << Qt::endl;
    if (!outcome.sent) {
        env.err << "jovctl send-test: not sent via " << outcome.server << ": " << outcome.reason << Qt::endl;
        if (!outcome.errorLogPath.isEmpty())
            env.err << "jovctl send-test: report written to " << outcome.errorLogPath << Qt::endl;
        return ExitFailure;
    }
    env.out << "Sent to " << request.to << " via " << outcome.server << Qt::endl;
    return ExitOk;
}

const CtlRegistration registration{
    {"send-test", "send a test message with the user's e-mail settings", &run}};

} // namespace

} // namespace jov
