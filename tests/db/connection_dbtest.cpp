/*
 * Exercises Connection on each database engine the fixture provides, using db() for the connection
 * under test. It covers parameter binding and value types, row counts and scalar reads,
 * case-insensitive catalog lookups, error kinds and texts, nested transactions and password
 * hiding. For a server it also covers connection attributes, lost or unreachable servers, and TLS
 * modes. ConnectionTest adds helpers that count and insert JobHeader rows. ServerConnectionTest
 * adds nothing and is instantiated through the server-only macro. The row counts expect JobHeader
 * to start empty in each test.
 */
#include "db/Connection.h"
#include "support/DbFixture.h"

using namespace jov;

class ConnectionTest : public test::DbTest
{
protected:
    // Counts JobHeader rows through the connection under test; addQuote inserts one row with only
    // its project name, bound as a parameter.
    int quoteCount() { return db().scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toInt(); }
    void addQuote(const QString& name)
    {
        db().execute(QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\") VALUES (?)"), {name});
    }
};

// What only a server connection does.
class ServerConnectionTest : public ConnectionTest
{
};

TEST_P(ConnectionTest, BoundValuesAreStoredVerbatim)
{
    // Quotes, semicolons, a comment marker, a question mark and non-ASCII letters must all come
    // back unchanged and the table must survive, which holds only if the value is bound rather
    // than written into the SQL text.
    const QString tricky = QStringLiteral("O'Brien \"Fire\"; DROP TABLE \"JobHeader\"; -- ? ünï");
    addQuote(tricky);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT \"Project Name\" FROM \"JobHeader\" WHERE \"Project Name\" = ?"),
                    {tricky})
            .toString(),
        tricky);
    EXPECT_TRUE(db().hasTable(QStringLiteral("JobHeader")));

    // Null, yes/no, numbers and dates in one statement, read back by kind.
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The UPDATE touches only the single row added above, so execute returns 1; an invalid
    // QVariant writes NULL, which reads back as invalid.
    EXPECT_EQ(
        db().execute(
            QStringLiteral("UPDATE \"JobHeader\" SET \"CompanyName\" = ?, \"Daywork\" = ?, "
                           "\"QWinStatus\" = ?, \"QFabSell\" = ?, \"QuoteCompleted\" = ?, \"DateReqd\" = ?"),
            {QVariant(), true, 3, 1234.56, when, QDate(2024, 6, 1)}),
        1);
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT \"CompanyName\" FROM \"JobHeader\"")).isValid());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Daywork\" FROM \"JobHeader\"")).toBool(), true);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"QWinStatus\" FROM \"JobHeader\"")).toInt(), 3);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT \"QFabSell\" FROM \"JobHeader\"")).toDouble(),
                     1234.56);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"QuoteCompleted\" FROM \"JobHeader\"")).toDateTime(), when);
    // A date without a time reads back as a date-time at midnight.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"DateReqd\" FROM \"JobHeader\"")).toDateTime(),
              QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    if (!isServer()) { // the file's own text form, which other programs read
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT \"QuoteCompleted\" || '' FROM \"JobHeader\"")).toString(),
            QStringLiteral("2024-05-06 07:08:09"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"DateReqd\" || '' FROM \"JobHeader\"")).toString(),
                  QStringLiteral("2024-06-01 00:00:00"));
        // On the file engine a yes/no value is stored as an integer.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT typeof(\"Daywork\") FROM \"JobHeader\"")).toString(),
                  QStringLiteral("integer"));
    }
}

TEST_P(ConnectionTest, ExecuteCountsRowsAndScalarReadsNewKeys)
{
    // RETURNING lets scalar hand back the generated ID of the inserted row.
    const qint64 first =
        db().scalar(
                QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\") VALUES (?) RETURNING \"ID\""),
                {QStringLiteral("a")})
            .toLongLong();
    addQuote(QStringLiteral("b"));
    EXPECT_GT(first, 0);
    // Both rows, a and b, are updated; deleting the same ID a second time matches nothing and
    // returns 0.
    EXPECT_EQ(db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"GroupID\" = ?"), {5}), 2);
    EXPECT_EQ(db().execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = ?"), {first}), 1);
    EXPECT_EQ(db().execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = ?"), {first}), 0);
    EXPECT_FALSE(
        db().scalar(QStringLiteral("SELECT \"ID\" FROM \"JobHeader\" WHERE \"ID\" = ?"), {first}).isValid());

    // A script: each statement takes its own parameters in turn.
    EXPECT_EQ(db().execute(
                  QStringLiteral("UPDATE \"JobHeader\" SET \"GroupID\" = ?; DELETE FROM \"JobHeader\" WHERE "
                                 "\"GroupID\" = ?"),
                  {9, 9}),
              1);
    // Only b remained, so the script sets its GroupID to 9 and then deletes it, leaving the table
    // empty.
    EXPECT_EQ(quoteCount(), 0);
    // A placeholder with no value, or two values for one placeholder, raises Error instead of
    // running.
    EXPECT_THROW(db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"GroupID\" = ?"), {}), Error);
    EXPECT_THROW(db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"GroupID\" = ?"), {1, 2}), Error);
}

