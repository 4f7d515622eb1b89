/*
 * Tests that a connection keeps prepared statements for repeated SQL text and reuses them
 * correctly, on each backend of the parameterised fixture, plus one SQLite-only case. kept()
 * counts the cache of whichever backend is in use. makeTable rebuilds the Kept table so a layout
 * can change under cached texts. Tests check that repeats add one entry per text, that failures
 * and dropped columns leave later runs working, and that no kept statement blocks a second
 * connection. They also check that closing empties the cache before another database opens.
 */
#include "db/Connection.h"
#include "db/PgStatementCache.h"
#include "db/SqliteStatementCache.h"
#include "support/DbFixture.h"

#include <QDir>

using namespace jov;

class StatementCacheTest : public test::DbTest
{
protected:
    int kept(Connection& c) const
    {
        // Only the cache of the backend under test is counted.
        return isServer() ? c.pgStatements().size() : c.sqliteStatements().size();
    }
    void makeTable(Connection& c, const QString& columns)
    {
        // Dropping first lets a test rebuild the table with a new layout while the same insert and
        // update texts stay cached.
        c.execute(QStringLiteral("DROP TABLE IF EXISTS \"Kept\""));
        c.execute(QStringLiteral("CREATE TABLE \"Kept\" (%1)").arg(columns));
    }
    QVariant valueOf(Connection& c, const QString& column, const QString& key)
    {
        return c.scalar(QStringLiteral("SELECT \"%1\" FROM \"Kept\" WHERE \"K\" = ?").arg(column), {key});
    }
    // Fixed texts, so every run after the first can hit the kept statement.
    const QString kInsert = QStringLiteral("INSERT INTO \"Kept\" (\"K\", \"N\") VALUES (?, ?)");
    const QString kUpdate = QStringLiteral("UPDATE \"Kept\" SET \"N\" = ? WHERE \"K\" = ?");
};

TEST_P(StatementCacheTest, AWriteRunAgainReusesItsStatementAndHoldsNoLock)
{
    makeTable(db(), QStringLiteral("\"K\" VARCHAR(10) PRIMARY KEY, \"N\" INTEGER"));
    for (const char* k : {"a", "b", "c"})
        db().execute(kInsert, {QString::fromLatin1(k), 0});
    // The count is taken after the inserts, so only the update text's entry is new.
    const int before = kept(db());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(db().execute(kUpdate, {i, QStringLiteral("b")}), 1);
    EXPECT_EQ(kept(db()), before + 1); // one statement for the three runs
    EXPECT_EQ(valueOf(db(), QStringLiteral("N"), QStringLiteral("b")).toInt(), 3);
    // An update matching no row returns 0 rather than throwing.
    EXPECT_EQ(db().execute(kUpdate, {9, QStringLiteral("nobody")}), 0);

    // A kept statement leaves the database free for another user's transaction.
    auto other = secondConnection();
    // The second connection writes in its own transaction, which would wait or fail if a kept
    // statement still held a lock.
    Transaction t(*other);
    other->execute(kUpdate, {7, QStringLiteral("a")});
    t.commit();
    EXPECT_EQ(valueOf(db(), QStringLiteral("N"), QStringLiteral("a")).toInt(), 7);
}

TEST_P(StatementCacheTest, AFailedRunDoesNotSpoilTheNextOne)
{
    makeTable(db(), QStringLiteral("\"K\" VARCHAR(10) PRIMARY KEY, \"N\" INTEGER NOT NULL"));
    db().execute(kInsert, {QStringLiteral("a"), 1});
    // A duplicate key, a null in a NOT NULL column, a value too few and a value too many each
    // throw. The same text still inserts afterwards.
    EXPECT_THROW(db().execute(kInsert, {QStringLiteral("a"), 2}), Error); // the key exists
    EXPECT_THROW(db().execute(kInsert, {QStringLiteral("b"), QVariant()}), Error);
    EXPECT_THROW(db().execute(kInsert, {QStringLiteral("b")}), Error); // a value short
    EXPECT_THROW(db().execute(kInsert, {QStringLiteral("b"), 1, 2}), Error);
    db().execute(kInsert, {QStringLiteral("b"), 2});
    EXPECT_EQ(valueOf(db(), QStringLiteral("N"), QStringLiteral("b")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"Kept\"")).toInt(), 2);

    // Nor does it hold a lock that would keep another user waiting.
    auto other = secondConnection();
    // This write runs without a transaction and must not be blocked by the failed runs above.
    other->execute(kUpdate, {5, QStringLiteral("a")});
    EXPECT_EQ(valueOf(db(), QStringLiteral("N"), QStringLiteral("a")).toInt(), 5);
}

