/*
 * Implements the "upgrade" command, which rebuilds a quote file from the program folder's quote
 * template. It opens maintenance support, waits on the file's folder, and reads the version of
 * both the file and the template. Unless the file is older or --force is set, it stops with an
 * up-to-date message. Otherwise QuoteFileUpgrade::run does the rebuild and reports the outcome
 * through a MaintenanceResult instead of an exception.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "base/Error.h"
#include "data/QuoteFileUpgrade.h"
#include "data/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

namespace {

const char* const kHelp =
    "Rebuilds a quote file from \"JovInit.mdb\" in the program folder when its version is older\n"
    "(with --force also at the same version, as \"Rebuild/Repair current database\" does): every\n"
    "table is copied into a fresh copy of the template and every quote goes through the posting\n"
    "rules. \"JovOLD.mdb\" and a dated \"JovSAVE_...mdb\" stay beside the file. On failure the quote\n"
    "file is as it was.";

// Each call opens its own connection, so the quote file and the template are read one after the
// other with the same code.
int versionOf(const QString& path)
{
    Connection c(QStringLiteral("version"));
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    return QuoteFileUpgrade::fileVersion(c);
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption({QStringLiteral("force"), QStringLiteral("Rebuild even when the file is current.")});
    parser.addOption({QStringLiteral("location"),
                      QStringLiteral("The location code for the account lookup of very old files."),
                      QStringLiteral("CODE")});
    MaintenanceSupport::addPauseOption(parser);
    CtlCommandLine line(QStringLiteral("upgrade"), QStringLiteral("[options] FILE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QFileInfo file;
    // takeExistingQuoteFile fills file, or returns the exit code that ends the command.
    if (const std::optional<int> exit = line.takeExistingQuoteFile(env, file))
        return *exit;
    MaintenanceSupport support(env);
    if (!support.open(QStringLiteral("upgrade"), parser))
        return ExitFailure;
    const QString path = file.absoluteFilePath();
    try {
        // This waits on the folder that holds the quote file, not on the file itself, before any
        // version is read.
        ForceOffFile::waitWhileExists(file.absolutePath());
        const int fileVersion = versionOf(path);
        const int templateVersion = versionOf(QDir(env.programFolder).filePath(schema::kQuoteTemplate));
        // For example, file 12 and template 12 is up to date, while file 11 and template 12
        // triggers a rebuild. A file newer than the template also counts as up to date. --force
        // rebuilds in every case.
        if (fileVersion >= templateVersion && !parser.isSet(QStringLiteral("force"))) {
            env.out << "Up to date: version " << fileVersion << "." << Qt::endl;
            return ExitOk;
        }
    } catch (const Error& e) {
        env.err << "jovctl upgrade: " << e.text() << Qt::endl;
        return ExitFailure;
    }
    // The rebuild runs outside the try block and returns its failure in r.ok, r.caption and
    // r.message. The --location value is handed to the context for old files.
    const MaintenanceResult r =
        QuoteFileUpgrade::run(path, support.context(parser.value(QStringLiteral("location"))));
    if (!r.ok) {
        env.err << "jovctl upgrade: " << r.caption << ": " << r.message << Qt::endl;
        return ExitFailure;
    }
    // r.rows is reported as the number of quotes rebuilt.
    env.out << "Rebuilt " << r.rows << " quotes." << Qt::endl;
    return ExitOk;
}

const CtlRegistration registration{{"upgrade", "rebuild a quote file from its template", &run}};

} // namespace

} // namespace jov
