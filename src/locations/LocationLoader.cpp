/*
 * Runs one load of the current location as a fixed sequence of private steps over a TModDB and a
 * LocationHost: find the location's row, check its passcode, resolve a file location's folder,
 * take a shortcut when nothing changed, find or add a cached connection, adopt the location's
 * values, connect, then read the system row and reload. steps() sends any failing step to stop()
 * and a completed or suspended load to finish(); both turn the timers back on, clear the busy
 * cursor and post SplashClose. State that outlives one load sits in m_db.state, while the m_
 * members hold this load's row, folder, file name and cache entry. Work that follows a load is
 * posted as messages instead of being done inline.
 */
#include "locations/LocationLoader.h"

#include "base/FileHelpers.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "data/QuoteLoader.h"
#include "data/Schema.h"
#include "locations/LocationHost.h"
#include "locations/LocationPasscode.h"
#include "locations/LocationTitle.h"

#include <QFileInfo>

namespace jov {

// Both markers are appended straight to the data folder string, so that folder has to end in a
// separator for the path to be right.
const QString LocationLoader::kMarkerSuspend = QStringLiteral("Force.Off");
const QString LocationLoader::kMarkerViewOnly = QStringLiteral("NoEditing.xxx");

namespace {

const QString kNoDatabase = QStringLiteral("No database loaded.");
const QString kSuspendedText = QStringLiteral("Data is currently unavailable due to maintenance");
// The location whose old quotes carried another code; they are moved once per computer.
const QString kRenamedLocation = QStringLiteral("0053");
const QString kOldCode = QStringLiteral("2522");
// The follow-up check runs soon after a load.
constexpr int kNotifyCheckAfterLoad = 10000;

// Server, database and user compare case-insensitively, but the password compares exactly, so a
// password that differs only in case counts as changed.
bool sameServerValues(const LocationState& s, const LocationRow& r)
{
    return s.sqlServer.compare(r.server, Qt::CaseInsensitive) == 0 &&
           s.sqlDatabase.compare(r.database, Qt::CaseInsensitive) == 0 &&
           s.sqlUser.compare(r.user, Qt::CaseInsensitive) == 0 && s.sqlPassword == r.password;
}

void networkProblem(const QString& folder)
{
    prompt().note(QStringLiteral("The path for the database could not be found:\r\n\r\n") + folder,
                  QStringLiteral("Possible Network Problem"), Buttons::Ok, Icon::Warning);
}

// The folder of the first row the statement finds.
QString firstFolder(Connection& locations, const QString& where)
{
    Dataset rows(&locations);
    rows.setStatement(QStringLiteral("SELECT \"Folder\" FROM \"Branches\" WHERE ") + where +
                      QStringLiteral(" ORDER BY \"SortOrder\", \"Warehouse\""));
    rows.open();
    // Takes column 0 of the first row by SortOrder then Warehouse. No match gives an empty string,
    // which resolveFolder treats as "try the next rule".
    return rows.recordCount() > 0 ? LocationRow::folderOf(rows.text(0, 0)) : QString();
}

} // namespace

LocationLoader::LocationLoader(TModDB& db, LocationHost& host) : m_db(db), m_host(host)
{
}

void LocationLoader::run()
{
    LocationState& state = m_db.state;
    // Once the host is closing, requests are dropped without being marked for a later run.
    if (m_host.isClosing())
        return;
    // A load asked for while one runs (a modal message lets posted messages through) waits
    // for the running one.
    if (state.loading) {
        state.loadAgain = true;
        return;
    }
    // loading is cleared on both paths. On an exception, stop() tidies the window first and the
    // exception then reaches the caller.
    state.loading = true;
    try {
        steps();
    } catch (...) {
        stop();
        state.loading = false;
        throw;
    }
    state.loading = false;
    // loadAgain is a single flag, so three requests that arrive during one load still cause
    // exactly one further LoadLocation.
    if (state.loadAgain) {
        state.loadAgain = false;
        postMessage(msg::LoadLocation);
    }
}

bool LocationLoader::inRetry() const
{
    return m_db.state.retryMode;
}

void LocationLoader::steps()
{
    prepare();
    if (!findRow())
        return stop();
    // Must be computed before adoptLocation, which overwrites the state values it compares
    // against.
    m_changed = parametersChanged();
    if (!LocationPasscode::check(m_db, m_row))
        return stop();
    showProgress();

    // Finish only comes from the suspension marker: connecting is skipped and finish keeps the
    // suspended progress window up.
    const Next folder = resolveFolder();
    if (folder == Next::Stop)
        return stop();
    if (folder == Next::Finish)
        return finish();

    // The shortcut reloads the quotes on the job connection that is already open, without closing
    // it or touching the cache entry.
    if (shortCutPossible()) {
        QuoteLoader::reload(m_db);
        m_db.state.lastLoaded = m_code;
        postMessage(msg::Requery);
        postMessage(msg::LocationButtons);
        progress().close();
        return finish();
    }

    if (!findOrAddEntry())
        return stop();
    adoptLocation();
    if (!quoteFilePresent())
        return stop();

    // A cached entry whose connection is still open is used as it is. Otherwise the job dataset's
    // controls are disabled only around the connect attempt.
    if (!(m_entryExisted && m_entry->connection->isOpen())) {
        m_db.adsJob.disableControls();
        const Next connected = m_row.sqlServer ? connectServer() : connectJet();
        m_db.adsJob.enableControls();
        if (connected == Next::Stop)
            return stop();
    }

    if (m_db.jobOpen()) {
        m_host.setGridEmptyText(QStringLiteral("No data available within the specified dates."));
        if (!openSystemRow())
            return stop();
        registerAndReload();
    }
    // Checked again because registerAndReload closes the database when registration or the
    // salespeople query fails, and a connect can leave the job unopened.
    if (!m_db.jobOpen()) {
        postMessage(msg::CloseProgress);
        return stop();
    }
    finish();
}

// Step 1 and 2: timers off, the empty text, the program folder's quote file.
void LocationLoader::prepare()
{
    // The code is read once; every later step uses m_code even if the current code changes
    // meanwhile.
    m_code = m_db.currentCode();
    if (m_db.context().developerMode)
        m_host.setTitle(m_code);
    m_host.setBusy(true);
    m_host.timersOff();
    m_fileName = schema::kQuoteFileDefault;
    m_emptyText = kNoDatabase;
    // In retry mode the database left by the failed attempt is closed, and the empty text names
    // the folder that failed.
    if (inRetry()) {
        m_db.closeDatabase([this] { m_host.postPendingEdit(); });
        m_emptyText = QStringLiteral("No database loaded due to disk/network error (") +
                      m_db.state.dataFolder + QStringLiteral(").   Connection attempt every 5 seconds.");
    }
    m_host.setGridEmptyText(m_emptyText);
    // The default quote file in the program folder is recreated from the template whenever it is
    // absent.
    const QString programQuoteFile = m_db.programFolder() + schema::kQuoteFileDefault;
    if (!QFileInfo::exists(programQuoteFile))
        files::copyFile(m_db.programFolder() + schema::kQuoteTemplate, programQuoteFile);
}

// Step 3: the location's row; without one the user picks a location.
bool LocationLoader::findRow()
{
    Dataset& branches = m_db.adsBranches;
    bool found = false;
    // An empty code or a closed locations connection counts as not found and leads to the database
    // selection.
    if (!m_code.isEmpty() && m_db.aconBranches.isOpen()) {
        // Opened lazily with the same statement the list opener uses, in case the dataset was
        // closed since.
        if (!branches.isOpen()) {
            branches.setStatement(QuoteRulesContextDb::branchesStatement(m_db.aconBranches.dialect()));
            branches.open();
        }
        found = branches.locate(QStringLiteral("Warehouse"), QVariant(m_code), true);
    }
    if (!found) {
        m_host.openDatabaseSelection();
        return false;
    }
    m_row = LocationRow::read(branches);
    return true;
}

// Step 4.
bool LocationLoader::parametersChanged() const
{
    // Only a reload of the same code can report a change. With lastLoaded "A" and m_code "B" this
    // gives false, and shortCutPossible then decides from the file name, the mode and the folder
    // or server values alone. With nothing loaded yet it is always true.
    const LocationState& s = m_db.state;
    if (s.lastLoaded.isEmpty())
        return true;
    if (m_code.compare(s.lastLoaded, Qt::CaseInsensitive) != 0)
        return false;
    return m_row.sqlServer != s.sqlServerMode || !sameServerValues(s, m_row);
}

// Step 6.
void LocationLoader::showProgress()
{
    const QString caption = QStringLiteral("Loading ") + m_code + QStringLiteral(" data");
    // placeProgress comes right after show, so the host positions a window that already carries
    // the caption.
    progress().show(caption);
    m_host.placeProgress(caption);
    progress().setLine(1, QStringLiteral("Connecting to JOV Database:"));
    if (m_row.sqlServer) {
        progress().setLine(2, QStringLiteral("SQL Server: ") + m_row.server);
        progress().setLine(3, QStringLiteral("Database: ") + m_row.database);
    }
}

// Step 7: where a file location's quotes lie, and whether maintenance holds them.
LocationLoader::Next LocationLoader::resolveFolder()
{
    m_folder = m_row.dataFolder();
    m_fileName = m_row.quoteFileName();
    // A server location needs no folder; m_folder keeps whatever dataFolder() gave, possibly
    // empty.
    if (m_row.sqlServer)
        return Next::Continue;
    const Dialect d = m_db.aconBranches.dialect();
    // Fallback order: the first Selected row that has a folder, then the first row with any
    // folder, each by SortOrder then Warehouse.
    if (m_folder.isEmpty())
        m_folder =
            firstFolder(m_db.aconBranches, d.isTrue(Dialect::quote("Selected")) + QStringLiteral(" AND ") +
                                               d.hasText(Dialect::quote("Folder")));
    if (m_folder.isEmpty())
        m_folder = firstFolder(m_db.aconBranches, d.hasText(Dialect::quote("Folder")));
    const QString caption = QStringLiteral("Problem loading for ") + m_code;
    if (m_folder.isEmpty()) {
        prompt().alert(QStringLiteral("No folder defined."), caption);
        postMessage(msg::LocationButtons);
        postMessage(msg::HideSplash);
        return Next::Stop;
    }
    // In retry mode the alert is not shown, since the poll will try again; the buttons are still
    // refreshed.
    if (!files::exists(m_folder)) {
        if (!inRetry())
            prompt().alert(QStringLiteral("Folder: ") + m_folder + QStringLiteral(" not found."), caption);
        postMessage(msg::LocationButtons);
        return Next::Stop;
    }
    // Tested only after the folder is known to exist, so a missing folder stops rather than
    // suspends.
    if (QFileInfo::exists(m_folder + kMarkerSuspend)) {
        enterSuspended();
        return Next::Finish;
    }
    return Next::Continue;
}

// Step 8: nothing changed since the quotes were opened.
bool LocationLoader::shortCutPossible() const
{
    const LocationState& s = m_db.state;
    // Needs an unchanged location, a non-empty cache and an open job before anything else is
    // compared.
    if (m_changed || m_db.cache.isEmpty() || !m_db.jobOpen())
        return false;
    if (m_fileName != s.quoteFileName || s.sqlServerMode != m_row.sqlServer)
        return false;
    // A server location must match on server, database, user and password; a file location must
    // match the folder exactly, case included.
    if (m_row.sqlServer)
        return sameServerValues(s, m_row);
    return m_folder == s.dataFolder;
}

// Step 9: the location's cached connection, or a new one.
bool LocationLoader::findOrAddEntry()
{
    progress().show(QStringLiteral("Opening"));
    progress().setLine(1, QStringLiteral("Switching to ") +
                              (m_row.sqlServer ? QStringLiteral("SQL Server") : QStringLiteral("JOV")) +
                              QStringLiteral(" Database:"));
    if (m_row.sqlServer) {
        progress().setLine(2, QStringLiteral("SQL Server: ") + m_row.server);
        progress().setLine(3, QStringLiteral("Database: ") + m_row.database);
    }
    // The cache is looked up by code; m_entryExisted later decides whether an open connection may
    // be reused without connecting.
    m_entry = m_db.cache.find(m_code);
    m_entryExisted = m_entry != nullptr;
    if (!m_entry) {
        // A new file location whose quote file is missing sends the user to the selection. The
        // load goes on only if the Selected row is this same code and its folder now holds the
        // file; any other outcome returns false and the loader stops.
        if (!m_row.sqlServer && !QFileInfo::exists(m_folder + m_fileName)) {
            prompt().note(
                QStringLiteral("Please select where the file JOV.MDB is located in the following step."),
                QStringLiteral("File ") + m_fileName + QStringLiteral(" location not found"), Buttons::Ok,
                Icon::Warning);
            m_host.openDatabaseSelection();
            // The user may have pointed this location at its file; another choice loads itself.
            if (!m_db.aconBranches.isOpen())
                return false;
            Dataset selected(&m_db.aconBranches);
            selected.setStatement(QStringLiteral("SELECT * FROM \"Branches\" WHERE ") +
                                  m_db.aconBranches.dialect().isTrue(Dialect::quote("Selected")));
            selected.open();
            if (selected.recordCount() == 0)
                return false;
            const LocationRow chosen = LocationRow::read(selected);
            if (chosen.code.compare(m_code, Qt::CaseInsensitive) != 0)
                return false;
            m_folder = chosen.dataFolder();
            m_fileName = chosen.quoteFileName();
            if (m_folder.isEmpty() || !QFileInfo::exists(m_folder + m_fileName))
                return false;
        }
        // Added with the folder as it stands after the selection, which may differ from the one
        // resolveFolder found.
        m_entry = &m_db.cache.append(m_code, m_folder, m_row.sqlServer);
    }
    // A found entry is brought up to this load's code, folder and mode as well.
    m_entry->code = m_code;
    m_entry->dataFolder = m_folder;
    m_entry->sqlServer = m_row.sqlServer;
    return true;
}

// Step 10: the location's values become the ones in use; the previous database closes.
void LocationLoader::adoptLocation()
{
    LocationState& s = m_db.state;
    // The previous database closes before the state is overwritten; its pending grid edit is
    // posted through the callback.
    m_db.closeDatabase([this] { m_host.postPendingEdit(); });
    s.sqlServerMode = m_row.sqlServer;
    s.sqlServer = m_row.server;
    s.sqlDatabase = m_row.database;
    s.sqlUser = m_row.user;
    s.sqlPassword = m_row.password;
    s.dataFolder = m_folder;
    s.quoteFileName = m_fileName;
    m_host.clearExitIndicators();
    // View-only applies only to a file location in a program that is not shared, when the marker
    // file sits in the data folder.
    s.viewOnly =
        !m_db.context().sharedProgram && !m_row.sqlServer && QFileInfo::exists(m_folder + kMarkerViewOnly);
    m_host.setViewOnly(s.viewOnly);

    Connection& c = *m_entry->connection;
    ConnectionInfo info =
        m_row.sqlServer ? ConnectionInfo::postgres(m_row.server, m_row.database, m_row.user, m_row.password)
                        : ConnectionInfo::sqliteFile(m_folder + m_fileName);
    if (m_row.sqlServer)
        info.sslMode = m_db.context().serverSslMode;
    // The connection's info is replaced when it is closed or when the target, password or SSL mode
    // differs; an open connection with the same values keeps its info.
    if (!c.isOpen() || !c.info().sameTarget(info) || c.info().password != info.password ||
        c.info().sslMode != info.sslMode)
        c.setInfo(info);
    m_db.setJobConnection(&c);
}

// Step 11.
bool LocationLoader::quoteFilePresent()
{
    m_host.showSqlLabel(m_row.sqlServer);
    if (m_row.sqlServer || QFileInfo::exists(m_folder + m_fileName))
        return true;
    progress().close();
    // The folder existing means only the file is missing, which is always reported. A missing
    // folder is reported as a network problem, but not while retrying.
    if (files::exists(m_folder))
        prompt().alert(m_folder + m_fileName + QStringLiteral(" not found."), QStringLiteral("Problem"));
    else if (!inRetry())
        networkProblem(m_folder);
    postMessage(msg::LocationButtons);
    return false;
}

// Step 12, a quote file.
LocationLoader::Next LocationLoader::connectJet()
{
    Connection& c = *m_entry->connection;
    const QString path = m_folder + m_fileName;
    try {
        c.open();
    } catch (const Error&) {
        // The entry is marked kIgnore and only an alert is shown, with no repair offered.
        if (Connection::isLegacyAccessFile(path)) {
            // No repair makes it a quote file: say what it is and ask nothing.
            m_entry->code = LocationCache::kIgnore;
            prompt().alert(Connection::legacyAccessText(path),
                           QStringLiteral("Problem loading for ") + m_code, Buttons::Ok, Icon::Warning);
        } else if (files::exists(m_folder)) {
            // A second open with the extra flag: if it succeeds where the first failed, the note
            // blames the file's security settings; if it fails too, the file is treated as
            // corrupt.
            Connection test(QStringLiteral("aconTest"));
            test.setInfo(ConnectionInfo::sqliteFile(path, true));
            bool readable = false;
            try {
                test.open();
                readable = true;
            } catch (const Error&) {
            }
            test.close();
            const QString caption = QStringLiteral("Possible Security Problem");
            if (readable) {
                prompt().note(
                    QStringLiteral("Please check the security settings for file\r\n\r\n") + path +
                        QStringLiteral("\r\n\r\nas this computer can not open the file for writing."),
                    caption, Buttons::Ok, Icon::Warning);
            } else {
                m_entry->code = LocationCache::kIgnore;
                const Answer a =
                    prompt().alert(QStringLiteral("The file\r\n\r\n") + path +
                                       QStringLiteral("\r\n\r\nAppears to be corrupted.\r\nDo you want to "
                                                      "try to Rebuild/Repair the database?"),
                                   caption, Buttons::YesNo, Icon::Question);
                // Yes runs the repair hook if one is set, closes the connection and posts another
                // load. No just stops.
                if (a == Answer::Yes) {
                    if (m_db.hooks.repair)
                        m_db.hooks.repair(path);
                    c.close();
                    postMessage(msg::LoadLocation);
                }
            }
        } else if (!inRetry()) {
            networkProblem(m_folder);
        }
        // Posted on every failure path here, besides the close stop() does itself.
        postMessage(msg::CloseProgress);
        return Next::Stop;
    }
    // Set before the quote-file check runs, so a failing check still leaves lastLoaded at this
    // code.
    m_db.state.lastLoaded = m_code;
    if (m_db.hooks.quoteFileCheck && !m_db.hooks.quoteFileCheck()) {
        postMessage(msg::CloseProgress);
        return Next::Stop;
    }
    return Next::Continue;
}

// Step 12, a server database.
LocationLoader::Next LocationLoader::connectServer()
{
    Connection& c = *m_entry->connection;
    try {
        c.open();
    } catch (const Error& e) {
        // The error text goes through the connection's redact before it is shown.
        prompt().alert(QStringLiteral("Exception message = ") + c.redact(e.text()), m_db.context().appTitle,
                       Buttons::Ok, Icon::Error);
        m_entry->code = LocationCache::kIgnore;
        // Yes posts HideSplash with 1; either answer stops the load.
        if (prompt().alert(QStringLiteral("Return to Database settings?"), QStringLiteral("Error recovery"),
                           Buttons::YesNo, Icon::Question) == Answer::Yes)
            postMessage(msg::HideSplash, 1);
        postMessage(msg::CloseProgress);
        return Next::Stop;
    }
    Settings& settings = m_db.settings();
    if (m_code == kRenamedLocation && !settings.boolean(Key::Ckd2522)) {
        // A failed rewrite keeps the flag clear, so the next load tries again.
        try {
            c.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Warehouse\" = ? WHERE \"Warehouse\" = ?"),
                      {kRenamedLocation, kOldCode});
            // Saved on its own right after being set, so the rewrite is not repeated on this
            // computer.
            settings.set(Key::Ckd2522, true);
            settings.saveOne(Key::Ckd2522);
        } catch (const Error&) {
        }
    }
    m_db.state.lastLoaded = m_code;
    // A system dataset already open is requeried after the connect; a closed one is opened in
    // openSystemRow.
    if (m_db.adsSystem.isOpen())
        m_db.adsSystem.requery();
    return Next::Continue;
}

