#pragma once

#include "data/LocationCache.h"
#include "data/LocationState.h"
#include "data/QuoteRulesContextDb.h"
#include "data/UserRegistration.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QObject>
#include <QString>

#include <functional>

namespace jov {
class Settings;

// What the data module is given by the program start.
struct ModDBContext
{
    QString programFolder; // with trailing separator
    QString appTitle;      // named in messages ("Please re-install ...")
    QString versionText;
    bool developerMode = false;
    bool sharedProgram = false;
    QString passcodeContact;        // the address named when a passcode is refused
    Settings* settings = nullptr;   // the user's settings (owned by the main window)
    std::function<bool()> sysAdmin; // the SysAdmin level, which may change during the run
    std::function<UserInfo()> user; // who registers in the Users tables
    // TLS of server locations (libpq's sslmode).
    QString serverSslMode = QStringLiteral("prefer");
};

// Work that other parts of the program do for the data module. An empty hook succeeds
// without doing anything.
struct ModDBHooks
{
    // The locations list is older than its template in the program folder.
    std::function<bool()> upgradeLocationsList;
    // After every connect to a quote file: wait for maintenance, upgrade or re-derive.
    std::function<bool()> quoteFileCheck;
    // After every server location load: bring the server's tables up to date.
    std::function<bool()> serverSchemaUpdate;
    // "Rebuild/Repair" of a quote file that could not be opened (its full path).
    std::function<void(const QString& quoteFile)> repair;
};

// The data module: owns every connection and dataset for the whole run. Windows borrow them.
// The current location's quotes database is one of the cached location connections; aconJob
// points at it while one is in use.
class TModDB : public QObject
{
    Q_OBJECT
public:
    explicit TModDB(QObject* parent = nullptr);
    ~TModDB() override;
    TModDB(const TModDB&) = delete;
    TModDB& operator=(const TModDB&) = delete;

    void setContext(ModDBContext context);
    const ModDBContext& context() const { return m_context; }
    Settings& settings() const;
    ModDBHooks hooks;

    // ---- connections and datasets ------------------------------------------------------
    Connection aconTemp{QStringLiteral("aconTemp")};
    Connection aconBranches{QStringLiteral("aconBranches")};
    Connection aconHolidays{QStringLiteral("aconHolidays")};
    Connection aconAccounts{QStringLiteral("aconAccounts")};
    LocationCache cache;

    Dataset adsJob;
    Dataset adsSystem;
    Dataset adsUsers;
    Dataset adsEmailStatus;
    Dataset adsSalespeople;
    Dataset adsJobTemp;
    Dataset adsTemp;
    Dataset adsBranches;
    Dataset adsBranchesSystem;
    Dataset adsHolidays;
    Dataset adsAccounts;

    // The posting rules' view of the holidays and the locations.
    QuoteRulesContextDb rulesContext;

    // The current location's connection (a cache entry's); nullptr before the first load.
    Connection* aconJob() const { return m_job; }
    // Makes the connection the current one and binds the quotes' datasets to it.
    void setJobConnection(Connection* connection);
    bool jobOpen() const { return m_job && m_job->isOpen(); }

    // ---- the location in use ------------------------------------------------------------
    LocationState state;
    // Read when the locations list opens.
    int adminVersion = 0;
    int folderCopyTargetVersion = 0;
    int branchCount = 0;

    // The current location code: the setting "Warehouse".
    QString currentCode() const;
    void setCurrentCode(const QString& code);
    QString programFolder() const { return m_context.programFolder; }
    // The Locations folder (setting "LocationsFolderPath") with trailing separator.
    QString locationsFolder() const;
    bool sqlServerMode() const { return state.sqlServerMode; }
    // The dialect of the quotes database in use.
    Dialect jobDialect() const;
    // The user as registered, with the ident text.
    UserInfo user() const;
    bool isSysAdmin() const;
    // The quotes are open on the current location.
    bool quotesOpen() const { return jobOpen() && adsJob.isOpen(); }
    // Whether clicking this location's button only focuses the grid.
    bool isShowing(const QString& code) const;

    // ---- operations ---------------------------------------------------------------------
    // (Opening the locations list and loading a location are the locations' own work:
    // LocationListOpener, LocationLoader and LocationReopen.)
    // Closes the quotes database in use: the grid's pending edit (when given) posted, quotes
    // and salespeople closed, this user's Users rows deleted, users closed, disconnected.
    // Errors are ignored.
    void closeDatabase(const std::function<void()>& postPendingEdit = {});
    // The program ends: every cached connection loses this user's rows and is closed.
    void closeLocationConnections();
    // A new user name.
    void reRegisterUser(const QString& oldName, const QString& newName);
    // Reads ChangeCnt and the percentage captions from the system row (opened when closed).
    void readSystemRow();
    // Adds this user's row to the Users table of the database in use and reopens the users.
    void registerUser();

    // ---- statements -------------------------------------------------------------------
    static QString usersStatement();
    static QString salespeopleStatement();
    // Every location in sort order (the buttons' bar reopens the locations with it).
    static QString allBranchesStatement();
    QString systemStatement() const;
    QString activeEmailStatusStatement() const;

private:
    ModDBContext m_context;
    Connection* m_job = nullptr;
};

} // namespace jov
