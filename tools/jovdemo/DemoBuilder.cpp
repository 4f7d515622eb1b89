/*
 * Builds a demo installation from a fixed catalogue of locations, accounts and salespeople. run()
 * checks the program folder and decides once whether the demo is already present. It then fills an
 * optional server database, writes one quote file per file-based location, fills the accounts,
 * builds the locations database, has the posting rules derive every quote store it wrote, and
 * writes the settings. Build steps add lines to m_report and the stores they fill to m_toDerive,
 * which deriveQuotes reads at the end. m_now, taken once, goes to every quote generator.
 */
#include "DemoBuilder.h"

#include "QuoteFill.h"
#include "ServerSetup.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "data/QuoteRulesContextDb.h"
#include "data/QuoteRulesResync.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace jov::demo {

namespace {

const QString kServerScript = QStringLiteral("JovServer.sql");

// Converts to native separators and ensures exactly one trailing separator; a folder already
// ending in one is returned unchanged.
QString withSeparator(const QString& folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

// The codes of every location that has a store, in catalogue order, followed by the server's
// neighbour, whose accounts are loaded too.
QStringList accountCodes()
{
    QStringList codes;
    for (const DemoLocation& l : DemoCatalog::locations())
        if (l.store != StoreKind::None)
            codes << l.code;
    codes << DemoCatalog::serverNeighbourCode();
    return codes;
}

// One ? per value, joined with commas; for example, 3 gives "?, ?, ?", so an IN list binds each
// value separately.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QVariantList variants(const QStringList& list)
{
    QVariantList out;
    for (const QString& s : list)
        out << s;
    return out;
}

const DemoLocation& serverLocation()
{
    for (const DemoLocation& l : DemoCatalog::locations())
        if (l.store == StoreKind::Server)
            return l;
    throw Error(ErrorKind::General, QStringLiteral("No server location in the demo catalogue"));
}

} // namespace

// Paths are made absolute once, so the values written into the locations database and the ini file
// do not depend on the working directory.
DemoBuilder::DemoBuilder(DemoOptions options) : m_options(std::move(options))
{
    m_options.programFolder = QDir(m_options.programFolder).absolutePath();
    m_options.dataRoot = QDir(m_options.dataRoot).absolutePath();
    m_options.configDir = QDir(m_options.configDir).absolutePath();
}

QString DemoBuilder::iniPath(const QString& configDir)
{
    return QDir(configDir).filePath(QStringLiteral("JOV/JOV.ini"));
}

QString DemoBuilder::dataFolder(const QString& dataRoot, const DemoLocation& location)
{
    return QDir(dataRoot).filePath(location.folderName);
}

// The value for a branch's Folder column. DefaultFile gets the folder with a trailing separator,
// NamedFile gets the full file path, and Server and None get an empty string.
QString DemoBuilder::folderValue(const QString& dataRoot, const DemoLocation& location)
{
    switch (location.store) {
    case StoreKind::DefaultFile:
        return withSeparator(dataFolder(dataRoot, location));
    case StoreKind::NamedFile:
        return QDir::toNativeSeparators(QDir(dataFolder(dataRoot, location)).filePath(location.fileName));
    case StoreKind::Server:
    case StoreKind::None:
        break;
    }
    return QString();
}

// Undoes folderValue: a value ending in either separator is a folder and gets the default quote
// file name, and anything else already names the file.
QString DemoBuilder::quoteFileOf(const QString& folderValue)
{
    if (folderValue.endsWith(QLatin1Char('/')) || folderValue.endsWith(QLatin1Char('\\')))
        return folderValue + schema::kQuoteFileDefault;
    return folderValue;
}

QString DemoBuilder::programFile(const QString& name) const
{
    return QDir(m_options.programFolder).filePath(name);
}

// Every required file is checked before anything is written, so a missing one stops the run with
// nothing changed; the server script is needed only when a server login is given.
void DemoBuilder::run()
{
    m_now = Clock::now();
    m_report.clear();
    m_toDerive.clear();
    QStringList needed{schema::kLocationsTemplate, schema::kQuoteTemplate, schema::kAccountsFile,
                       schema::kHolidaysFile};
    if (m_options.server)
        needed << kServerScript;
    for (const QString& name : needed)
        if (!QFile::exists(programFile(name)))
            throw Error(ErrorKind::DiskOrNetwork,
                        QStringLiteral("Missing in the program folder: ") + programFile(name));

    // Decided before any step writes, so buildServer cannot change the answer. When the demo is
    // present, the quote files and locations are kept; accounts are filled only if none exist, and
    // the server row is refreshed.
    const bool rebuild = !demoPresent();
    if (m_options.server)
        buildServer();
    if (rebuild) {
        buildQuoteFiles();
        fillAccounts(true);
        buildLocations();
    } else {
        m_report << QStringLiteral("Kept the demo locations in ") + programFile(schema::kLocationsFile);
        fillAccounts(false);
        if (m_options.server)
            refreshServerRow();
    }
    // Derives only the stores this run filled, so a run that kept everything derives nothing.
    deriveQuotes();
    // An existing ini file is kept unless force is set.
    if (m_options.force || !QFile::exists(iniPath(m_options.configDir)))
        writeSettings();
    else
        m_report << QStringLiteral("Kept the settings in ") + iniPath(m_options.configDir);
}

// One rules context, in bulk mode, is built over the program folder's holidays and branches and
// serves every target; each collected quote store is opened in turn and resynchronised.
void DemoBuilder::deriveQuotes()
{
    // The generator writes only what people type; the posting rules derive the rest, with the
    // holidays and regions of the program folder, exactly as a re-synchronisation would.
    if (m_toDerive.empty())
        return;
    Connection holidaysFile(QStringLiteral("demoHolidays"));
    holidaysFile.setInfo(ConnectionInfo::sqliteFile(programFile(schema::kHolidaysFile), true));
    holidaysFile.open();
    Connection locationsFile(QStringLiteral("demoLocations"));
    locationsFile.setInfo(ConnectionInfo::sqliteFile(programFile(schema::kLocationsFile), true));
    locationsFile.open();
    Dataset holidays(&holidaysFile);
    Dataset branches(&locationsFile);
    QuoteRulesContextDb context(holidays, branches);
    context.setBulkMode(true);
    for (const ConnectionInfo& target : m_toDerive) {
        Connection quotes(QStringLiteral("demoQuotes"));
        quotes.setInfo(target);
        quotes.open();
        const int n = QuoteRulesResync::run(quotes, context);
        m_report << QStringLiteral("Derived %1 quotes in %2").arg(n).arg(target.describe());
    }
}

// The demo counts as present only when the locations database exists and every file-based location
// has a non-blank Folder whose quote file exists. force, a missing database or a single deleted
// quote file therefore leads to a full rebuild.
bool DemoBuilder::demoPresent()
{
    const QString path = programFile(schema::kLocationsFile);
    if (m_options.force || !QFile::exists(path))
        return false;
    DemoDb db = DemoDb::sqlite(path);
    for (const DemoLocation& l : DemoCatalog::locations()) {
        if (l.store != StoreKind::DefaultFile && l.store != StoreKind::NamedFile)
            continue;
        const QVariant folder = db.scalar(
            QStringLiteral("SELECT \"Folder\" FROM \"Branches\" WHERE \"Warehouse\" = ?"), {l.code});
        if (folder.toString().trimmed().isEmpty() || !QFile::exists(quoteFileOf(folder.toString())))
            return false;
    }
    return true;
}

// The script is loaded on every run with a login. The location's existing quotes are kept unless
// force is set. Otherwise one transaction deletes the quotes of the location and its neighbour,
// plus the location's salespeople, and writes them all afresh. Only then is the database queued
// for derivation. Any failure rolls back and rethrows.
void DemoBuilder::buildServer()
{
    const ServerLogin& login = *m_options.server;
    const DemoLocation& location = serverLocation();
    const QString neighbour = DemoCatalog::serverNeighbourCode();
    if (ServerSetup::ensureDatabase(login))
        m_report << QStringLiteral("Created the server database ") + login.database;
    DemoDb db = DemoDb::postgres(login, login.database);
    ServerSetup::loadScript(db, programFile(kServerScript));

    const int existing =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Warehouse\" = ?"),
                  {location.code})
            .toInt();
    if (existing > 0 && !m_options.force) {
        m_report
            << QStringLiteral("Kept %1 quotes of %2 on %3").arg(existing).arg(location.code, db.target());
        return;
    }
    QStringList names;
    for (const DemoSalesperson& s : DemoCatalog::salespeopleFor(location.code))
        names << s.name;
    db.begin();
    try {
        db.exec(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"Warehouse\" IN (?, ?)"),
                {location.code, neighbour});
        db.exec(QStringLiteral("DELETE FROM \"SalesPeople\" WHERE \"Salesperson\" IN (%1)")
                    .arg(placeholders(names.size())),
                variants(names));
        QuoteFill::addSalespeople(db, location.code);
        const int own = QuoteFill::addQuotes(db, location.code, m_options.quotesPerLocation, m_now);
        const int other = QuoteFill::addQuotes(db, neighbour, m_options.neighbourQuotes, m_now);
        db.commit();
        m_toDerive.push_back(
            ConnectionInfo::postgres(login.server, login.database, login.user, login.password));
        m_report << QStringLiteral("Server %1: %2 quotes of %3, %4 of %5")
                        .arg(db.target())
                        .arg(own)
                        .arg(location.code)
                        .arg(other)
                        .arg(neighbour);
    } catch (...) {
        db.rollback();
        throw;
    }
}

