/*
 * Sets up the data module. The constructor names every dataset and binds the reference datasets to
 * their fixed connections, while the quote datasets are bound later, through setJobConnection, to
 * whichever cached location connection is current. The closing methods post any pending edit,
 * close the datasets before their connection and remove this user's Users rows, swallowing
 * database errors. readSystemRow copies the change counter, the column captions and the version
 * from the system row into state, and the statement helpers build the SQL the datasets open with.
 */
#include "data/ModDB.h"

#include "base/Clock.h"
#include "base/FileHelpers.h"
#include "base/Settings.h"
#include "base/UserIdentity.h"
#include "data/QuoteRules.h"

namespace jov {

namespace {
// Runs a step and discards any jov::Error, so one failing close step does not stop the steps after
// it; other exceptions still propagate.
void ignoreErrors(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Error&) {
    }
}
} // namespace

// rulesContext is declared after adsHolidays and adsBranches, so both datasets are already
// constructed when it is built from them.
TModDB::TModDB(QObject* parent) : QObject(parent), rulesContext(adsHolidays, adsBranches)
{
    setObjectName(QStringLiteral("ModDB"));
    const std::pair<Dataset*, const char*> names[] = {
        {&adsJob, "adsJob"},
        {&adsSystem, "adsSystem"},
        {&adsUsers, "adsUsers"},
        {&adsEmailStatus, "adsEmailStatus"},
        {&adsSalespeople, "adsSalespeople"},
        {&adsJobTemp, "adsJobTemp"},
        {&adsTemp, "adsTemp"},
        {&adsBranches, "adsBranches"},
        {&adsBranchesSystem, "adsBranchesSystem"},
        {&adsHolidays, "adsHolidays"},
        {&adsAccounts, "adsAccounts"},
    };
    for (const auto& [ds, name] : names)
        ds->setObjectName(QLatin1String(name));
    // Only the reference datasets get a connection here; the six quote datasets have none until
    // setJobConnection.
    adsTemp.setConnection(&aconTemp);
    adsBranches.setConnection(&aconBranches);
    adsBranchesSystem.setConnection(&aconBranches);
    adsHolidays.setConnection(&aconHolidays);
    adsAccounts.setConnection(&aconAccounts);
    QuoteRules::install(adsJob, rulesContext);
}

TModDB::~TModDB()
{
    // The datasets go before the connections they are bound to.
    for (Dataset* ds : {&adsJob, &adsSystem, &adsUsers, &adsEmailStatus, &adsSalespeople, &adsJobTemp,
                        &adsTemp, &adsBranches, &adsBranchesSystem, &adsHolidays, &adsAccounts})
        ds->close();
}

void TModDB::setContext(ModDBContext context)
{
    m_context = std::move(context);
    // programFolder is normalised once, so locationsFolder and user() can build paths on it
    // directly.
    m_context.programFolder = files::withTrailingSeparator(m_context.programFolder);
}

Settings& TModDB::settings() const
{
    // setContext must provide settings before anything reads them; only debug builds check this.
    Q_ASSERT(m_context.settings);
    return *m_context.settings;
}

void TModDB::setJobConnection(Connection* connection)
{
    m_job = connection;
    // The six quote datasets follow the current location's connection. With nullptr, m_job is null
    // and jobOpen reports false.
    for (Dataset* ds : {&adsJob, &adsSystem, &adsUsers, &adsEmailStatus, &adsSalespeople, &adsJobTemp})
        ds->setConnection(connection);
}

QString TModDB::currentCode() const
{
    return settings().text(Key::Warehouse).trimmed();
}

void TModDB::setCurrentCode(const QString& code)
{
    settings().set(Key::Warehouse, code.trimmed());
}

QString TModDB::locationsFolder() const
{
    const QString folder = settings().text(Key::LocationsFolderPath);
    // An empty setting falls back to the program folder: with no LocationsFolderPath, a program
    // folder of "C:/Prog/" is used.
    return files::withTrailingSeparator(folder.isEmpty() ? m_context.programFolder : folder);
}

Dialect TModDB::jobDialect() const
{
    // Before any job connection exists, the dialect follows the mode flag: server mode gives
    // Postgres, otherwise SQLite.
    return m_job ? m_job->dialect() : Dialect(state.sqlServerMode ? Engine::Postgres : Engine::Sqlite);
}

UserInfo TModDB::user() const
{
    UserInfo u = m_context.user ? m_context.user() : UserInfo();
    // The ident is always computed here from the version and the program folder, replacing any
    // ident the user hook supplied.
    u.ident = UserIdentity::identText(m_context.versionText, m_context.programFolder);
    return u;
}

bool TModDB::isSysAdmin() const
{
    // A missing hook counts as not SysAdmin.
    return m_context.sysAdmin && m_context.sysAdmin();
}

bool TModDB::isShowing(const QString& code) const
{
    // True only when the quotes are open and not suspended, and the trimmed code matches both the
    // current setting and the last loaded code, ignoring case: " ab1 " matches "AB1".
    return quotesOpen() && !state.suspended &&
           code.trimmed().compare(currentCode(), Qt::CaseInsensitive) == 0 &&
           code.trimmed().compare(state.lastLoaded, Qt::CaseInsensitive) == 0;
}

