/*
 * Creates the three File menu actions and runs their commands against the database, the host's
 * timers and the user's settings. The two commands that show TfrmBranches share
 * m_selectionShowing, which is set while that window shows, so neither command opens a second one.
 * Database selection hands the chosen code to LocationSelection, and adjustment reopens the
 * location datasets. The folder command stores a new Locations.mdb folder and, when asked, reopens
 * the list and loads the location.
 */
#include "locations/ui/LocationCommands.h"

#include "base/FileHelpers.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "data/QuoteRulesContextDb.h"
#include "locations/LocationHost.h"
#include "locations/LocationListOpener.h"
#include "locations/LocationRow.h"
#include "locations/LocationSelection.h"
#include "locations/ui/TfrmBranches.h"
#include "locations/ui/TfrmFolderGet.h"

#include <QAction>
#include <QDir>
#include <QWidget>

namespace jov {

const QString LocationCommands::kFolderFilter =
    QStringLiteral("JOV Locations.mdb File|Locations.mdb|All Files|*.*");

LocationCommands::LocationCommands(TModDB& db, LocationCommandsWindow window, LocationHost& host)
    : QObject(window.window), m_db(db), m_window(std::move(window)), m_host(host)
{
    // The actions are children of this object, which is itself a child of the main window.
    mnuFileDatabaseSelection = new QAction(QStringLiteral("Database Selection"), this);
    mnuFileDatabaseSelection->setObjectName(QStringLiteral("mnuFileDatabaseSelection"));
    mnuFileLocationAdjustment = new QAction(QStringLiteral("Location Adjustment"), this);
    mnuFileLocationAdjustment->setObjectName(QStringLiteral("mnuFileLocationAdjustment"));
    mnuFileFolderOfLocations = new QAction(QStringLiteral("Folder of Locations.mdb"), this);
    mnuFileFolderOfLocations->setObjectName(QStringLiteral("mnuFileFolderOfLocations"));
    connect(mnuFileDatabaseSelection, &QAction::triggered, this, [this] { databaseSelection(); });
    connect(mnuFileLocationAdjustment, &QAction::triggered, this, [this] { locationAdjustment(); });
    connect(mnuFileFolderOfLocations, &QAction::triggered, this, [this] { folderOfLocations(); });
}

QString LocationCommands::showLocationsWindow()
{
    TfrmBranches::Context c;
    c.locations = &m_db.aconBranches;
    c.moduleBranches = &m_db.adsBranches;
    c.locationsFolder = m_db.locationsFolder();
    c.programFolder = m_db.programFolder();
    c.levels = m_window.levels();
    c.databaseAccess = &databaseAccess;
    c.install = m_window.install();
    return TfrmBranches::choose(c, m_window.window);
}

void LocationCommands::databaseSelection()
{
    if (m_selectionShowing || m_window.isClosing())
        return;
    m_selectionShowing = true;
    LocationSelection::beforeSelection(m_host);
    const QString code = showLocationsWindow();
    m_selectionShowing = false;
    LocationSelection::afterSelection(m_db, m_host, code);
}

void LocationCommands::locationAdjustment()
{
    if (m_selectionShowing)
        return;
    m_selectionShowing = true;
    LocationSelection::beforeSelection(m_host);
    showLocationsWindow();
    m_selectionShowing = false;
    // While suspended, the timers are left off and nothing is reopened.
    if (m_db.state.suspended)
        return;
    m_host.timersOn();
    // An Error while reopening the two datasets is caught and not shown.
    try {
        m_db.aconBranches.open();
        m_db.adsBranches.close();
        m_db.adsBranches.setStatement(TModDB::allBranchesStatement());
        m_db.adsBranches.open();
    } catch (const Error&) {
    }
}

QString LocationCommands::folderMissingText(const QString& folder)
{
    // For "X:\Data" the text is "The folder X:\Data could not be found.", then a network hint when
    // the folder is on a network, then a line break and "Please re-assign."
    QString text = QStringLiteral("The folder ") + folder + QStringLiteral(" could not be found.");
    if (files::isNetworkFolder(folder))
        text +=
            QStringLiteral("\r\n\r\nPlease make sure that the computer on the network is on and available.");
    return text + QStringLiteral("\r\n") + QStringLiteral("Please re-assign.");
}

void LocationCommands::folderOfLocations(bool reopen)
{
    Settings& settings = *m_window.settings;
    QString folder = settings.text(Key::LocationsFolderPath);
    if (!files::exists(folder)) {
        // An empty setting falls back without a message; a missing non-empty one is reported
        // first. In both cases the program folder becomes the stored folder.
        if (!folder.isEmpty())
            prompt().note(folderMissingText(folder), QStringLiteral("UNABLE TO LOCATE Locations.mdb FOLDER"),
                          Buttons::Ok, Icon::Warning);
        folder = m_db.programFolder();
        settings.set(Key::LocationsFolderPath, folder);
    }
    // The timers stay off while the chooser shows. A cancelled choice keeps the stored folder.
    m_host.timersOff();
    const std::optional<QString> chosen = TfrmFolderGet::choose(
        m_window.window, folder, QStringLiteral("Location for Locations.mdb file"), kFolderFilter, QString());
    if (chosen)
        settings.set(Key::LocationsFolderPath, files::withTrailingSeparator(*chosen));
    // The timers stay off on this return.
    if (!reopen || m_db.state.suspended)
        return;
    m_host.timersOn();
    if (!LocationListOpener::open(m_db)) {
        // The close is queued, so it runs after this command has returned.
        QMetaObject::invokeMethod(m_window.window, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    postMessage(msg::LoadLocation);
}

} // namespace jov
