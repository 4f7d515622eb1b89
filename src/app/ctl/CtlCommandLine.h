#pragma once

#include "app/ctl/CtlCommand.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

namespace jov {

// The common handling of a command's arguments: --help, parse errors and usage messages.
class CtlCommandLine
{
public:
    // The parser already holds the command's own options and arguments; arguments is their
    // synopsis for the usage line ("[options] FILE").
    CtlCommandLine(const QString& command, const QString& arguments, const QString& description,
                   QCommandLineParser& parser);

    // Parses; an exit code when the command is done already (help shown, bad arguments).
    std::optional<int> parse(const QStringList& args, CtlEnvironment& env);
    // Reports a bad argument with the usage line; returns the exit code.
    int usageError(const QString& message, CtlEnvironment& env) const;
    // Takes the one existing quote file the arguments name into file; otherwise the exit code
    // after the usage error (not exactly one) or the "not found" message.
    std::optional<int> takeExistingQuoteFile(CtlEnvironment& env, QFileInfo& file) const;
    QString help() const;

private:
    QString m_command;
    QString m_arguments;
    QString m_description;
    QCommandLineParser& m_parser;
};

} // namespace jov