void TModDB::closeDatabase(const std::function<void()>& postPendingEdit)
{
    // The caller's pending edit is posted first, so it reaches adsJob before adsJob's own post and
    // close.
    if (postPendingEdit)
        ignoreErrors(postPendingEdit);
    ignoreErrors([this] {
        if (adsJob.isEditing())
            adsJob.post();
    });
    adsJob.close();
    adsSalespeople.close();
    adsEmailStatus.close();
    adsSystem.close();
    // This user's Users rows are deleted while the connection is still open, before adsUsers and
    // the connection close.
    if (m_job && m_job->isOpen()) {
        const QString name = user().name;
        ignoreErrors([this, &name] { UserRegistration::remove(*m_job, name); });
    }
    adsUsers.close();
    adsJobTemp.close();
    // The Connection object stays owned by its cache entry; only its session is closed.
    if (m_job)
        m_job->close();
}

void TModDB::closeLocationConnections()
{
    ignoreErrors([this] {
        if (adsJob.isEditing())
            adsJob.post();
    });
    for (Dataset* ds : {&adsJob, &adsSystem, &adsUsers, &adsEmailStatus, &adsSalespeople, &adsJobTemp})
        ds->close();
    // The whole cache and this user's name go to UserRegistration, which handles the cached
    // connections beyond the current one.
    UserRegistration::closeAll(cache, user().name);
}

void TModDB::reRegisterUser(const QString& oldName, const QString& newName)
{
    UserInfo u = user();
    u.name = newName;
    // The new name is registered through the whole cache. The users list is requeried only when
    // open, and errors from that are ignored.
    UserRegistration::reRegister(cache, oldName, u, Clock::now());
    if (adsUsers.isOpen())
        ignoreErrors([this] { adsUsers.requery(); });
}

void TModDB::readSystemRow()
{
    // The first call opens the dataset with systemStatement; later calls requery, which picks up
    // other clients' changes.
    if (!adsSystem.isOpen()) {
        adsSystem.setStatement(systemStatement());
        adsSystem.open();
    } else {
        adsSystem.requery();
    }
    adsSystem.first();
    // With no system row the counter is 0, the same as ChangeCounter::read gives.
    state.localChangeCount =
        adsSystem.recordCount() > 0 ? adsSystem.value(QStringLiteral("ChangeCnt")).toLongLong() : 0;
    const char* fields[] = {"QGroovedPercentCaption", "QHeadsPercentCaption", "QSeismicPercentCaption",
                            "QPipePercentCaption"};
    QStringList captions = LocationState::defaultPercentCaptions();
    // Each caption keeps its default when its column is missing or NULL: a database without
    // QPipePercentCaption keeps "Pipe %".
    if (adsSystem.recordCount() > 0) {
        for (int i = 0; i < 4; ++i) {
            const int f = adsSystem.fieldIndex(QLatin1String(fields[i]));
            if (f >= 0 && !adsSystem.isNull(adsSystem.currentRow(), f))
                captions[i] = adsSystem.text(adsSystem.currentRow(), f);
        }
    }
    state.percentCaptions = captions;
    const int version = adsSystem.fieldIndex(QStringLiteral("Version"));
    // Version is empty when there is no row or no Version column.
    state.databaseVersion = adsSystem.recordCount() > 0 && version >= 0
                                ? adsSystem.text(adsSystem.currentRow(), version)
                                : QString();
}

void TModDB::registerUser()
{
    // The row is added before the users dataset opens or requeries, so this user appears in the
    // list.
    UserRegistration::add(*m_job, user(), Clock::now());
    // The statement is set only once, on the first registration.
    if (adsUsers.statement().isEmpty())
        adsUsers.setStatement(usersStatement());
    if (adsUsers.isOpen())
        adsUsers.requery();
    else
        adsUsers.open();
}

QString TModDB::usersStatement()
{
    return QStringLiteral("SELECT * FROM \"Users\" ORDER BY \"UserName\"");
}

QString TModDB::salespeopleStatement()
{
    return QStringLiteral("SELECT * FROM \"SalesPeople\" ORDER BY \"Salesperson\"");
}

QString TModDB::allBranchesStatement()
{
    return QStringLiteral("SELECT * FROM \"Branches\" ORDER BY \"SortOrder\", \"Warehouse\"");
}

QString TModDB::systemStatement() const
{
    // The name of the system table comes from jobDialect.
    return QStringLiteral("SELECT * FROM ") + Dialect::quote(jobDialect().systemTable());
}

QString TModDB::activeEmailStatusStatement() const
{
    const Dialect d = jobDialect();
    // isTrue and hasText let the dialect write the boolean test and the non-empty-text test for
    // its engine.
    return QStringLiteral("SELECT * FROM \"EmailStatus\" WHERE ") + d.isTrue(Dialect::quote("Send")) +
           QStringLiteral(" AND ") + d.hasText(Dialect::quote("Email")) +
           QStringLiteral(" ORDER BY \"Email\"");
}

} // namespace jov
