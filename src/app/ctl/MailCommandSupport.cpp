/*
 * Shared option handling for the mail commands. addOptions registers the database target,
 * location, clock, settings-file and password options. read validates them and fixes the clock,
 * after which the accessors and loadProfile hand the command its database, folders and mail
 * profile. read must run before the other methods, since they use the values it stores.
 * MailCommandClock's destructor clears any fixed moment.
 */
#include "app/ctl/MailCommandSupport.h"

#include "base/Clock.h"
#include "base/StartupInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace jov {

namespace {

// The user's data folder of the program itself (not of the console tool).
QString programDataFolder()
{
    // The application name is switched to JOV for a moment, so QStandardPaths gives the program's
    // folder rather than the console tool's; the tool's own name is restored right after.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("JOV"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(name);
    return folder;
}

} // namespace

void MailCommandSupport::addOptions(QCommandLineParser& parser)
{
    CtlDatabaseTarget::addOptions(parser);
    parser.addOption({QStringLiteral("location"),
                      QStringLiteral("With --server: the location's warehouse code."),
                      QStringLiteral("CODE")});
    parser.addOption({QStringLiteral("now"), QStringLiteral("Act as if it were this moment."),
                      QStringLiteral("\"YYYY-MM-DD HH:MM\"")});
    parser.addOption({QStringLiteral("settings"),
                      QStringLiteral("The settings file (default: the user's JOV.ini)."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("password-stdin"), QStringLiteral("Read the SMTP password from standard input.")});
}

std::optional<int> MailCommandSupport::read(const QCommandLineParser& parser, const CtlCommandLine& line,
                                            CtlEnvironment& env)
{
    m_target.read(parser);
    const QStringList args = parser.positionalArguments();
    // With two or more arguments, the message names the second one: "FILE extra" reports
    // "Unexpected argument: extra".
    if (args.size() != 1)
        return line.usageError(args.isEmpty() ? QStringLiteral("No quote file given.")
                                              : QStringLiteral("Unexpected argument: %1").arg(args.at(1)),
                               env);
    m_database = args.front();
    // A quote file must exist before the other options are read. On a server the name is a
    // database and is not checked here.
    if (!m_target.isServer() && !QFileInfo(m_database).isFile()) {
        env.err << "File not found: " << m_database << Qt::endl;
        return ExitFailure;
    }
    m_location = parser.value(QStringLiteral("location"));
    if (m_target.isServer() && m_location.isEmpty())
        return line.usageError(QStringLiteral("--server needs --location CODE."), env);
    // Without --settings, the path is the generic configuration location plus "/JOV/JOV.ini".
    m_settingsPath = parser.isSet(QStringLiteral("settings"))
                         ? parser.value(QStringLiteral("settings"))
                         : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                               QStringLiteral("/JOV/JOV.ini");
    m_passwordStdin = parser.isSet(QStringLiteral("password-stdin"));
    if (parser.isSet(QStringLiteral("now"))) {
        // The format has no seconds, so a value with seconds added does not match and becomes a
        // usage error.
        const QDateTime now =
            QDateTime::fromString(parser.value(QStringLiteral("now")), QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!now.isValid())
            return line.usageError(QStringLiteral("--now: \"%1\" is not \"YYYY-MM-DD HH:MM\".")
                                       .arg(parser.value(QStringLiteral("now"))),
                                   env);
        // The clock stays fixed for the whole process until MailCommandClock's destructor resets
        // it.
        Clock::setFixed(now);
    }
    return std::nullopt;
}

QString MailCommandSupport::dataFolder() const
{
    return m_target.isServer() ? QString() : QFileInfo(m_database).absolutePath();
}

QString MailCommandSupport::logFolder(const CtlEnvironment& env) const
{
    return StartupInfo::writableFolderFor(env.programFolder, programDataFolder());
}

MailProfile MailCommandSupport::loadProfile(CtlEnvironment& env) const
{
    MailProfile p = MailProfile::load(env.programFolder, m_settingsPath, programDataFolder(), logFolder(env));
    // With --password-stdin, the first input line without its line break replaces the profile's
    // SMTP password, and the store warning is dropped. If standard input cannot be opened, the
    // loaded password stays.
    if (m_passwordStdin) {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly)) {
            QByteArray bytes = input.readLine();
            while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                bytes.chop(1);
            p.sender.settings.password = QString::fromUtf8(bytes);
        }
        p.storeWarning.clear();
    }
    if (!p.storeWarning.isEmpty())
        env.err << p.storeWarning << Qt::endl;
    // The log callback keeps a reference to env, so the returned profile must not be used after
    // the environment is gone.
    p.sender.log = [&env](const QString& note) { env.err << note << Qt::endl; };
    return p;
}

MailCommandClock::~MailCommandClock()
{
    Clock::setFixed(std::nullopt);
}

} // namespace jov