TEST_P(StatementCacheTest, ATableMadeAgainIsWrittenByItsNewLayout)
{
    makeTable(db(), QStringLiteral("\"K\" VARCHAR(10), \"N\" INTEGER"));
    db().execute(kInsert, {QStringLiteral("a"), 1});
    db().execute(kUpdate, {2, QStringLiteral("a")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"N\" FROM \"Kept\"")).toInt(), 2);

    // The columns change places and one more comes: the same texts write the right columns.
    makeTable(db(), QStringLiteral("\"Extra\" INTEGER DEFAULT 5, \"N\" INTEGER, \"K\" VARCHAR(10)"));
    db().execute(QStringLiteral("ALTER TABLE \"Kept\" ADD COLUMN \"More\" INTEGER"));
    db().execute(kInsert, {QStringLiteral("a"), 3});
    db().execute(kUpdate, {4, QStringLiteral("a")});
    EXPECT_EQ(valueOf(db(), QStringLiteral("N"), QStringLiteral("a")).toInt(), 4);
    EXPECT_EQ(valueOf(db(), QStringLiteral("Extra"), QStringLiteral("a")).toInt(), 5);

    // A column the kept statement writes is gone: the error says so, and it comes back.
    makeTable(db(), QStringLiteral("\"K\" VARCHAR(10)"));
    try {
        // With N gone, the cached update must fail as MissingObject. Once N is added back, the
        // same text runs again.
        db().execute(kUpdate, {1, QStringLiteral("a")});
        FAIL() << "an update of a dropped column ran";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::MissingObject) << e.text().toStdString();
    }
    db().execute(QStringLiteral("ALTER TABLE \"Kept\" ADD COLUMN \"N\" INTEGER"));
    db().execute(QStringLiteral("INSERT INTO \"Kept\" (\"K\") VALUES ('a')"));
    EXPECT_EQ(db().execute(kUpdate, {6, QStringLiteral("a")}), 1);
    EXPECT_EQ(valueOf(db(), QStringLiteral("N"), QStringLiteral("a")).toInt(), 6);
}

TEST_P(StatementCacheTest, ClosingForgetsTheStatementsOfTheOldDatabase)
{
    makeTable(db(), QStringLiteral("\"K\" VARCHAR(10), \"N\" INTEGER"));
    db().execute(kInsert, {QStringLiteral("a"), 1});
    db().execute(kUpdate, {2, QStringLiteral("a")});
    EXPECT_GT(kept(db()), 0);

    // Another database with the same table: the same texts must reach it, not the old one.
    auto second = isServer() ? test::ScratchDatabase::postgres(*test::PgServer::fromEnvironment())
                             : test::ScratchDatabase::sqliteCopy();
    db().close();
    // Closing empties the cache.
    EXPECT_EQ(kept(db()), 0);
    db().setInfo(second->info());
    db().open();
    makeTable(db(), QStringLiteral("\"K\" VARCHAR(10), \"N\" INTEGER"));
    db().execute(kInsert, {QStringLiteral("b"), 1});
    EXPECT_EQ(db().execute(kUpdate, {3, QStringLiteral("b")}), 1);
    EXPECT_EQ(valueOf(db(), QStringLiteral("N"), QStringLiteral("b")).toInt(), 3);
    db().close();
    // The old database kept its value.
    auto first = scratch().connect();
    EXPECT_EQ(valueOf(*first, QStringLiteral("N"), QStringLiteral("a")).toInt(), 2);
}

JOV_INSTANTIATE_DB_TEST(StatementCacheTest);

// A kept statement is not prepared again, yet a file whose folder went away is still refused,
// from the first statement outside a transaction (the one that begins it included).
TEST(StatementCacheFile, AFileNoLongerWhereItWasOpenedIsRefusedByKeptStatements)
{
    auto file = test::ScratchDatabase::sqliteCopy();
    auto c = file->connect();
    const QString update = QStringLiteral("UPDATE \"JobHeader\" SET \"QFabSell\" = ? WHERE \"ID\" = ?");
    c->execute(update, {1, 1});
    // Two runs prime the cache before the folder is renamed away from the path the file was opened
    // at.
    c->execute(update, {2, 1});
    const QString folder = QDir(file->folder()).absolutePath();
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    // Both the kept update and a statement that begins a transaction must fail as DiskOrNetwork,
    // with the text saying the file moved.
    for (const QString& sql : {update, QStringLiteral("BEGIN IMMEDIATE")}) {
        try {
            c->execute(sql, sql == update ? QVariantList{3, 1} : QVariantList{});
            ADD_FAILURE() << "ran on a moved file: " << sql.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DiskOrNetwork);
            EXPECT_TRUE(e.text().contains(QLatin1String("no longer where it was opened")));
        }
    }
    c->close();
    // Renaming back puts the folder at its original path again.
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
}
