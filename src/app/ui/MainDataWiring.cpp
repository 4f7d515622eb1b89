/*
 * Builds the data side of the main window. It configures TModDB's context and hooks, then creates
 * the location buttons bar, the SQL label, LocationCommands and the other command objects. It then
 * registers window hooks and message handlers, and answers the LocationHost callbacks by
 * forwarding them to the window, its timers and the grid callbacks. Because the window can outlive
 * this object, the destructor clears every hook and handler it set.
 */
#include "app/ui/MainDataWiring.h"

#include "app/ui/MainMenus.h"
#include "app/ui/MaintenanceCommands.h"
#include "app/ui/MergeCommands.h"
#include "app/ui/SqlImportCommands.h"
#include "app/ui/AutoCopyCommands.h"
#include "app/ui/LocationAdminCommands.h"
#include "app/ui/TfrmMain.h"
#include "base/Messages.h"
#include "base/Platform.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "base/UncaughtErrors.h"
#include "base/UserIdentity.h"
#include "base/ui/ProgressWindow.h"
#include "locations/LocationButtons.h"
#include "locations/LocationSelection.h"
#include "data/ModDB.h"
#include "data/QuoteFileCheck.h"
#include "data/QuoteLoader.h"
#include "data/Schema.h"
#include "locations/LocationListOpener.h"
#include "locations/LocationLoader.h"
#include "data/ServerSchemaUpdate.h"
#include "locations/LocationsListUpgrade.h"
#include "locations/ui/LocationButtonsBar.h"
#include "locations/ui/LocationCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