// Step 14, first half: the system row, the server update and the change count.
bool LocationLoader::openSystemRow()
{
    Dataset& system = m_db.adsSystem;
    // Opened only when closed. A failure here is reported as missing tables, and only
    // CloseProgress is posted.
    if (!system.isOpen()) {
        try {
            system.setStatement(m_db.systemStatement());
            system.open();
        } catch (const Error&) {
            prompt().alert(
                QStringLiteral("Tables do not exist.\r\nPlease run the SQL Server Setup of:\r\nRun script on "
                               "Server defined above"),
                QStringLiteral("TABLES DO NOT EXIST"));
            postMessage(msg::CloseProgress);
            return false;
        }
    }
    try {
        // The update hook runs only for server locations. Its false result is turned into an Error
        // so it shares the catch with readSystemRow, and both post CloseProgress and
        // DatabaseSelection.
        if (m_row.sqlServer && m_db.hooks.serverSchemaUpdate && !m_db.hooks.serverSchemaUpdate())
            throw Error(ErrorKind::General,
                        QStringLiteral("The server's tables could not be brought up to date."));
        m_db.readSystemRow();
    } catch (const Error&) {
        postMessage(msg::CloseProgress);
        postMessage(msg::DatabaseSelection);
        return false;
    }
    return true;
}

