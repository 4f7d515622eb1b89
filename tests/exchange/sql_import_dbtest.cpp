// The set-up of a server database and the copies between it and a quote file.
#include "db/Connection.h"
#include "db/Dataset.h"
#include "exchange/SqlImport.h"
#include "exchange/SqlServerSetup.h"
#include "exchange/TableCopy.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace jov;

namespace {

// Schema script that setUpServer runs on the server; the failing-script test also copies its text
// into a broken variant.
const QString kScript = test::sourceDir() + QStringLiteral("/schema/postgres/JovServer.sql");

} // namespace

class SqlImportTest : public ::testing::Test
{
protected:
    // Each test gets a fresh server database made from empty.sql and its own copy of the
    // installation quote file in a temporary folder, so no test sees another's rows. Without a
    // server the test is skipped, or fails when PgServer::required() says a server must be
    // present; FAIL() and GTEST_SKIP() both return from SetUp, so nothing below runs then.
    void SetUp() override
    {
        const auto pg = test::PgServer::fromEnvironment();
        if (!pg) {
            if (test::PgServer::required())
                FAIL() << "no PostgreSQL server for the test";
            GTEST_SKIP() << "no PostgreSQL server";
        }
        // An empty database, as an administrator makes it.
        empty = test::ScratchDatabase::postgres(*pg, test::sourceDir() +
                                                         QStringLiteral("/tests/exchange/data/empty.sql"));
        server = empty->connect(QStringLiteral("server"));
        file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
        // The copy is named JOV.mdb but opened as SQLite, so imports and exports write only to a
        // throw-away file.
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), file);
        f.setInfo(ConnectionInfo::sqliteFile(file));
        f.open();
    }

    // Runs the schema script on the server; the first test shows a second run adds no duplicate
    // JobSystem row.
    void setUpServer() { SqlServerSetup::createTables(*server, kScript); }

    // jobId may be a null QVariant to make a quote with no key, and an empty QString warehouse
    // gives the case counted as Blank.
    void addFileQuote(const QVariant& jobId, const QString& project,
                      const QString& warehouse = QStringLiteral("0053"))
    {
        // Values as another program may have left them: a date as text, yes/no as 1, money as text.
        f.execute(
            QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\", \"Project Name\", \"Warehouse\", "
                           "\"QuoteBranchRecd\", \"ShipToNew\", \"QFabCost\", \"Weight\", \"DateReqd\") "
                           "VALUES (?, ?, ?, '2024-03-01T09:30:00', 1, '1234.5', 12.6, '')"),
            {jobId, project, warehouse});
    }

    // Lists the server's quotes as JobID:Project Name pairs, sorted by name and joined by spaces,
    // so one comparison checks keys, names and count; a null field prints as nothing, as in ":No
    // JobID" or "OLD:".
    QString serverQuotes()
    {
        Dataset ds(server.get());
        ds.setStatement(QStringLiteral(
            "SELECT \"JobID\", \"Project Name\" FROM \"JobHeader\" ORDER BY \"Project Name\""));
        ds.open();
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.text(r, 0) + QLatin1Char(':') + ds.text(r, 1);
        return out.join(QLatin1Char(' '));
    }

    // Declared before f, so f is destroyed, and its file closed, before the folder holding JOV.mdb
    // is removed.
    QTemporaryDir dir;
    QString file;
    Connection f{QStringLiteral("file")};
    // Declared before server, so the server connection is destroyed before the scratch database.
    std::unique_ptr<test::ScratchDatabase> empty;
    std::unique_ptr<Connection> server;
};

// Set-up is all or nothing and repeatable: a script that throws leaves no tables, a good run
// creates them with version 30003, a second run still leaves one JobSystem row, and removeTables
// takes them away.
TEST_F(SqlImportTest, SetUpCreatesTheTablesOnceAndAFailingScriptChangesNothing)
{
    EXPECT_FALSE(SqlServerSetup::tablesExist(*server));
    // A script that fails half-way leaves no table behind.
    const QString broken = QDir(dir.path()).filePath(QStringLiteral("broken.sql"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The valid script runs first and the failing call comes last, so tablesExist being false
    // afterwards shows the created tables were undone.
    b.write(SqlServerSetup::scriptText(kScript).toUtf8() + "\nSELECT no_such_function();\n");
    b.close();
    EXPECT_THROW(SqlServerSetup::createTables(*server, broken), Error);
    EXPECT_FALSE(SqlServerSetup::tablesExist(*server));

    setUpServer();
    EXPECT_TRUE(SqlServerSetup::tablesExist(*server));
    EXPECT_EQ(SqlServerSetup::version(*server), 30003);
    setUpServer(); // again: nothing doubled
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobSystem\"")).toInt(), 1);

    SqlServerSetup::removeTables(*server);
    EXPECT_FALSE(SqlServerSetup::tablesExist(*server));
}

