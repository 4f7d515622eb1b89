/*
 * Tests the account lists and holidays against quotes on both engines. SetUp builds SQLite
 * Accounts, Holidays and Locations files in the temporary directory, adds three accounts, and
 * creates a rules context in bulk mode from the holidays and branches datasets. It then opens
 * every quote through a dataset with those rules installed. The tests select one account for a
 * quote, apply accounts to all of a location's quotes, and derive completion hours again after a
 * holiday is added.
 */
#include "ListsTestSupport.h"
#include "data/AccountLookup.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesContextDb.h"
#include "data/QuoteRulesResync.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "lists/AccountSelection.h"
#include "lists/AccountsApplyAll.h"
#include "support/DbFixture.h"

#include <QDir>

#include <cmath>

using namespace jov;

// The lists live in installation files (SQLite); the quotes on either engine.
class ListsDbTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QDir dir(tempDir());
        test::makeSqliteFile(QStringLiteral("Accounts.sql"), dir.filePath(QStringLiteral("Accounts.mdb")));
        test::makeSqliteFile(QStringLiteral("Holidays.sql"), dir.filePath(QStringLiteral("Holidays.mdb")));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   dir.filePath(QStringLiteral("Locations.mdb")));
        accountsFile.setInfo(ConnectionInfo::sqliteFile(dir.filePath(QStringLiteral("Accounts.mdb"))));
        accountsFile.open();
        holidaysFile.setInfo(ConnectionInfo::sqliteFile(dir.filePath(QStringLiteral("Holidays.mdb"))));
        holidaysFile.open();
        // Holidays start empty, so the first completion time has no day off in it.
        holidaysFile.execute(QStringLiteral("DELETE FROM \"Holidays\""));
        branchesFile.setInfo(ConnectionInfo::sqliteFile(dir.filePath(QStringLiteral("Locations.mdb"))));
        branchesFile.open();
        addAccount(accountsFile, "0012", 500, 45, "Acme North", "S1");
        addAccount(accountsFile, "0053", 500, 46, "Acme South", "S2");
        // This account has no main account. Applying it stores 0, as the apply-all test checks.
        addAccount(accountsFile, "0053", 600, QVariant(), "Beacon", "S3");
        accounts.setStatement(AccountLookup::statement());
        accounts.open();
        holidays.setStatement(QuoteRulesContextDb::holidaysStatement());
        branches.setStatement(QuoteRulesContextDb::branchesStatement(branchesFile.dialect()));
        rules = std::make_unique<QuoteRulesContextDb>(holidays, branches);
        rules->setBulkMode(true);

        quotes.setConnection(&db());
        quotes.setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                            QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
        quotes.open();
        QuoteRules::install(quotes, *rules);
    }

    // Posts a quote through the installed rules. "CompanyName" is set to "typed", so the checks
    // can tell whether an account overwrote it. The completion date is set only when a received
    // date is given.
    qint64 addQuote(const QString& project, const QString& customer, const QString& warehouse,
                    const QString& received = QString(), const QString& completed = QString())
    {
        quotes.append();
        quotes.setValue(QStringLiteral("Project Name"), project);
        quotes.setValue(QStringLiteral("VeltraneCustomerID"), customer);
        quotes.setValue(QStringLiteral("Warehouse"), warehouse);
        quotes.setValue(QStringLiteral("CompanyName"), QStringLiteral("typed"));
        if (!received.isEmpty()) {
            quotes.setValue(QStringLiteral("QuoteBranchRecd"), QDateTime::fromString(received, Qt::ISODate));
            quotes.setValue(QStringLiteral("QuoteCompleted"), QDateTime::fromString(completed, Qt::ISODate));
        }
        quotes.post();
        // Returns the ID of the quote just posted, read from the current row.
        return quotes.value(QStringLiteral("ID")).toLongLong();
    }

    // Reads one field straight from the database rather than from the dataset.
    QVariant stored(qint64 id, const QString& field)
    {
        return db().scalar(QStringLiteral("SELECT \"") + field +
                               QStringLiteral("\" FROM \"JobHeader\" WHERE \"ID\" = ?"),
                           {id});
    }

    Connection accountsFile{QStringLiteral("accounts")};
    Connection holidaysFile{QStringLiteral("holidays")};
    Connection branchesFile{QStringLiteral("branches")};
    Dataset accounts{&accountsFile};
    Dataset holidays{&holidaysFile};
    Dataset branches{&branchesFile};
    std::unique_ptr<QuoteRulesContextDb> rules;
    Dataset quotes;
};