namespace jov {

MainDataWiring::MainDataWiring(TModDB& db, TfrmMain& window, ProgressWindow* progressWindow)
    : m_db(db), m_window(window), m_progress(progressWindow)
{
    // The module's context and hooks must be in place before any command object created below
    // touches the database.
    connectModule();

    m_buttons = new LocationButtonsBar(window.locationBar());
    m_sqlLabel = new QLabel(QStringLiteral("SQL DataBase"), window.headerBar());
    m_sqlLabel->setObjectName(QStringLiteral("lblSQLDataBase"));
    m_sqlLabel->setStyleSheet(
        QStringLiteral("color: white; background: #7d3c98; padding: 1px 6px; border-radius: 3px;"));
    m_sqlLabel->hide();
    window.locationBar()->layout()->addWidget(m_buttons);
    if (auto* header = qobject_cast<QHBoxLayout*>(window.headerBar()->layout()))
        header->addWidget(m_sqlLabel, 0, Qt::AlignVCenter);
    connect(m_buttons, &LocationButtonsBar::locationClicked, this, &MainDataWiring::locationButtonClicked);

    // Levels, install and closing are passed as lambdas, so they are read at each call rather than
    // copied now.
    LocationCommandsWindow commandsWindow;
    commandsWindow.window = &window;
    commandsWindow.settings = &window.settings();
    commandsWindow.levels = [&window] { return window.levels(); };
    commandsWindow.install = [&window] { return window.install(); };
    commandsWindow.isClosing = [&window] { return window.isClosing(); };
    m_commands = new LocationCommands(db, std::move(commandsWindow), *this);
    MainMenus& menus = window.menus();
    for (QAction* a : {m_commands->mnuFileDatabaseSelection, m_commands->mnuFileLocationAdjustment,
                       m_commands->mnuFileFolderOfLocations})
        menus.addToFile(a);
    menus.bindRight(m_commands->mnuFileLocationAdjustment, Ability::LocationAdjustment);
    // These pointers are not kept; LocationAdminCommands makes itself a child of the window.
    new MaintenanceCommands(db, window, *this);
    new MergeCommands(db, window);
    new SqlImportCommands(window);
    new AutoCopyCommands(db, window, *this);
    new LocationAdminCommands(db, window, *this);
    wireHooks();
    wireMessages();
    // Rights are applied after every command object has added and bound its menu actions.
    window.applyRights();
}

MainDataWiring::~MainDataWiring()
{
    // The window may outlive this object: nothing of it may call back here.
    MainWindowHooks& h = m_window.hooks();
    h.chooseLocationsFolder = {};
    h.openLocationsList = {};
    h.loadLocation = {};
    h.closeLocationConnections = {};
    h.reRegisterUser = {};
    h.sqlServerMode = {};
    h.openDatabaseSelection = {};
    h.databaseVersion = {};
    h.postPendingEdit = {};
    h.refresh = {};
    h.requestPoll = {};
    // The three message handlers registered in wireMessages are removed as well.
    for (int m : {msg::DatabaseSelection, msg::LocationButtons, msg::Requery})
        m_window.messages().removeHandler(m);
    // Restoring here keeps the application's override-cursor stack balanced when destroyed while
    // busy.
    if (m_busy)
        QApplication::restoreOverrideCursor();
}

void MainDataWiring::connectModule()
{
    ModDBContext c;
    const StartupInfo& s = m_window.startup();
    c.programFolder = s.programFolder;
    c.appTitle = TfrmMain::kAppTitle;
    c.versionText = s.versionText;
    c.developerMode = s.developerMode;
    c.sharedProgram = s.sharedProgram;
    c.passcodeContact = m_window.install().passcodeContactAddress;
    c.serverSslMode = m_window.install().serverSslMode;
    c.settings = &m_window.settings();
    // Both callbacks read the window's settings at call time, so later changes to the user's
    // details are seen.
    c.sysAdmin = [this] { return m_window.levels().sysAdmin(); };
    c.user = [this] {
        const Settings& st = m_window.settings();
        UserInfo u;
        u.name = UserIdentity::effectiveName(st.text(Key::UserName), platform::computerName());
        u.phone = st.text(Key::UserPhone);
        u.email = st.text(Key::UserEmail);
        u.location = st.text(Key::UserLocation);
        return u;
    };
    m_db.setContext(c);
    // The locations list is older than its template.
    m_db.hooks.upgradeLocationsList = [this] {
        const InstallSettings& install = m_window.install();
        return LocationsListUpgrade::upgradeOpenList(
            m_db, {install.keepServerFragment1, install.keepServerFragment2});
    };
    // After every server location load. A failed update is rolled back whole, version
    // included, and tried again on the next load; the quotes stay usable meanwhile.
    m_db.hooks.serverSchemaUpdate = [this] {
        std::function<void(const QString&)> show;
        if (m_db.context().developerMode)
            show = [](const QString& sql) { prompt().alert(sql, QStringLiteral("sSQL:")); };
        // Bulk mode is switched on only around the update. The hook returns true whenever
        // ServerSchemaUpdate::run returns.
        m_db.rulesContext.setBulkMode(true);
        ServerSchemaUpdate::run(*m_db.aconJob(), m_db.rulesContext, show);
        m_db.rulesContext.setBulkMode(false);
        return true;
    };
    // After every connect to a quote file: wait for maintenance, upgrade or re-synchronise.
    m_db.hooks.quoteFileCheck = [this] {
        QuoteFileCheck::Context check;
        check.maintenance.programFolder = m_db.programFolder();
        check.maintenance.appTitle = TfrmMain::kAppTitle;
        check.maintenance.supportAddress = m_window.install().supportAddress;
        check.maintenance.location = m_db.currentCode();
        check.maintenance.rules = &m_db.rulesContext;
        check.maintenance.setBulkMode = [this](bool on) { m_db.rulesContext.setBulkMode(on); };
        check.maintenance.accounts = &m_db.adsAccounts;
        check.maintenance.waiting.stop = [this] { return isClosing(); };
        check.dataFolder = m_db.state.dataFolder;
        check.fileName = m_db.state.quoteFileName;
        check.clearExitIndicators = [this] { clearExitIndicators(); };
        m_db.adsSystem.close();
        const QuoteFileCheck::Result r = QuoteFileCheck::run(*m_db.aconJob(), check);
        // EndProgram asks the application to exit with code 1, but the hook still returns r.ok()
        // to its caller.
        if (r.outcome == QuoteFileCheck::Outcome::EndProgram)
            QApplication::exit(1);
        return r.ok();
    };
    // The cost rule is read from settings once, when the module is connected.
    m_db.rulesContext.setCostFromSellAndMargin(
        m_window.settings().boolean(Key::CalculateCostFromSellAndMargin));
}

void MainDataWiring::wireHooks()
{
    MainWindowHooks& h = m_window.hooks();
    // false means the list and location are not reopened afterwards, because start-up opens them
    // next.
    h.chooseLocationsFolder = [this] { m_commands->folderOfLocations(false); };
    h.openLocationsList = [this] { return LocationListOpener::open(m_db); };
    h.loadLocation = [this] { LocationLoader(m_db, *this).run(); };
    h.closeLocationConnections = [this] { m_db.closeLocationConnections(); };
    h.reRegisterUser = [this](const QString& oldName, const QString& newName) {
        m_db.reRegisterUser(oldName, newName);
    };
    h.sqlServerMode = [this] { return m_db.sqlServerMode(); };
    h.openDatabaseSelection = [this] { m_commands->databaseSelection(); };
    h.postPendingEdit = [this] { postPendingEdit(); };
    h.refresh = [this] { refresh(); };
    // The request poll (and with it the retry of a failed load) is the multi-user wiring's.
    h.databaseVersion = [this] { return m_db.jobOpen() ? m_db.state.databaseVersion : QString(); };
}

void MainDataWiring::wireMessages()
{
    MessageDispatcher& m = m_window.messages();
    m.setHandler(msg::DatabaseSelection, [this](const MessageEvent&) { m_commands->databaseSelection(); });
    m.setHandler(msg::LocationButtons, [this](const MessageEvent&) { rebuildLocationButtons(); });
    m.setHandler(msg::Requery, [this](const MessageEvent& e) { reloadQuotes(qint64(e.wParam())); });
    // The rest of a location's quotes failing to load is reported as the load at once is.
    QObject::connect(&m_db.adsJob, &Dataset::loadFailed, &m_window,
                     [](const Error& e) { UncaughtErrors::report(e); });
}

// ---- messages ---------------------------------------------------------------------------

void MainDataWiring::rebuildLocationButtons()
{
    // The flag stops a nested rebuild while one is running; nothing happens until the branches
    // connection is open.
    if (m_buildingButtons || !m_db.aconBranches.isOpen())
        return;
    const QString programList = m_db.programFolder() + schema::kLocationsFile;
    // If the program's locations file is missing, the user is told to reinstall, and the window
    // close is queued so it happens after this handler returns.
    if (!QFileInfo::exists(programList)) {
        prompt().alert(QStringLiteral("Please do a re-Install."),
                       QStringLiteral("Missing file ") + programList);
        QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    m_buildingButtons = true;
    // On any exception the flag is reset before rethrowing, so later rebuilds are not blocked.
    try {
        m_buttons->setLocations(LocationButtons::read(m_db.aconBranches), m_db.currentCode());
        m_db.adsBranches.close();
        m_db.adsBranches.setStatement(TModDB::allBranchesStatement());
        m_db.adsBranches.open();
    } catch (...) {
        m_buildingButtons = false;
        throw;
    }
    m_buildingButtons = false;
}

void MainDataWiring::reloadQuotes(qint64 reselectId)
{
    // A location's first screen of quotes shows at once; the rest is read from the event loop.
    constexpr int kFirstScreenRows = 200;
    // Only the first 200 rows are loaded before the call returns.
    const QuoteReload::Result r = QuoteLoader::reload(m_db, reselectId, kFirstScreenRows);
    // The last statement is replaced only by non-empty text; developer mode also copies it to the
    // clipboard.
    if (!r.text.isEmpty())
        m_lastStatement = r.text;
    if (m_window.startup().developerMode && !r.text.isEmpty())
        QApplication::clipboard()->setText(r.text);
    if (r.error)
        UncaughtErrors::report(*r.error);
}

void MainDataWiring::locationButtonClicked(const QString& code)
{
    // When the selection is refused, the current button stays as it was and focus returns to the
    // grid.
    if (!LocationSelection::buttonClicked(m_db, *this, code)) {
        focusGrid();
        return;
    }
    m_buttons->setCurrentCode(code);
}

void MainDataWiring::refresh()
{
    if (!m_db.jobOpen()) {
        postMessage(msg::LoadLocation);
        return;
    }
    postPendingEdit();
    // The current row's ID, or 0 when the dataset is closed or empty, travels as the Requery
    // wParam and becomes reloadQuotes' reselectId.
    const qint64 id = m_db.adsJob.isOpen() && m_db.adsJob.recordCount() > 0
                          ? m_db.adsJob.value(QStringLiteral("ID")).toLongLong()
                          : 0;
    postMessage(msg::Requery, qintptr(id));
    focusGrid();
}

void MainDataWiring::focusGrid()
{
    if (m_grid.focus)
        m_grid.focus();
}

// ---- LocationHost -------------------------------------------------------------------

bool MainDataWiring::isClosing() const
{
    return m_window.isClosing();
}

void MainDataWiring::timersOff()
{
    m_window.timers().timersOff();
}

void MainDataWiring::timersOn()
{
    m_window.timers().timersOn();
}

void MainDataWiring::setBusy(bool busy)
{
    // Repeated calls with the same value do nothing, so each set cursor is matched by exactly one
    // restore.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainDataWiring::setGridEmptyText(const QString& text)
{
    // The text is kept even when no grid callback is set.
    m_emptyText = text;
    if (m_grid.setEmptyText)
        m_grid.setEmptyText(text);
}

int MainDataWiring::moneyColumnMinWidth() const
{
    // Without a grid callback, the width last stored by setMoneyColumnMinWidth is returned.
    return m_grid.moneyMinWidth ? m_grid.moneyMinWidth() : m_moneyMinWidth;
}

void MainDataWiring::setMoneyColumnMinWidth(int width)
{
    m_moneyMinWidth = width;
    if (m_grid.setMoneyMinWidth)
        m_grid.setMoneyMinWidth(width);
}

void MainDataWiring::setTitle(const QString& title)
{
    m_window.setTitle(title);
}

void MainDataWiring::setLocationColour(int colour)
{
    // The low byte is red, the next is green and the third is blue; for example, 0x0080FF gives
    // red 255, green 128, blue 0.
    m_window.setLocationColour(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

void MainDataWiring::placeProgress(const QString& caption)
{
    TfrmSplash* splash = m_window.splash();
    // Progress is placed 8 pixels below the splash frame, and only while the splash is visible.
    if (m_progress && splash && splash->isVisible())
        m_progress->showAt(caption, splash->frameGeometry().bottom() + 8);
}

void MainDataWiring::openDatabaseSelection()
{
    m_commands->databaseSelection();
}

void MainDataWiring::clearExitIndicators()
{
    m_window.pleaseExitLabel()->hide();
    if (exitIndicatorsClearedHook)
        exitIndicatorsClearedHook();
}

void MainDataWiring::setSuspended(bool on)
{
    m_window.timers().setSuspended(on);
}

void MainDataWiring::showSqlLabel(bool on)
{
    m_sqlLabel->setVisible(on);
}

void MainDataWiring::setViewOnly(bool on)
{
    m_window.setViewOnly(on);
}

void MainDataWiring::postPendingEdit()
{
    if (m_db.adsJob.isEditing())
        m_db.adsJob.post();
}

void MainDataWiring::restoreStartupView()
{
    if (restoreStartupViewHook)
        restoreStartupViewHook();
}

void MainDataWiring::setNotifyCheckInterval(int ms)
{
    m_window.timers().NotifyCheckTimer->setInterval(ms);
}

void MainDataWiring::applyPercentCaptions(const QStringList& captions)
{
    if (percentCaptionsHook)
        percentCaptionsHook(captions);
}

} // namespace jov
