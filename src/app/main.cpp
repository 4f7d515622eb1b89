/*
 * The GUI entry point: it starts the application, takes a shared instance lock and detects the
 * startup state, which may end the program at once. It reads any report left by the previous
 * crash, installs the crash handler and shows the splash with a disk-space warning. It then builds
 * the data module, the main window and the feature wirings that connect them. Construction order
 * matters: dataModule comes before the window and the wirings that take it by reference, and stack
 * objects are destroyed in reverse order after exec returns. Alerts about the lock and the last
 * crash are deferred with zero-delay timers so they appear once the event loop runs.
 */
#include "app/DiskSpaceWarning.h"
#include "base/InstallSettings.h"
#include "base/StartupInfo.h"
#include "base/ui/AppArtwork.h"
#include "app/ui/ErrorFilterWiring.h"
#include "app/ui/ColourLegendsWiring.h"
#include "app/ui/JovApplication.h"
#include "app/ui/MainDataWiring.h"
#include "app/ui/MailWiring.h"
#include "app/ui/MultiUserWiring.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/SavedViewsWiring.h"
#include "app/ui/ListsCommands.h"
#include "app/ui/ReportCommands.h"
#include "app/ui/TfrmMain.h"
#include "app/ui/TfrmSplash.h"
#include "app/ui/UpdateWiring.h"
#include "app/ui/XlsTransferWiring.h"
#include "base/FileHelpers.h"
#include "base/Platform.h"
#include "base/ui/MessageBoxPrompt.h"
#include "base/ui/ProgressWindow.h"
#include "base/FatalSignals.h"
#include "data/ModDB.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>

using namespace jov;

int main(int argc, char** argv)
{
    JovApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("JOV"));
    QCoreApplication::setApplicationVersion(QStringLiteral(JOV_VERSION_STRING));
    const QString programFolder = files::withTrailingSeparator(QCoreApplication::applicationDirPath());

    // Installers and updaters look at this lock to tell that the program runs; a second
    // copy takes its own shared lock and runs as well.
    platform::InstanceLock instanceLock;
    // programFolder already ends with a separator, so appending the lock file name forms its path.
    instanceLock.acquireShared(programFolder + QStringLiteral("JOV_App.lock"));
    QGuiApplication::setApplicationDisplayName(TfrmMain::kAppTitle);
    QApplication::setWindowIcon(artwork::programIcon());

    const StartupInfo startup =
        StartupInfo::detect(programFolder, QCoreApplication::arguments().mid(1),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                            QStringLiteral(JOV_VERSION_STRING));
    // A startup that must terminate returns 0 before any crash report, window or lock alert.
    if (startup.mustTerminate())
        return 0;

    // The previous run's report is taken before this run's handler is installed.
    const QString lastCrash =
        FatalSignals::takeReport(startup.writableFolder, startup.versionText, startup.programFolder);
    FatalSignals::install(startup.writableFolder, startup.versionText);

    MessageBoxPrompt messageBoxes;
    ProgressWindow progressWindow;

    TfrmSplash splash(TfrmMain::kAppTitle, startup.versionText);
    splash.setDiskWarning(DiskSpaceWarning::lines(
        DiskSpaceWarning::measure(startup.programFolder, files::isNetworkFolder(startup.programFolder))));
    splash.show();
    // Processing events here lets the splash paint before the slower construction that follows.
    QCoreApplication::processEvents();

    // The data module comes before the main window that borrows from it, and outlives it.
    TModDB dataModule;

    ErrorFilterWiring errorFilter(dataModule, startup,
                                  InstallSettings::load(startup.programFolder).supportAddress,
                                  TfrmMain::kAppTitle, [&splash] { splash.hide(); });

    MainWindowContext context;
    context.startup = startup;
    // The settings file lives under the generic config location in a "JOV" subfolder.
    context.settingsPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/JOV/JOV.ini");
    TfrmMain mainWindow(std::move(context));
    // The owners are set only once the main window exists, since both helpers were created before
    // it.
    messageBoxes.setOwner(&mainWindow);
    progressWindow.setOwner(&mainWindow);
    mainWindow.setSplash(&splash);
    MainDataWiring dataWiring(dataModule, mainWindow, &progressWindow);
    QuoteGridWiring gridWiring(dataModule, mainWindow, dataWiring);
    new UpdateWiring(mainWindow, &progressWindow, QStringLiteral(JOV_VERSION_STRING)); // owned by the window
    SavedViewsWiring viewsWiring(mainWindow, gridWiring, dataWiring);
    ColourLegendsWiring legendsWiring(dataModule, mainWindow, gridWiring, dataWiring);
    new ReportCommands(dataModule, mainWindow, gridWiring); // owned by the main window
    new ListsCommands(dataModule, mainWindow, gridWiring);  // owned by the main window
    new MailWiring(dataModule, mainWindow, gridWiring);     // owned by the main window
    new XlsTransferWiring(dataModule, mainWindow, gridWiring); // owned by the main window
    MultiUserWiring multiUserWiring(dataModule, mainWindow, dataWiring, &progressWindow);
    // When the window is closing, the progress window is marked as ending and then closed. Using
    // mainWindow as the context object ties this connection to the window's lifetime.
    QObject::connect(&mainWindow, &TfrmMain::closing, &mainWindow, [&progressWindow] {
        progressWindow.setEnding(true);
        progressWindow.close();
    });
    mainWindow.show();

    if (!instanceLock.held()) {
        // The program still runs, but an update could replace it under this copy: say so.
        QTimer::singleShot(0, &mainWindow, [&instanceLock, programFolder] {
            prompt().alert(instanceLock.error() + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("Program updates cannot tell that this copy is running. "
                                              "Please ask your administrator to install the file "
                                              "\"JOV_App.lock\" in the program folder ") +
                               QDir::toNativeSeparators(programFolder) + QLatin1Char('.'),
                           QStringLiteral("Program lock"));
        });
    }
    if (!lastCrash.isEmpty()) {
        // The crash text is captured by value, and the note is shown once the event loop starts,
        // after the main window is visible.
        QTimer::singleShot(0, &mainWindow, [lastCrash] {
            prompt().note(FatalSignals::message(lastCrash), TfrmMain::kAppTitle, Buttons::Ok, Icon::Warning);
        });
    }
    return app.exec();
}
