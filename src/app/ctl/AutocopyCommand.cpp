/*
 * Runs the scheduled copy of location quote files from the command line. It settles the settings
 * file and the locations list, each from an option or a default. It installs a stderr progress
 * sink for the whole command and, without --now, sleeps until the configured copy time. It then
 * opens the locations list and runs AutoCopyJob for each chosen location code. Each code prints
 * one line with its result; any code whose outcome is not Copied makes the exit code ExitFailure,
 * while the remaining codes are still copied.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MaintenanceSupport.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "base/FileHelpers.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "locations/AutoCopyJob.h"
#include "locations/AutoCopyRules.h"
#include "locations/AutoCopySettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

namespace jov {

namespace {

const char* const kHelp =
    "Copies the quote files of the locations that take part in the scheduled copies (\"Copy\"\n"
    "ticked in the Auto Copy window), or of the locations named with --warehouse, exactly as\n"
    "the program's timer does: \"Force.Off\" in the source and target folders, the copy to\n"
    "target + code + \"JOV.mdb\", the result in the locations list and in \"LastCopy.txt\".\n"
    "Without --now it waits for the copy time of the settings (\"AutoCopyTime\") and runs once.\n"
    "Prints one line per location; exits 1 when a copy failed.";

// The user's JOV.ini, in the generic configuration folder that the platform reports.
QString defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/JOV/JOV.ini");
}

// The locations list the user's program uses: the Locations folder of the settings, else the
// program folder.
QString defaultLocationsFile(const QString& settingsPath, const QString& programFolder)
{
    const QString folder = QSettings(settingsPath, QSettings::IniFormat)
                               .value(QStringLiteral("Settings/LocationsFolderPath"))
                               .toString();
    // The settings folder is used only when it is set and actually holds the list; an empty
    // setting, or one without the file, falls back to the program folder.
    if (!folder.trimmed().isEmpty()) {
        const QString file = files::withTrailingSeparator(folder) + schema::kLocationsFile;
        if (QFileInfo::exists(file))
            return file;
    }
    return QDir(programFolder).filePath(schema::kLocationsFile);
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("now"), QStringLiteral("Copy at once instead of at the copy time.")});
    parser.addOption(
        {QStringLiteral("warehouse"),
         QStringLiteral("Copy this location (may be given more than once); default: every location "
                        "with \"Copy\" ticked."),
         QStringLiteral("CODE")});
    parser.addOption(
        {QStringLiteral("locations"),
         QStringLiteral("The locations list (default: \"Locations.mdb\" in the Locations folder of "
                        "the settings, else in the program folder)."),
         QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("settings"),
                      QStringLiteral("The settings file with the copy time (default: the user's JOV.ini)."),
                      QStringLiteral("FILE")});
    MaintenanceSupport::addPauseOption(parser);
    CtlCommandLine line(QStringLiteral("autocopy"), QStringLiteral("[options]"), QString::fromLatin1(kHelp),
                        parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    if (!parser.positionalArguments().isEmpty())
        return line.usageError(QStringLiteral("autocopy takes no file arguments."), env);
    bool ok = false;
    const int pauseSeconds = parser.value(QStringLiteral("pause")).toInt(&ok);
    // A value that does not parse as a number, or a negative one, is a usage error.
    if (!ok || pauseSeconds < 0)
        return line.usageError(QStringLiteral("--pause takes a number of seconds."), env);

    const QString settingsPath = parser.isSet(QStringLiteral("settings"))
                                     ? parser.value(QStringLiteral("settings"))
                                     : defaultSettingsPath();
    const QString locationsFile = parser.isSet(QStringLiteral("locations"))
                                      ? parser.value(QStringLiteral("locations"))
                                      : defaultLocationsFile(settingsPath, env.programFolder);
    StderrProgress progressOut(env.err);
    setProgress(&progressOut);
    // Clears the global progress sink on every return path. Because it is declared after
    // progressOut, it is destroyed first, so the global pointer never outlives the sink it points
    // to.
    struct Restore
    {
        ~Restore() { setProgress(nullptr); }
    } restore;

    if (!parser.isSet(QStringLiteral("now"))) {
        const QString time = AutoCopyRules::effectiveTime(
            AutoCopySettings::load(
                settingsPath, QFileInfo(settingsPath).dir().filePath(QStringLiteral("Vantrel System.ini")))
                .time);
        // When timeOfDayMs gives no value, the target is 3 * 3600000 ms, that is 03:00.
        const qint64 target = AutoCopyRules::timeOfDayMs(time).value_or(3 * 3600000);
        // Now is cut to whole seconds: at 10:15:30.750, 36930750 ms becomes 36930000 ms.
        const qint64 nowMs = qint64(Clock::now().time().msecsSinceStartOfDay() / 1000) * 1000;
        const qint64 wait = AutoCopyRules::intervalMs(target, nowMs);
        env.err << "Waiting until " << time << Qt::endl;
        // Blocks the thread for the whole wait; the copy then runs once, not daily.
        QThread::msleep(static_cast<unsigned long>(wait));
    }

    Connection locations(QStringLiteral("locations"));
    try {
        // A missing list is turned into an Error, so it gets the same message as a failed open.
        if (!QFileInfo::exists(locationsFile))
            throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("missing"));
        locations.setInfo(ConnectionInfo::sqliteFile(locationsFile));
        locations.open();
    } catch (const Error& e) {
        env.err << "jovctl autocopy: " << locationsFile << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    AutoCopyJob::Hooks hooks;
    hooks.pauseMs = pauseSeconds * 1000;
    AutoCopyJob job(locations, hooks);
    QStringList codes = parser.values(QStringLiteral("warehouse"));
    try {
        // Without --warehouse, the codes come from the list's active warehouses; a failure to read
        // them ends the command.
        if (codes.isEmpty())
            codes = AutoCopyJob::activeWarehouses(locations);
    } catch (const Error& e) {
        env.err << "jovctl autocopy: " << locationsFile << ": " << e.text() << Qt::endl;
        return ExitFailure;
    }
    // An empty set of codes is only a note; the exit code stays ExitOk.
    if (codes.isEmpty())
        env.err << "No location has \"Copy\" ticked." << Qt::endl;
    int exit = ExitOk;
    for (const QString& code : codes) {
        AutoCopyJob::Result r;
        try {
            r = job.run(code);
        } catch (const Error& e) {
            r.outcome = AutoCopyJob::Outcome::Failed;
            r.comment = QStringLiteral("Copy failure: ") + e.text();
        }
        // NotFound gets a fixed message in place of whatever comment the job set.
        if (r.outcome == AutoCopyJob::Outcome::NotFound)
            r.comment = QStringLiteral("The Warehouse could not be found for copying.");
        env.out << code.trimmed() << ": " << r.comment;
        if (!r.detail.isEmpty())
            env.out << " (" << r.detail << ")";
        env.out << Qt::endl;
        if (r.outcome != AutoCopyJob::Outcome::Copied)
            exit = ExitFailure;
    }
    return exit;
}

const CtlRegistration registration{{"autocopy", "copy the quote files of the scheduled copies", &run}};

} // namespace

} // namespace jov
