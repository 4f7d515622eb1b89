#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace jov {

// Exit codes of the console tool.
enum CtlExit : int {
    ExitOk = 0,
    ExitFailure = 1, // a file could not be read or written
    ExitUsage = 2,   // a bad command or argument
};

// What every command gets from the tool: the program folder (installation files) and the two
// output streams.
struct CtlEnvironment
{
    QString programFolder;
    QTextStream& out;
    QTextStream& err;
};

// One command of the console tool. A command is one file in this folder that defines its run
// function and registers it with one line:
//   const CtlRegistration registration{{"name", "what it does", &run}};
struct CtlCommand
{
    const char* name;
    const char* summary;
    // args: the arguments after the command name.
    int (*run)(const QStringList& args, CtlEnvironment& env);
};

} // namespace jov