void DemoBuilder::buildQuoteFiles()
{
    for (const DemoLocation& l : DemoCatalog::locations()) {
        if (l.store != StoreKind::DefaultFile && l.store != StoreKind::NamedFile)
            continue;
        const QString folder = dataFolder(m_options.dataRoot, l);
        if (!QDir().mkpath(folder))
            throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Cannot create ") + folder);
        // Built through folderValue and quoteFileOf, the same path demoPresent reads back from the
        // Folder column, so a later run finds exactly this file.
        const QString file = quoteFileOf(folderValue(m_options.dataRoot, l));
        const int n = QuoteFill::writeQuoteFile(programFile(schema::kQuoteTemplate), file, l.code,
                                                m_options.quotesPerLocation, m_now);
        m_toDerive.push_back(ConnectionInfo::sqliteFile(file));
        m_report << QStringLiteral("Quote file of %1: %2 (%3 quotes)").arg(l.code, file).arg(n);
    }
}

// Without a rebuild, any existing account row for a demo code leaves the table untouched.
// Otherwise one transaction deletes those codes' rows and inserts the catalogue's accounts; rows
// of other warehouses are not touched.
void DemoBuilder::fillAccounts(bool rebuild)
{
    const QString path = programFile(schema::kAccountsFile);
    const QStringList codes = accountCodes();
    DemoDb db = DemoDb::sqlite(path);
    const QString inCodes = QStringLiteral("\"Warehouse\" IN (%1)").arg(placeholders(codes.size()));
    if (!rebuild &&
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Accounts\" WHERE ") + inCodes, variants(codes))
                .toInt() > 0)
        return;
    db.begin();
    try {
        db.exec(QStringLiteral("DELETE FROM \"Accounts\" WHERE ") + inCodes, variants(codes));
        int n = 0;
        for (const QString& code : codes) {
            for (const DemoAccount& a : DemoCatalog::accountsFor(code)) {
                db.exec(
                    QStringLiteral("INSERT INTO \"Accounts\" (\"Warehouse\", \"CustomerID\", \"MainAcct\", "
                                   "\"CompanyName\", \"SalesCode\") VALUES (?, ?, ?, ?, ?)"),
                    {a.warehouse, a.customerId, a.mainAcct, a.companyName, a.salesCode});
                ++n;
            }
        }
        db.commit();
        m_report << QStringLiteral("Accounts: %1 in %2").arg(n).arg(path);
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Only the server location gets login columns and SqlSvr 1; other rows get nulls and 0.
// m_options.server is dereferenced only for the server row, so file locations need no login.
void DemoBuilder::insertBranch(DemoDb& db, const DemoLocation& l)
{
    const bool server = l.store == StoreKind::Server;
    const ServerLogin login = server ? *m_options.server : ServerLogin{};
    auto serverText = [server](const QString& s) { return server ? QVariant(s) : QVariant(); };
    db.exec(QStringLiteral(
                "INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"VeltraneAccountName\", \"Folder\", "
                "\"Selected\", \"SortOrder\", \"Satellite\", \"MainColor\", \"Addr1\", \"Addr2\", "
                "\"Phone\", \"Fax\", \"SqlSvr\", \"SQLServer\", \"SQLDatabase\", \"SQLUser\", "
                "\"SQLPassword\", \"Passcode\") "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.code, l.name, l.region, folderValue(m_options.dataRoot, l), l.selected ? 1 : 0, l.sortOrder,
             l.satellite ? 1 : 0, l.color, l.addr1, l.addr2, l.phone, l.fax, server ? 1 : 0,
             serverText(login.server), serverText(login.database), serverText(login.user),
             serverText(login.password), QString()});
}

// The database is built in a .building copy of the template and moved over the target only after
// commit. On failure the copy is removed and the current locations database stays as it was. The
// server location is skipped when no login was given.
void DemoBuilder::buildLocations()
{
    const QString target = programFile(schema::kLocationsFile);
    const QString work = target + QStringLiteral(".building");
    QFile::remove(work);
    if (!QFile::copy(programFile(schema::kLocationsTemplate), work))
        throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Cannot write ") + work);
    // The copy keeps the template's permissions, so the owner is given read and write before the
    // database opens it.
    QFile::setPermissions(work, QFile::permissions(work) | QFile::WriteOwner | QFile::ReadOwner);
    int n = 0;
    try {
        DemoDb db = DemoDb::sqlite(work);
        db.begin();
        for (const DemoLocation& l : DemoCatalog::locations()) {
            if (l.store == StoreKind::Server && !m_options.server)
                continue;
            insertBranch(db, l);
            ++n;
        }
        db.commit();
    } catch (...) {
        QFile::remove(work);
        throw;
    }
    QuoteFill::replaceFile(work, target);
    m_report << QStringLiteral("Locations: %1 in %2").arg(n).arg(target);
}

// Points the server location at the current login: an existing row has its SQL columns updated,
// and a missing row is inserted whole.
void DemoBuilder::refreshServerRow()
{
    const ServerLogin& login = *m_options.server;
    const DemoLocation& l = serverLocation();
    DemoDb db = DemoDb::sqlite(programFile(schema::kLocationsFile));
    const bool exists =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Branches\" WHERE \"Warehouse\" = ?"), {l.code})
            .toInt() > 0;
    if (exists) {
        db.exec(
            QStringLiteral("UPDATE \"Branches\" SET \"SqlSvr\" = 1, \"SQLServer\" = ?, \"SQLDatabase\" = ?, "
                           "\"SQLUser\" = ?, \"SQLPassword\" = ? WHERE \"Warehouse\" = ?"),
            {login.server, login.database, login.user, login.password, l.code});
    } else {
        insertBranch(db, l);
    }
    m_report << QStringLiteral("Server location %1 now on %2/%3").arg(l.code, login.server, login.database);
}