TEST_P(ConnectionTest, TablesAndColumnsAreFoundWithoutRegardToCase)
{
    // Table and column lookups ignore case, and a missing table makes hasColumn return false
    // rather than fail.
    EXPECT_TRUE(db().hasTable(QStringLiteral("jobheader")));
    EXPECT_TRUE(db().hasTable(systemTable().toUpper()));
    EXPECT_FALSE(db().hasTable(QStringLiteral("NoSuchTable")));
    EXPECT_TRUE(db().hasColumn(QStringLiteral("JOBHEADER"), QStringLiteral("project name")));
    EXPECT_FALSE(db().hasColumn(QStringLiteral("JobHeader"), QStringLiteral("NoSuchColumn")));
    EXPECT_FALSE(db().hasColumn(QStringLiteral("NoSuchTable"), QStringLiteral("ID")));
    // Only the file's system table has ReSynchVersion.
    EXPECT_EQ(db().hasColumn(systemTable(), QStringLiteral("resynchversion")), !isServer());
}

TEST_P(ConnectionTest, EngineErrorsAreClassifiedAndCarryTheStatement)
{
    struct Case
    {
        QString sql;
        ErrorKind kind;
        QString text;
    };
    // Missing tables and columns are classed MissingObject with a fixed text, while a syntax error
    // is General and only needs some text. Every error must carry the statement that failed.
    const Case cases[] = {
        {QStringLiteral("SELECT * FROM \"NoSuchTable\""), ErrorKind::MissingObject,
         QStringLiteral("EDatabaseError with text: Table 'NoSuchTable' not found.")},
        {QStringLiteral("SELECT \"NoSuchColumn\" FROM \"JobHeader\""), ErrorKind::MissingObject,
         QStringLiteral("EDatabaseError with text: Field 'NoSuchColumn' not found.")},
        {QStringLiteral("INSERT INTO \"JobHeader\" (\"NoSuchColumn\") VALUES (1)"), ErrorKind::MissingObject,
         QStringLiteral("EDatabaseError with text: Field 'NoSuchColumn' not found.")},
        {QStringLiteral("SELEKT 1"), ErrorKind::General, QString()},
    };
    for (const Case& c : cases) {
        try {
            db().execute(c.sql);
            // Reached only if the statement ran without an error.
            ADD_FAILURE() << c.sql.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.text().toStdString();
            if (!c.text.isEmpty())
                EXPECT_EQ(e.text(), c.text);
            else
                EXPECT_FALSE(e.text().isEmpty());
            EXPECT_EQ(e.statement(), c.sql);
        }
    }
    // A failed statement leaves the connection usable.
    addQuote(QStringLiteral("after"));
    EXPECT_EQ(quoteCount(), 1);
}

