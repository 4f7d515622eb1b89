/*
 * Tests the demo data generator end to end. Each test builds into a fresh temporary folder holding
 * copies of the installation files, with the clock fixed at kNow, then opens the generated SQLite
 * files through DemoDb and checks them with SQL through the rows and count helpers. The tests
 * cover the locations list, each quote file's content, the settings file, reruns with and without
 * force, a deleted quote file and the server script splitter. A server location is tested only
 * when a PostgreSQL host is configured.
 */
#include "jovdemo/DemoBuilder.h"
#include "jovdemo/ServerSetup.h"

#include "base/Clock.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov::demo;

namespace {

// The date checks below are written from this moment: the upper bound '2026-03-11 10:30:00' and
// the one-year lower bound '2025-03-11' in the quote test, and the QuoteCompleted bound in the
// server test. Changing it means changing those literals too.
const QDateTime kNow(QDate(2026, 3, 11), QTime(10, 30)); // a Wednesday

// A program folder of its own with the installation files the generator copies.
struct DemoFolders
{
    // Holds the program, data and config folders; all of them are removed with it when the test's
    // DemoFolders goes out of scope.
    QTemporaryDir root;
    QString program;

    DemoFolders()
    {
        program = root.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        // Each test works on its own copies of these installation files, so the generator never
        // writes beside the shared files in JOV_TEST_PROGRAM_DIR.
        for (const char* name :
             {"LocationsInit.mdb", "JovInit.mdb", "Accounts.mdb", "Holidays.mdb", "JovServer.sql"})
            QFile::copy(QDir(QStringLiteral(JOV_TEST_PROGRAM_DIR)).filePath(QLatin1String(name)),
                        QDir(program).filePath(QLatin1String(name)));
    }

    // By default each location gets 2000 quotes; the data and config folders sit under the same
    // temporary root as the program folder.
    DemoOptions options(int quotes = 2000) const
    {
        DemoOptions o;
        o.programFolder = program;
        o.dataRoot = root.filePath(QStringLiteral("data"));
        o.configDir = root.filePath(QStringLiteral("config"));
        o.quotesPerLocation = quotes;
        return o;
    }

    // The FixedClock is constructed before the builder and lives until run() returns, so the whole
    // build runs with kNow as the current time.
    void build(const DemoOptions& o) const
    {
        jov::FixedClock clock(kNow);
        DemoBuilder builder(o);
        builder.run();
    }

    QString file(const char* name) const { return QDir(program).filePath(QLatin1String(name)); }
};

// Returns every row as a list of column values. A failing statement is recorded as a non-fatal
// failure together with its SQL, and the test goes on with whatever rows were read, usually none.
QList<QVariantList> rows(DemoDb& db, const QString& sql)
{
    QSqlQuery q(db.db());
    EXPECT_TRUE(q.exec(sql)) << qPrintable(sql);
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

// Converts the single value returned by DemoDb::scalar to an int; the tests use it for COUNT(*)
// queries.
int count(DemoDb& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

// Maps each warehouse whose Branches row has a non-empty Folder to the quote file that
// DemoBuilder::quoteFileOf derives from that folder. The satellite has no folder and is left out,
// which is why two entries are expected when no server is given.
QMap<QString, QString> quoteFiles(const DemoFolders& f)
{
    DemoDb db = DemoDb::sqlite(f.file("Locations.mdb"));
    QMap<QString, QString> files;
    for (const QVariantList& r :
         rows(db, QStringLiteral("SELECT Warehouse, Folder FROM Branches WHERE length(Folder) > 0")))
        files[r[0].toString()] = DemoBuilder::quoteFileOf(r[1].toString());
    return files;
}

// The quotes of one location as one text, to compare two builds.
QString dump(const QString& path)
{
    // Ordering by ID keeps the text stable, so two builds can be compared as plain strings; NULL
    // and empty values both become empty cells.
    DemoDb db = DemoDb::sqlite(path);
    QStringList lines;
    for (const QVariantList& r : rows(db, QStringLiteral("SELECT * FROM JobHeader ORDER BY ID"))) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        lines << cells.join('|');
    }
    return lines.join('\n');
}

} // namespace

TEST(DemoData, LocationsListNamesFoldersThatExist)
{
    DemoFolders f;
    f.build(f.options(300));
    DemoDb db = DemoDb::sqlite(f.file("Locations.mdb"));
    const auto branches =
        rows(db, QStringLiteral("SELECT Warehouse, Folder, Selected, Satellite, SqlSvr, SortOrder "
                                "FROM Branches ORDER BY SortOrder"));
    ASSERT_EQ(branches.size(), 3); // no server given: no server location
    // Rows come in SortOrder. Location 0053's Folder ends in a separator and holds JOV.mdb; the
    // second location's Folder names its quote file directly and is not called JOV.mdb; the third
    // row is the satellite.
    EXPECT_EQ(branches[0][0].toString(), QStringLiteral("0053"));
    EXPECT_TRUE(branches[0][1].toString().endsWith(QDir::separator()));
    EXPECT_TRUE(QDir(branches[0][1].toString()).exists());
    EXPECT_TRUE(QFile::exists(branches[0][1].toString() + QStringLiteral("JOV.mdb")));
    EXPECT_TRUE(branches[1][1].toString().endsWith(QStringLiteral(".mdb")));
    EXPECT_FALSE(branches[1][1].toString().endsWith(QStringLiteral("JOV.mdb")));
    EXPECT_TRUE(QFile::exists(branches[1][1].toString()));
    EXPECT_TRUE(branches[2][3].toBool()); // the satellite, without a folder
    EXPECT_TRUE(branches[2][1].toString().isEmpty());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Branches WHERE Selected")), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Branches WHERE SqlSvr")), 0);
}