// Server has A; file has A, B and a keyless quote. B and the keyless one are added (2) while A
// keeps the server's name; SalesPeople ends with Ann once plus Bob.
TEST_F(SqlImportTest, ImportToTheServerAddsNewRowsByKeyWithTheServersTypes)
{
    setUpServer();
    server->execute(QStringLiteral(
        "INSERT INTO \"JobHeader\" (\"JobID\", \"Project Name\") VALUES ('A', 'On the server')"));
    server->execute(QStringLiteral("INSERT INTO \"Users\" (\"UserName\") VALUES ('someone')"));
    addFileQuote(QStringLiteral("A"), QStringLiteral("A in the file"));
    addFileQuote(QStringLiteral("B"), QStringLiteral("B in the file"));
    addFileQuote(QVariant(), QStringLiteral("No JobID"));
    f.execute(QStringLiteral("INSERT INTO \"SalesPeople\" (\"Salesperson\") VALUES ('Ann'), ('Bob')"));
    server->execute(QStringLiteral("INSERT INTO \"SalesPeople\" (\"Salesperson\") VALUES ('Ann')"));
    // A file version of 9999 shows the copied system row leaves the server's version alone.
    f.execute(QStringLiteral("UPDATE \"System\" SET \"QPipePercentCaption\" = 'Pipes', \"Version\" = 9999"));

    const SqlImport::Outcome first = SqlImport::toServer(file, *server);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.quotesAdded, 2);
    EXPECT_EQ(first.message, QStringLiteral("Added 2 entries from MDB"));
    EXPECT_EQ(serverQuotes(), QStringLiteral("B:B in the file :No JobID A:On the server"));
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM \"SalesPeople\"")).toInt(), 2);
    // Unlike SalesPeople, where the server's Ann stays, the server's own Users row does not
    // survive the import.
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Users\"")).toInt(), 0);
    // The system row is updated, its version left alone.
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT \"QPipePercentCaption\" FROM \"JobSystem\"")).toString(),
              QStringLiteral("Pipes"));
    EXPECT_EQ(SqlServerSetup::version(*server), 30003);
    // Converted by the server column's type.
    Dataset b(server.get());
    b.setStatement(
        QStringLiteral("SELECT \"QuoteBranchRecd\", \"ShipToNew\", \"QFabCost\", \"Weight\", \"DateReqd\" "
                       "FROM \"JobHeader\" WHERE \"JobID\" = 'B'"));
    b.open();
    // The text date becomes a timestamp, 1 becomes true, '1234.5' a number, 12.6 the whole number
    // 13, and the empty text NULL.
    EXPECT_EQ(b.value(0).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    EXPECT_EQ(b.value(1).toBool(), true);
    EXPECT_DOUBLE_EQ(b.value(2).toDouble(), 1234.5);
    EXPECT_EQ(b.value(3).toLongLong(), 13);
    EXPECT_TRUE(b.value(4).isNull());

    // Again: only the quote without JobID, which has no key to be recognised by, comes again.
    const SqlImport::Outcome second = SqlImport::toServer(file, *server);
    EXPECT_EQ(second.quotesAdded, 1);
    f.execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"JobID\" IS NULL"));
    EXPECT_EQ(SqlImport::toServer(file, *server).quotesAdded, 0);
}

// Without clearing, only S2, missing from the file, is added; the file's S1 keeps its name and F1
// stays, giving F1 S1 S2. With clearing, the file holds just the server's two, S1 with "Server
// one" and 10.25, S2 with no cost.
TEST_F(SqlImportTest, ExportToTheFileAddsNewRowsOrReplacesThemAll)
{
    setUpServer();
    server->execute(
        QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\", \"Project Name\", \"QFabCost\", \"ShipToNew\") "
                       "VALUES ('S1', 'Server one', 10.25, true), ('S2', 'Server two', NULL, false)"));
    addFileQuote(QStringLiteral("S1"), QStringLiteral("File one"));
    addFileQuote(QStringLiteral("F1"), QStringLiteral("File only"));
    // A file version unlike the server's shows the export keeps the file's own system row.
    f.execute(QStringLiteral("UPDATE \"System\" SET \"Version\" = 5030"));

    const SqlImport::Outcome added = SqlImport::fromServer(*server, file, false);
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    EXPECT_EQ(added.quotesAdded, 1);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT group_concat(\"JobID\", ' ') FROM (SELECT \"JobID\" FROM "
                                      "\"JobHeader\" ORDER BY \"JobID\")"))
                  .toString(),
              QStringLiteral("F1 S1 S2"));

    const SqlImport::Outcome cleared = SqlImport::fromServer(*server, file, true);
    EXPECT_EQ(cleared.quotesAdded, 2);
    EXPECT_EQ(
        f.scalar(QStringLiteral(
                     "SELECT group_concat(\"JobID\" || '=' || \"Project Name\" || '=' || \"QFabCost\", ' ') "
                     "FROM (SELECT * FROM \"JobHeader\" WHERE \"QFabCost\" IS NOT NULL ORDER BY \"JobID\")"))
            .toString(),
        QStringLiteral("S1=Server one=10.25"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 2);
    // The file's system row stays, with its own version.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT \"Version\" FROM \"System\"")).toInt(), 5030);
}