// Step 14, second half.
void LocationLoader::registerAndReload()
{
    m_host.applyPercentCaptions(m_db.state.percentCaptions);
    try {
        // Any failure in registration or the salespeople query closes the database and returns
        // without posting Requery; steps() then stops on the closed job.
        m_db.registerUser();
        Dataset& sales = m_db.adsSalespeople;
        sales.close();
        sales.setStatement(TModDB::salespeopleStatement());
        sales.open();
    } catch (const Error&) {
        m_db.closeDatabase([this] { m_host.postPendingEdit(); });
        return;
    }
    postMessage(msg::Requery);
    postMessage(msg::LocationButtons);
    // The follow-up check is set to 10000 ms, ten seconds after the load.
    m_host.setNotifyCheckInterval(kNotifyCheckAfterLoad);
}

// Step 7, "Force.Off" found: the database stays closed until the marker is gone.
void LocationLoader::enterSuspended()
{
    LocationState& s = m_db.state;
    // The database stays closed, but the folder and file name are kept in the state while
    // s.suspended is set.
    m_db.closeDatabase([this] { m_host.postPendingEdit(); });
    s.dataFolder = m_folder;
    s.quoteFileName = m_fileName;
    s.suspended = true;
    m_suspended = true;
    m_host.setSuspended(true);
    progress().show(QStringLiteral("Suspended"));
    progress().setLine(1, QStringLiteral("Quote file access is temporarily suspended for maintenance."));
    progress().setLine(2, QStringLiteral("File will automatically open when available"));
    progress().setLine(3, QStringLiteral("Folder: ") + m_folder);
    m_host.setGridEmptyText(kSuspendedText);
}