// Creates the folder above the ini file, then writes the demo user, the first catalogue location
// as Warehouse and the program folder as the locations path. A failed sync throws rather than
// being reported as written.
void DemoBuilder::writeSettings()
{
    const QString path = iniPath(m_options.configDir);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Error(ErrorKind::DiskOrNetwork,
                    QStringLiteral("Cannot create ") + QFileInfo(path).absolutePath());
    const DemoUser& user = DemoCatalog::user();
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("UserName"), user.name);
    settings.setValue(QStringLiteral("UserPhone"), user.phone);
    settings.setValue(QStringLiteral("UserEmail"), user.email);
    settings.setValue(QStringLiteral("UserLocation"), user.location);
    settings.setValue(QStringLiteral("Warehouse"), DemoCatalog::locations().first().code);
    settings.setValue(QStringLiteral("LocationsFolderPath"), withSeparator(m_options.programFolder));
    // Room for the grid's bands on a desktop screen (the window keeps itself on the screen).
    settings.setValue(QStringLiteral("Left"), 40);
    settings.setValue(QStringLiteral("Top"), 30);
    settings.setValue(QStringLiteral("MainWidth"), 1500);
    settings.setValue(QStringLiteral("MainHeight"), 920);
    // The demo has no update server to ask: no version check at start-up.
    settings.setValue(QStringLiteral("UpdateCheck"), false);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Cannot write ") + path);
    m_report << QStringLiteral("Settings: ") + path;
}

} // namespace jov::demo