TEST(DemoData, QuoteFilesHoldRealisticQuotesOfTheirLocation)
{
    DemoFolders f;
    f.build(f.options());
    const QMap<QString, QString> files = quoteFiles(f);
    // Only the two locations with a folder have a quote file.
    ASSERT_EQ(files.size(), 2);
    const QString accounts = f.file("Accounts.mdb");
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        DemoDb db = DemoDb::sqlite(it.value());
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader")), 2000);
        EXPECT_EQ(
            count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE Warehouse <> ?"), {it.key()}), 0);

        // Every QWinStatus from -1 to 9 must occur, and Daywork is set exactly when the status is
        // 9.
        QSet<int> statuses;
        for (const QVariantList& r : rows(db, QStringLiteral("SELECT DISTINCT QWinStatus FROM JobHeader")))
            statuses.insert(r[0].toInt());
        EXPECT_EQ(statuses, (QSet<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE Daywork = 1")), 0);
        EXPECT_EQ(count(db, QStringLiteral(
                                "SELECT COUNT(*) FROM JobHeader WHERE (Daywork = 1) <> (QWinStatus = 9)")),
                  0);

        // Unassigned and non-completed quotes, but never a milestone without the one before it.
        for (const char* column :
             {"QuoteBranchRecd", "QuoteListingRecd", "QuoteListingCompleted", "QuoteCompleted"})
            EXPECT_GT(
                count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE %1 IS NULL").arg(column)), 0)
                << column;
        EXPECT_EQ(
            count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE "
                                     "(QuoteCompleted IS NOT NULL AND QuoteListingCompleted IS NULL) OR "
                                     "(QuoteListingCompleted IS NOT NULL AND QuoteListingRecd IS NULL)")),
            0);
        // Milestones in order, in office hours, stored as text, none after now, over the past year.
        EXPECT_EQ(count(db, QStringLiteral(
                                "SELECT COUNT(*) FROM JobHeader WHERE QuoteListingRecd < QuoteBranchRecd "
                                "OR QuoteListingCompleted < QuoteListingRecd "
                                "OR QuoteCompleted < QuoteListingCompleted")),
                  0);
        for (const char* column :
             {"QuoteBranchRecd", "QuoteListingRecd", "QuoteListingCompleted", "QuoteCompleted"}) {
            // The GLOB fixes the 'YYYY-MM-DD HH:MM:00' form, which lets the date bounds compare as
            // strings. strftime's %w gives '0' for Sunday and '6' for Saturday, so '2026-03-07
            // 09:00:00', a Saturday, would be counted. QString::arg replaces only %1 and leaves %w
            // intact.
            const QString sql =
                QStringLiteral(
                    "SELECT COUNT(*) FROM JobHeader WHERE %1 IS NOT NULL AND ("
                    "typeof(%1) <> 'text' OR %1 NOT GLOB "
                    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:00' "
                    "OR strftime('%w', %1) IN ('0', '6') OR time(%1) < '07:30:00' OR time(%1) > '17:00:00' "
                    "OR %1 > '2026-03-11 10:30:00' OR %1 < '2025-03-11')")
                    .arg(column);
            EXPECT_EQ(count(db, sql), 0) << column;
        }

        // Customers exist in the accounts list with the same number, main account, name and salesman.
        db.exec(QStringLiteral("ATTACH DATABASE ? AS acc"), {accounts});
        // The LEFT JOIN keeps quotes that have no matching account, and a.ID IS NULL counts them.
        // The quote's text customer and main account numbers are cast to integers to match the
        // accounts columns.
        EXPECT_EQ(
            count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader j LEFT JOIN acc.Accounts a "
                                     "ON a.Warehouse = j.Warehouse "
                                     "AND a.CustomerID = CAST(j.VeltraneCustomerID AS INTEGER) "
                                     "AND a.MainAcct = CAST(j.MainAcct AS INTEGER) "
                                     "AND a.CompanyName = j.CompanyName AND a.SalesCode = j.QuoteSalesman "
                                     "WHERE a.ID IS NULL")),
            0);
        db.exec(QStringLiteral("DETACH DATABASE acc"));

        // Money in every combination; follow-ups name salespeople of the file.
        EXPECT_GT(
            count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE QFabSell > 0 AND QLooseSell > 0")),
            0);
        EXPECT_GT(count(db, QStringLiteral(
                                "SELECT COUNT(*) FROM JobHeader WHERE QFabSell > 0 AND QLooseSell IS NULL")),
                  0);
        EXPECT_GT(count(db, QStringLiteral(
                                "SELECT COUNT(*) FROM JobHeader WHERE QFabSell IS NULL AND QLooseSell > 0")),
                  0);
        // Money checks: fab only, loose only and both; a winning bid on quotes with status 3 or 4;
        // sent follow-ups.
        EXPECT_GT(
            count(db, QStringLiteral(
                          "SELECT COUNT(*) FROM JobHeader WHERE WinBidAmt > 0 AND QWinStatus IN (3, 4)")),
            0);
        EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE FollowupSent IS NOT NULL")),
                  0);
        EXPECT_EQ(count(db, QStringLiteral(
                                "SELECT COUNT(*) FROM JobHeader WHERE FollowupSalesperson IS NOT NULL AND "
                                "FollowupSalesperson NOT IN (SELECT Salesperson FROM SalesPeople)")),
                  0);

        // The posting rules derived the rest: overall sell, week keys, regions, no stale marks.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE QOverallSell IS NULL OR "
                                           "VeltraneAccountName IS NULL OR OutsideChange <> 0 OR "
                                           "(QuoteBranchRecd IS NOT NULL AND WeekBranchRecd IS NULL)")),
                  0);
        // At least one quote must be marked with CompletedCount = 1.
        EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader WHERE CompletedCount = 1")), 0);

        // JobIDs must be upper-case GUIDs without braces. Collecting them in a set also checks
        // that all 2000 are distinct.
        const QRegularExpression guid(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        QSet<QString> ids;
        for (const QVariantList& r : rows(db, QStringLiteral("SELECT JobID FROM JobHeader"))) {
            EXPECT_TRUE(guid.match(r[0].toString()).hasMatch()) << qPrintable(r[0].toString());
            ids.insert(r[0].toString());
        }
        EXPECT_EQ(ids.size(), 2000);
    }
}