TEST_P(ConnectionTest, NestedTransactionsCommitOnlyAtTheOutermostLevel)
{
    {
        // The inner commit only closes its own level; the transaction stays open until the outer
        // commit.
        Transaction outer(db());
        addQuote(QStringLiteral("a"));
        {
            Transaction inner(db());
            addQuote(QStringLiteral("b"));
            inner.commit();
        }
        EXPECT_TRUE(db().inTransaction());
        // Not visible to another user before the outer commit.
        EXPECT_EQ(secondConnection()->scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toInt(),
                  0);
        outer.commit();
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(secondConnection()->scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toInt(), 2);

    // An inner rollback dooms the whole transaction: the outer commit reports it.
    {
        Transaction outer(db());
        addQuote(QStringLiteral("c"));
        {
            // Leaving scope without a commit rolls the inner level back, so the outer commit
            // throws and both c and d are discarded, leaving the earlier 2 rows.
            Transaction inner(db());
            addQuote(QStringLiteral("d"));
        }
        EXPECT_THROW(outer.commit(), Error);
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(quoteCount(), 2);
    // Committing with no transaction open is an error, unlike rollback.
    EXPECT_THROW(db().commit(), Error);
    db().rollback(); // nothing open: nothing happens
}

TEST_P(ConnectionTest, ThePasswordNeverShows)
{
    ConnectionInfo info = this->info();
    info.password = QStringLiteral("S3cr3t;pw");
    // describe() gives a readable form of the settings without the password.
    EXPECT_FALSE(info.describe().contains(info.password));
    // Only a server checks a login, so the file engine stops here.
    if (!isServer())
        return;
    // A refused login.
    Connection wrong;
    wrong.setInfo(info);
    try {
        wrong.open();
        FAIL() << "a wrong password was accepted";
    } catch (const Error& e) {
        EXPECT_FALSE(e.text().contains(info.password)) << e.text().toStdString();
        EXPECT_FALSE(wrong.isOpen());
    }
    // A statement that carries the real password is shown without it.
    const QString password = this->info().password;
    try {
        // The real password is put into the SQL text itself; the error for the missing table must
        // keep it out of both the statement and the message it reports.
        db().execute(QStringLiteral("SELECT '%1' FROM \"NoSuchTable\"").arg(password));
        FAIL();
    } catch (const Error& e) {
        EXPECT_FALSE(e.statement().contains(password));
        EXPECT_FALSE(e.text().contains(password));
    }
}

// Each value is one field: text that looks like further attributes stays part of its value.
TEST_P(ServerConnectionTest, ValuesCannotAddConnectionAttributes)
{
    const ConnectionInfo good = info();
    // Each value tries to append a dbname attribute using a quote, a semicolon or a space. The
    // connection must take the whole value as one database name, which does not exist, and so fail
    // to open.
    for (const QString& database : {QStringLiteral("nosuchdb' dbname='%1").arg(good.database),
                                    QStringLiteral("nosuchdb;dbname=%1").arg(good.database),
                                    QStringLiteral("nosuchdb dbname=%1").arg(good.database)}) {
        ConnectionInfo forged = good;
        forged.database = database;
        Connection c;
        c.setInfo(forged);
        EXPECT_THROW(c.open(), Error) << database.toStdString();
        EXPECT_FALSE(c.isOpen());
    }
}

TEST_P(ServerConnectionTest, ALostServerConnectionIsReportedAndReopens)
{
    // Ends this connection's server process from the second connection, so the next statement
    // finds the link dead.
    const qint64 pid = db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    secondConnection()->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    try {
        db().execute(QStringLiteral("UPDATE \"JobSystem\" SET \"ChangeCnt\" = 1"));
        FAIL() << "a dead connection ran a statement";
    } catch (const Error& e) {
        // The failure is classed ConnectionLost with a fixed text prefix, and the connection is
        // left closed so open can be called again.
        EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.text().toStdString();
        EXPECT_TRUE(
            e.text().startsWith(QLatin1String("Data provider or other service returned an EFAIL status")));
    }
    EXPECT_FALSE(db().isOpen());
    db().open();
    EXPECT_EQ(db().execute(QStringLiteral("UPDATE \"JobSystem\" SET \"ChangeCnt\" = 1")), 1);
}

TEST_P(ServerConnectionTest, AnUnreachableServerFailsQuicklyAsAConnectionError)
{
    ConnectionInfo info = this->info();
    info.port = 1; // nothing listens there
    Connection c;
    c.setInfo(info);
    try {
        c.open();
        FAIL();
    } catch (const Error& e) {
        // A refusal at connect time is reported as ConnectionLost as well, and the connection
        // stays closed.
        EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.text().toStdString();
    }
    EXPECT_FALSE(c.isOpen());
}

// The test server speaks no TLS: a mode that requires it must refuse that server, and a
// misspelt mode must refuse to connect rather than fall back to less protection.
TEST_P(ConnectionTest, TheSslModeDecidesWhetherAPlainServerIsSpokenTo)
{
    if (!isServer()) { // a server setting: a file opens whatever it says
        ConnectionInfo file = info();
        file.sslMode = QStringLiteral("verify-full");
        Connection c;
        c.setInfo(file);
        EXPECT_NO_THROW(c.open());
        return;
    }
    ConnectionInfo plain = info();
    if (plain.host.startsWith(QLatin1Char('/')))
        plain.host = QStringLiteral("127.0.0.1"); // TLS is never used on a local socket
    const struct
    {
        const char* mode;
        bool opens;
    } cases[] = {{"prefer", true},       {"disable", true},       {"require", false},
                 {"verify-full", false}, {"Verify-Fulll", false}, {"", false}};
    for (const auto& c : cases) {
        ConnectionInfo target = plain;
        target.sslMode = QString::fromLatin1(c.mode);
        Connection conn;
        conn.setInfo(target);
        try {
            conn.open();
            EXPECT_TRUE(c.opens) << c.mode;
        } catch (const Error& e) {
            EXPECT_FALSE(c.opens) << c.mode << ": " << e.text().toStdString();
        }
        // isOpen must agree with whether open succeeded.
        EXPECT_EQ(conn.isOpen(), c.opens) << c.mode;
    }
    // The postgres() factory sets the mode to prefer.
    EXPECT_EQ(ConnectionInfo::postgres(QStringLiteral("h"), QStringLiteral("d"), QStringLiteral("u"),
                                       QStringLiteral("p"))
                  .sslMode,
              QStringLiteral("prefer"));
}

JOV_INSTANTIATE_DB_TEST(ConnectionTest);
JOV_INSTANTIATE_SERVER_DB_TEST(ServerConnectionTest);
