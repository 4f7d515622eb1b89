/*
 * Asks the update servers for the newest version without the window. It fills a HeadlessCheck with
 * the program folder, the servers, the running version and the download flag. It then hands the
 * check to check.run with a CurlFetcher, whose return value becomes the exit code.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "base/InstallSettings.h"
#include "update/CurlFetcher.h"
#include "update/HeadlessCheck.h"

namespace jov {

namespace {

const char* const kHelp =
    "Asks the update servers of Installation.ini (or --server) for the newest version and prints\n"
    "  decision <nothing|release|beta|files|locations> <version number> <archive URL>\n"
    "With --download the offered archive is fetched into the program folder and its SHA-256 is\n"
    "checked against the versions file; then it prints \"archive <path>\". On failure it exits\n"
    "with 1 and the reason, and leaves no archive behind.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    const QCommandLineOption serverOpt(
        QStringLiteral("server"), QStringLiteral("Update server address, in place of the configured ones."),
        QStringLiteral("URL"));
    const QCommandLineOption downloadOpt(QStringLiteral("download"),
                                         QStringLiteral("Fetch and verify the archive."));
    parser.addOption(serverOpt);
    parser.addOption(downloadOpt);
    CtlCommandLine line(QStringLiteral("check-update"), QStringLiteral("[--server URL] [--download]"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    if (!parser.positionalArguments().isEmpty())
        return line.usageError(QStringLiteral("check-update takes no file."), env);

    HeadlessCheck check;
    check.programFolder = env.programFolder;
    if (parser.isSet(serverOpt)) {
        // --server fills both server slots with the same address, so the configured alternate
        // server is never asked.
        check.servers = {parser.value(serverOpt), parser.value(serverOpt)};
    } else {
        const InstallSettings install = InstallSettings::load(env.programFolder);
        // Otherwise the main and alternate servers come from the install settings of the program
        // folder.
        check.servers = {install.updateServer, install.alternateUpdateServer};
    }
    // The running version is the one built in through JOV_VERSION_STRING.
    check.own = OwnVersion::fromFileVersion(QStringLiteral(JOV_VERSION_STRING));
    check.download = parser.isSet(downloadOpt);
    CurlFetcher fetcher(QStringLiteral("jovctl"));
    return check.run(fetcher, env.out, env.err);
}

const CtlRegistration registration{{"check-update", "ask the update server for a newer version", &run}};

} // namespace

} // namespace jov