TEST_P(ListsDbTest, SelectingAnAccountWritesItsFiveFieldsAndOverwritesTheWarehouse)
{
    const qint64 id = addQuote(QStringLiteral("Mall"), QStringLiteral("1"), QStringLiteral("0012"));
    addQuote(QStringLiteral("Other"), QStringLiteral("2"), QStringLiteral("0012"));
    // Row 1 in the lookup's order is the 0053 / 500 account.
    ASSERT_TRUE(AccountSelection::apply(quotes, id, accounts, 1)); // 0053 / 500 / Acme South
    EXPECT_EQ(stored(id, "VeltraneCustomerID").toString(), QStringLiteral("500"));
    EXPECT_EQ(stored(id, "MainAcct").toString(), QStringLiteral("46"));
    EXPECT_EQ(stored(id, "CompanyName").toString(), QStringLiteral("Acme South"));
    EXPECT_EQ(stored(id, "QuoteSalesman").toString(), QStringLiteral("S2"));
    EXPECT_EQ(stored(id, "Warehouse").toString(), QStringLiteral("0053"));
    // apply leaves the dataset out of edit mode.
    EXPECT_FALSE(quotes.isEditing());
    // A quote gone meanwhile, and a row beyond the list, change nothing.
    EXPECT_FALSE(AccountSelection::apply(quotes, id + 100, accounts, 0));
    EXPECT_FALSE(AccountSelection::apply(quotes, id, accounts, 9));
}

TEST_P(ListsDbTest, ApplyingAccountsToAllQuotesTouchesOnlyTheLocationsQuotesOnTheServer)
{
    // "B job" and "600 x" test the lookup: "600 x" matches customer 600 by its leading number, and
    // "777" matches no account.
    const qint64 first = addQuote(QStringLiteral("B job"), QStringLiteral("500"), QStringLiteral("0053"));
    const qint64 second = addQuote(QStringLiteral("A job"), QStringLiteral("600 x"), QStringLiteral("0053"));
    const qint64 unknown = addQuote(QStringLiteral("C job"), QStringLiteral("777"), QStringLiteral("0053"));
    const qint64 elsewhere = addQuote(QStringLiteral("D job"), QStringLiteral("500"), QStringLiteral("0012"));
    // The quotes dataset is closed before run writes the table through its own connection.
    quotes.close();

    RecordingProgress progress;
    const int found = AccountsApplyAll::run(db(), accounts, *rules, QStringLiteral("0053"), progress);
    EXPECT_EQ(progress.caption, QStringLiteral("Updating Account data"));
    // The first quote shown is "A job", although it was added second.
    EXPECT_EQ(progress.lines.mid(0, 2), (QStringList{"2|Project Name:", "3|  A job"}));
    EXPECT_EQ(stored(first, "CompanyName").toString(), QStringLiteral("Acme South"));
    EXPECT_EQ(stored(second, "CompanyName").toString(), QStringLiteral("Beacon"));
    EXPECT_EQ(stored(second, "VeltraneCustomerID").toString(), QStringLiteral("600"));
    // Beacon's main account is NULL, and the quote stores 0.
    EXPECT_EQ(stored(second, "MainAcct").toString(), QStringLiteral("0"));
    // A quote whose customer has no account keeps its typed company.
    EXPECT_EQ(stored(unknown, "CompanyName").toString(), QStringLiteral("typed"));
    if (isServer()) {
        // Every location shares the server database: the other location's quote is not touched.
        EXPECT_EQ(found, 2);
        EXPECT_EQ(stored(elsewhere, "CompanyName").toString(), QStringLiteral("typed"));
    } else {
        // A quote file is one location's: all its quotes take the location's accounts.
        EXPECT_EQ(found, 3);
        EXPECT_EQ(stored(elsewhere, "Warehouse").toString(), QStringLiteral("0053"));
    }
}

TEST_P(ListsDbTest, AHolidayChangesCompletionHoursOnceTheQuotesAreDerivedAgain)
{
    // Monday 9:00 to Wednesday 9:00.
    const qint64 id = addQuote(QStringLiteral("Mall"), QStringLiteral("1"), QStringLiteral("0053"),
                               QStringLiteral("2025-03-03T09:00:00"), QStringLiteral("2025-03-05T09:00:00"));
    // Monday 9:00 to Wednesday 9:00 is 48 hours.
    EXPECT_NEAR(stored(id, "CompTimeHrs").toDouble(), 48.0, 0.01);
    quotes.close();

    // Tuesday twice: the first row of the date decides, so it counts as a holiday in use.
    const QString insert =
        QStringLiteral("INSERT INTO \"Holidays\" (\"HolidayDate\", \"Name\", \"InUse\") VALUES (?, ?, ?)");
    holidaysFile.execute(insert, {QStringLiteral("2025-03-04 00:00:00"), QStringLiteral("Closed"), 1});
    holidaysFile.execute(insert, {QStringLiteral("2025-03-04 00:00:00"), QStringLiteral("Listed again"), 0});
    holidays.close();
    // Adding a holiday does not change stored quotes by itself.
    EXPECT_NEAR(stored(id, "CompTimeHrs").toDouble(), 48.0, 0.01); // nothing changes by itself

    // Resync reports one quote derived again. Tuesday's 24 hours drop out, leaving 48 − 24 = 24.
    EXPECT_EQ(QuoteRulesResync::run(db(), *rules), 1);
    EXPECT_NEAR(stored(id, "CompTimeHrs").toDouble(), 24.0, 0.01);
}

JOV_INSTANTIATE_DB_TEST(ListsDbTest);