// Step 16.
void LocationLoader::finish()
{
    LocationState& s = m_db.state;
    // Clears a suspension left by an earlier load only when this load did not enter one; for
    // example, the marker was removed and the location loaded normally.
    if (!m_suspended && s.suspended) {
        s.suspended = false;
        m_host.setSuspended(false);
    }
    // The minimum width is capped: 80 becomes 66 and MoneyColumnWidth is posted, while 50 stays as
    // it is.
    if (m_host.moneyColumnMinWidth() > kMoneyColumnMaxMinWidth) {
        m_host.setMoneyColumnMinWidth(kMoneyColumnMaxMinWidth);
        postMessage(msg::MoneyColumnWidth);
    }
    if (m_db.settings().boolean(Key::OnstartshowSavedColumnsettings))
        m_host.restoreStartupView();
    // Name, region and colour are copied on every finishing path, the shortcut and the suspension
    // included.
    s.name = m_row.name;
    s.region = m_row.region;
    s.colour = m_row.colour;
    m_host.setTitle(LocationTitle::title(m_row.name, m_code, m_row.region));
    m_host.setLocationColour(m_row.colour);
    // While suspended, the progress window stays up to show the maintenance message.
    if (!m_suspended)
        postMessage(msg::CloseProgress);
    m_host.timersOn();
    // retryMode is cleared only here; stop() leaves it set so the poll keeps retrying.
    s.retryMode = false;
    m_host.setBusy(false);
    postMessage(msg::SplashClose);
}

// Any step that fails: the database closed, progress and splash gone, the empty text says why.
void LocationLoader::stop()
{
    // Closes when either the job connection or the job dataset is still open.
    if (m_db.jobOpen() || m_db.adsJob.isOpen())
        m_db.closeDatabase([this] { m_host.postPendingEdit(); });
    // Falls back to "No database loaded." when stop runs before prepare has set a text.
    m_host.setGridEmptyText(m_emptyText.isEmpty() ? kNoDatabase : m_emptyText);
    progress().close();
    // The request poll has to run for the retry of a failed load (and the suspension's end).
    m_host.timersOn();
    m_host.setBusy(false);
    postMessage(msg::SplashClose);
}

} // namespace jov
