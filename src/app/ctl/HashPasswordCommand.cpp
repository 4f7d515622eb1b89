/*
 * Implements "hash-password". It reads one line from standard input and prints
 * InstallSettings::hash of it, so the password entries of Installation.ini can be filled without
 * the password ever appearing on the command line.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "base/InstallSettings.h"

#include <QFile>

#include <cstdio>

namespace jov {

namespace {

const char* const kHelp =
    "Reads a password from the first line of standard input and prints the value to put in\n"
    "\"Installation.ini\" under [Passwords] (Admin, Manager, SysAdmin, AutoCopy, SqlImport).\n"
    "Letter case does not matter, as when the password is typed in the program. The password\n"
    "is never taken from the command line, where other users of the computer could see it.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    CtlCommandLine line(QStringLiteral("hash-password"), QStringLiteral("< PASSWORD-LINE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    // The parser defines no positional arguments, so any argument is a usage error and is never
    // taken as the password.
    if (!parser.positionalArguments().isEmpty())
        return line.usageError(QStringLiteral("The password is read from standard input only."), env);

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        env.err << "jovctl hash-password: cannot read standard input." << Qt::endl;
        return ExitFailure;
    }
    QByteArray bytes = input.readLine();
    // LF and CR LF endings are both stripped. A line made only of line breaks leaves an empty
    // password, which is refused below.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    const QString password = QString::fromUtf8(bytes);
    if (password.isEmpty())
        return line.usageError(QStringLiteral("No password on standard input."), env);
    env.out << InstallSettings::hash(password) << Qt::endl;
    return ExitOk;
}

const CtlRegistration registration{
    {"hash-password", "print the stored form of a password for Installation.ini", &run}};

} // namespace

} // namespace jov