TEST(DemoData, SettingsNameTheDemoUserAndTheFirstLocation)
{
    DemoFolders f;
    const DemoOptions o = f.options(50);
    f.build(o);
    // The values are read from the Settings group of the file that iniPath places in the config
    // folder.
    QSettings ini(DemoBuilder::iniPath(o.configDir), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Settings"));
    EXPECT_FALSE(ini.value(QStringLiteral("UserName")).toString().isEmpty());
    EXPECT_FALSE(ini.value(QStringLiteral("UserEmail")).toString().isEmpty());
    EXPECT_EQ(ini.value(QStringLiteral("Warehouse")).toString(), QStringLiteral("0053"));
    // Comparing QDir objects compares cleaned paths, so a trailing separator does not count as a
    // difference.
    EXPECT_EQ(QDir(ini.value(QStringLiteral("LocationsFolderPath")).toString()), QDir(f.program));
    // No update server in the demo: the start-up check would only ask about a failed look-up.
    EXPECT_FALSE(ini.value(QStringLiteral("UpdateCheck"), true).toBool());
}

TEST(DemoData, SecondRunKeepsWhatExistsAndForceRebuildsTheSameData)
{
    // A plain rerun leaves an existing quote file and the settings as they are. With force set,
    // both are rebuilt, and under the same fixed clock the quotes come out identical to the first
    // build.
    DemoFolders f;
    DemoOptions o = f.options(200);
    f.build(o);
    const QString file = quoteFiles(f).value(QStringLiteral("0053"));
    const QString before = dump(file);
    {
        DemoDb db = DemoDb::sqlite(file);
        db.exec(QStringLiteral("UPDATE JobHeader SET QNotes = 'typed by a user' WHERE ID = 1"));
    }
    {
        // QSettings writes its change to disk when it is destroyed at the end of this scope,
        // before the next build reads the file.
        QSettings ini(DemoBuilder::iniPath(o.configDir), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Settings/UserName"), QStringLiteral("Someone Else"));
    }

    f.build(o);
    // The note typed into the file survives, so the unforced build did not regenerate the file.
    EXPECT_TRUE(dump(file).contains(QStringLiteral("typed by a user")));
    EXPECT_EQ(QSettings(DemoBuilder::iniPath(o.configDir), QSettings::IniFormat)
                  .value(QStringLiteral("Settings/UserName"))
                  .toString(),
              QStringLiteral("Someone Else"));

    o.force = true;
    f.build(o);
    // The forced build matches the first dump row for row, so generation is reproducible for equal
    // options and clock.
    EXPECT_EQ(dump(file), before);
    EXPECT_NE(QSettings(DemoBuilder::iniPath(o.configDir), QSettings::IniFormat)
                  .value(QStringLiteral("Settings/UserName"))
                  .toString(),
              QStringLiteral("Someone Else"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".building")));
}

TEST(DemoData, MissingQuoteFileRebuildsTheDemo)
{
    DemoFolders f;
    const DemoOptions o = f.options(100);
    f.build(o);
    const QString file = quoteFiles(f).value(QStringLiteral("0118"));
    // Deleting one location's quote file makes the next unforced build produce it again, with the
    // requested 100 quotes.
    ASSERT_TRUE(QFile::remove(file));
    f.build(o);
    DemoDb db = DemoDb::sqlite(file);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM JobHeader")), 100);
}

TEST(DemoData, ServerScriptSplitsAtSemicolonsOutsideQuotesAndComments)
{
    // The semicolons inside the comment, the double-quoted name and the single-quoted default do
    // not split statements, and the doubled quote in 'it''s' stays within one literal. Statements
    // come back without their final semicolon, and the trailing blank text yields no empty
    // statement.
    const QStringList statements = ServerSetup::splitScript(QStringLiteral(
        "-- a; comment\nCREATE TABLE \"A;B\" (x text DEFAULT ';');\n\nINSERT INTO t VALUES ('it''s');\n"));
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE \"A;B\" (x text DEFAULT ';')"));
    EXPECT_EQ(statements[1], QStringLiteral("INSERT INTO t VALUES ('it''s')"));
    // isPlainName must reject a name with a quote and semicolons and accept a plain lower-case
    // name.
    EXPECT_FALSE(ServerSetup::isPlainName(QStringLiteral("demo\"; DROP DATABASE x; --")));
    EXPECT_TRUE(ServerSetup::isPlainName(QStringLiteral("jovdemo")));
}

