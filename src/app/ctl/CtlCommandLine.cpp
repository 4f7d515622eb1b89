/*
 * Shared parsing for every command. It adds -h/--help, parses the arguments, and prints the help
 * or any usage error. It returns an exit code when the command should stop, or nullopt when it
 * should go on.
 */
#include "app/ctl/CtlCommandLine.h"

namespace jov {

CtlCommandLine::CtlCommandLine(const QString& command, const QString& arguments, const QString& description,
                               QCommandLineParser& parser)
    : m_command(command), m_arguments(arguments), m_description(description), m_parser(parser)
{
    // Single-dash words are read as long options, so -help works like --help.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")});
}

std::optional<int> CtlCommandLine::parse(const QStringList& args, CtlEnvironment& env)
{
    // QCommandLineParser takes the first element as the program name, so the command's name is put
    // in front.
    if (!m_parser.parse(QStringList{QStringLiteral("jovctl ") + m_command} + args))
        return usageError(m_parser.errorText(), env);
    if (m_parser.isSet(QStringLiteral("help"))) {
        env.out << help() << Qt::flush;
        return ExitOk;
    }
    return std::nullopt;
}

std::optional<int> CtlCommandLine::takeExistingQuoteFile(CtlEnvironment& env, QFileInfo& file) const
{
    if (m_parser.positionalArguments().size() != 1)
        return usageError(QStringLiteral("Give exactly one quote file."), env);
    file = QFileInfo(m_parser.positionalArguments().front());
    if (!file.isFile()) {
        env.err << "jovctl " << m_command << ": " << file.filePath() << " not found." << Qt::endl;
        return ExitFailure;
    }
    return std::nullopt;
}

int CtlCommandLine::usageError(const QString& message, CtlEnvironment& env) const
{
    env.err << "jovctl " << m_command << ": " << message << "\n"
            << "Try 'jovctl " << m_command << " --help'." << Qt::endl;
    return ExitUsage;
}

QString CtlCommandLine::help() const
{
    // The parser's own usage line names the program only: replace it by one with the command.
    const QString text = m_parser.helpText();
    // Drops the first line of the parser's help; when there is no newline, indexOf gives -1 and
    // the whole text is kept.
    const QString options = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: jovctl [--program-folder DIR] %1 %2\n\n%3\n%4")
        .arg(m_command, m_arguments, m_description, options);
}

} // namespace jov