// Into the server the copy is all or nothing: the refused commit leaves only OLD, and the outcome
// carries the ERROR caption and the two fixed message parts. Into the file with clearing, rows
// stand alone: of OLD and OLD2, which share bid number X, one is written and one skipped.
TEST_F(SqlImportTest, ACopyThatFailsHalfWayChangesNothing)
{
    setUpServer();
    server->execute(
        QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\", \"BidNumber\") VALUES ('OLD', 'X')"));
    // The server refuses the second bid number "X" only when the copy commits.
    server->execute(
        QStringLiteral("ALTER TABLE \"JobHeader\" ADD CONSTRAINT \"OneBid\" UNIQUE (\"BidNumber\") "
                       "DEFERRABLE INITIALLY DEFERRED"));
    addFileQuote(QStringLiteral("N1"), QStringLiteral("first"));
    addFileQuote(QStringLiteral("N2"), QStringLiteral("second"));
    // N2 takes the X that OLD already has, so only N2 breaks the deferred constraint.
    f.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"BidNumber\" = 'X' WHERE \"JobID\" = 'N2'"));
    const SqlImport::Outcome r = SqlImport::toServer(file, *server);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.caption, QStringLiteral("ERROR"));
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Exception message = "))) << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("Could not complete import")));
    EXPECT_EQ(serverQuotes(), QStringLiteral("OLD:")); // OLD only, without a name
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 1);

    // Into the file with clearing: a row the file refuses is skipped alone, the rest written.
    f.execute(QStringLiteral("CREATE UNIQUE INDEX \"OneJob\" ON \"JobHeader\" (\"BidNumber\")"));
    // Dropping the constraint lets the server hold two X rows, which the file's new unique index
    // will not.
    server->execute(QStringLiteral("ALTER TABLE \"JobHeader\" DROP CONSTRAINT \"OneBid\""));
    server->execute(
        QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\", \"BidNumber\") VALUES ('OLD2', 'X')"));
    const int before = f.scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt();
    const SqlImport::Outcome back = SqlImport::fromServer(*server, file, true);
    // A refused row is skipped on its own; the rest is written.
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.quotesAdded, 1);
    EXPECT_EQ(back.rowsSkipped, 1);
    EXPECT_NE(before, 0);
}

// Only the capitalised word deletes; the lower-case one returns false and the row stays.
TEST_F(SqlImportTest, DeletingNeedsTheExactWord)
{
    setUpServer();
    server->execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"JobID\") VALUES ('A')"));
    EXPECT_FALSE(SqlImport::deleteServerQuotes(*server, QStringLiteral("absolutely")));
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 1);
    EXPECT_TRUE(SqlImport::deleteServerQuotes(*server, QStringLiteral("ABSOLUTELY")));
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 0);
}

// A missing file is reported through fileMissing and a caption rather than by an exception. The
// count text uses CRLF line ends, names the empty warehouse Blank, and also writes the total, 3
// here, through the pointer.
TEST_F(SqlImportTest, MissingFileAndWarehouseCounts)
{
    setUpServer();
    const SqlImport::Outcome r =
        SqlImport::toServer(QDir(dir.path()).filePath(QStringLiteral("none.mdb")), *server);
    EXPECT_TRUE(r.fileMissing);
    EXPECT_EQ(r.caption, QStringLiteral("File could not be opened"));

    addFileQuote(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("0053"));
    addFileQuote(QStringLiteral("2"), QStringLiteral("b"), QString());
    addFileQuote(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("0053"));
    int total = 0;
    EXPECT_EQ(SqlImport::warehouseCountText(SqlImport::warehouseCounts(file), &total),
              QStringLiteral("Count of jobs in the MDB file were from the following warehouses:\r\n"
                             "    Blank: 1\r\n    0053: 2\r\nTotal: 3"));
    EXPECT_EQ(total, 3);
}

// Entries round to the nearest whole minute, 2.6 to 3 and 2.4 to 2; negative, empty or unreadable
// text gives 0.
TEST(SqlImportRepeat, MinutesAreWholeAndNeverNegative)
{
    const struct
    {
        const char* entry;
        int minutes;
    } cases[] = {{"2.6", 3}, {"-1", 0}, {"0", 0}, {"", 0}, {"abc", 0}, {"5", 5}, {"2.4", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(SqlImport::repeatMinutes(QString::fromLatin1(c.entry)), c.minutes) << c.entry;
}