// The server location, against the development server when one is configured.
TEST(DemoData, ServerLocationSharesItsDatabaseWithAnotherCode)
{
    // Without a host the test is skipped, unless JOV_TEST_PG_REQUIRED is 1. In that case FAIL()
    // records a fatal failure and returns from the test before the skip is reached.
    const QString host = qEnvironmentVariable("JOV_TEST_PGHOST");
    if (host.isEmpty()) {
        if (qEnvironmentVariable("JOV_TEST_PG_REQUIRED") == QLatin1String("1"))
            FAIL() << "JOV_TEST_PGHOST is not set";
        GTEST_SKIP() << "no PostgreSQL server configured";
    }
    // The database name includes the process ID, so test programs running at the same time on one
    // server use separate databases. The port defaults to 5432.
    ServerLogin login{host + QLatin1Char(':') +
                          qEnvironmentVariable("JOV_TEST_PGPORT", QStringLiteral("5432")),
                      qEnvironmentVariable("JOV_TEST_PGUSER"), qEnvironmentVariable("JOV_TEST_PGPASSWORD"),
                      QStringLiteral("jovdemo_test_%1").arg(QCoreApplication::applicationPid())};
    // This runs at the end of the test, also after a failed ASSERT returns early. It drops the
    // test database through the postgres database and ignores a jov::Error, so a failed cleanup
    // does not escape the destructor.
    struct DropAfterwards
    {
        ServerLogin login;
        ~DropAfterwards()
        {
            try {
                DemoDb admin = DemoDb::postgres(login, QStringLiteral("postgres"));
                admin.run(QStringLiteral("DROP DATABASE IF EXISTS ") + login.database);
            } catch (const jov::Error&) {
            }
        }
    } drop{login};

    DemoFolders f;
    DemoOptions o = f.options(300);
    o.server = login;
    f.build(o);
    {
        DemoDb server = DemoDb::postgres(login, login.database);
        // Location 0240 holds the requested 300 quotes. Location 0246 has o.neighbourQuotes of its
        // own in the same database.
        EXPECT_EQ(
            count(server, QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Warehouse\" = '0240'")),
            300);
        EXPECT_EQ(
            count(server, QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Warehouse\" = '0246'")),
            o.neighbourQuotes);
        EXPECT_GT(
            count(server, QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"QuoteCompleted\" > "
                                         "\"QuoteBranchRecd\" AND \"Daywork\"")),
            0);
        // No quote on the server was completed after kNow.
        EXPECT_EQ(count(server,
                        QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"QuoteCompleted\" > ?"),
                        {QStringLiteral("2026-03-11 10:30:00")}),
                  0);
        EXPECT_GT(count(server, QStringLiteral("SELECT COUNT(*) FROM \"SalesPeople\"")), 0);
    }
    {
        DemoDb locations = DemoDb::sqlite(f.file("Locations.mdb"));
        const auto row =
            rows(locations, QStringLiteral("SELECT SqlSvr, SQLServer, SQLDatabase, SQLUser, Passcode, Folder "
                                           "FROM Branches WHERE Warehouse = '0240'"));
        ASSERT_EQ(row.size(), 1);
        EXPECT_TRUE(row[0][0].toBool());
        EXPECT_EQ(row[0][1].toString(), login.server);
        EXPECT_EQ(row[0][2].toString(), login.database);
        EXPECT_EQ(row[0][3].toString(), login.user);
        // Neither the Passcode nor the Folder column is filled for the server location.
        EXPECT_TRUE(row[0][4].toString().isEmpty());
        EXPECT_TRUE(row[0][5].toString().isEmpty());
        // Storing a stale server value lets the second build show that it rewrites the connection
        // values.
        locations.exec(QStringLiteral("UPDATE Branches SET SQLServer = 'stale:1' WHERE Warehouse = '0240'"));
    }

    // A second run keeps the server's quotes and refreshes only the connection values.
    {
        DemoDb server = DemoDb::postgres(login, login.database);
        // After the rebuild, all 300 quotes must still carry this note, which shows they were not
        // regenerated.
        server.exec(
            QStringLiteral("UPDATE \"JobHeader\" SET \"QNotes\" = 'kept' WHERE \"Warehouse\" = '0240'"));
    }
    f.build(o);
    DemoDb server = DemoDb::postgres(login, login.database);
    EXPECT_EQ(count(server, QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"QNotes\" = 'kept'")),
              300);
    DemoDb locations = DemoDb::sqlite(f.file("Locations.mdb"));
    EXPECT_EQ(locations.scalar(QStringLiteral("SELECT SQLServer FROM Branches WHERE Warehouse = '0240'"))
                  .toString(),
              login.server);
}
