/*
 * Tests AccountLookup::apply against an accounts table in an SQLite installation file, with a
 * quote dataset on each engine the fixture is instantiated for. SetUp fills three accounts and
 * opens the quotes with the schema's quote columns. It then installs QuoteRules with a fake
 * context that maps warehouses to regions, so posting a quote runs the rules. Each case appends
 * and posts a quote, applies the lookup, then reads the stored row back through a separate dataset
 * to see what actually reached the table.
 */
#include "data/AccountLookup.h"
#include "data/QuoteRules.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "rules_fake_context.h"
#include "support/DbFixture.h"

#include <QDir>

using namespace jov;

// Accounts live in an installation file (SQLite); the quotes on either engine.
class AccountLookupTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // Stops when the base SetUp skipped or failed, before any accounts file is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        test::makeSqliteFile(QStringLiteral("Accounts.sql"),
                             QDir(tempDir()).filePath(QStringLiteral("Accounts.mdb")));
        accountsFile.setInfo(
            ConnectionInfo::sqliteFile(QDir(tempDir()).filePath(QStringLiteral("Accounts.mdb"))));
        accountsFile.open();
        const QString insert =
            QStringLiteral("INSERT INTO \"Accounts\" (\"Warehouse\", \"CustomerID\", \"MainAcct\", "
                           "\"CompanyName\", \"SalesCode\") VALUES (?, ?, ?, ?, ?)");
        // Customer 1234 exists at both 0053 and 0061 under different companies; at 0061 its
        // MainAcct is null. Customer -5 exists at 0053 with MainAcct 0.
        accountsFile.execute(insert, {QStringLiteral("0053"), 1234, 77, QStringLiteral("Acme Sprinkler"),
                                      QStringLiteral("S1")});
        accountsFile.execute(insert, {QStringLiteral("0061"), 1234, QVariant(), QStringLiteral("Beacon Fire"),
                                      QStringLiteral("S2")});
        accountsFile.execute(
            insert, {QStringLiteral("0053"), -5, 0, QStringLiteral("Minus Co"), QStringLiteral("S3")});

        quotes = std::make_unique<Dataset>(&db());
        quotes->setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                             QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
        quotes->open();
        // The regions the rules write into VeltraneAccountName for each warehouse.
        context.regions.insert(QStringLiteral("0053"), QStringLiteral("NE"));
        context.regions.insert(QStringLiteral("0061"), QStringLiteral("SE"));
        QuoteRules::install(*quotes, context);
    }

    // Sets CompanyName to "typed", so a failed lookup shows the typed name kept after posting.
    void addQuote(const QString& customer, const QString& warehouse)
    {
        quotes->append();
        quotes->setValue(QStringLiteral("VeltraneCustomerID"), customer);
        quotes->setValue(QStringLiteral("Warehouse"), warehouse);
        quotes->setValue(QStringLiteral("CompanyName"), QStringLiteral("typed"));
        quotes->post();
    }

    // Reads the current quote's row by ID into a map keyed by column name.
    QVariantMap storedQuote()
    {
        Dataset ds(&db());
        ds.setStatement(QStringLiteral("SELECT * FROM \"JobHeader\" WHERE \"ID\" = ?"),
                        {quotes->value(QStringLiteral("ID"))});
        ds.open();
        QVariantMap row;
        for (int f = 0; f < ds.fieldCount(); ++f)
            row.insert(ds.fieldName(f), ds.value(f));
        return row;
    }

    Connection accountsFile;
    // Declared after accountsFile, so it is built after its connection and destroyed before it.
    std::unique_ptr<Dataset> accounts = std::make_unique<Dataset>(&accountsFile);
    std::unique_ptr<Dataset> quotes;
    FakeRulesContext context;
};

TEST_P(AccountLookupTest, FillsTheCustomerColumnsAndPosts)
{
    // A nullptr expected value stands for an empty stored value.
    const struct
    {
        const char* current;
        const char* typed;
        const char* warehouse;
        bool found;
        const char* customer;
        const char* mainAccount;
        const char* company;
        const char* salesman;
        const char* storedWarehouse;
        const char* region;
    } cases[] = {
        {"0053", "1234.9 old", "0053", true, "1234", "77", "Acme Sprinkler", "S1", "0053", "NE"},
        // The virtual locations look the account up at the quote's own location.
        {"ariba", "1234", "0061", true, "1234", "0", "Beacon Fire", "S2", "0061", "SE"},
        {"ENGN", "1234", "0053", true, "1234", "77", "Acme Sprinkler", "S1", "0053", "NE"},
        {"0061", " -5x", "0053", false, " -5x", nullptr, "typed", nullptr, "0053", "NE"},
        {"0053", "-5x", "0061", true, "-5", "0", "Minus Co", "S3", "0053", "NE"},
        {"0053", "A1234", "0053", false, "A1234", nullptr, "typed", nullptr, "0053", "NE"},
    };
    // Traced from the cases: "1234.9 old" is stored as 1234. "-5x" finds customer -5 and puts the
    // quote's warehouse at 0053, the current location, with region NE. " -5x", with its leading
    // space, and "A1234" find nothing and keep the typed text.
    for (const auto& c : cases) {
        addQuote(QString::fromLatin1(c.typed), QString::fromLatin1(c.warehouse));
        // Passing true makes apply post the row itself; the next check confirms editing has ended.
        EXPECT_EQ(AccountLookup::apply(*quotes, *accounts, QString::fromLatin1(c.current), true), c.found)
            << c.typed;
        EXPECT_FALSE(quotes->isEditing()) << c.typed;
        const QVariantMap q = storedQuote();
        EXPECT_EQ(q["VeltraneCustomerID"].toString(), QString::fromLatin1(c.customer)) << c.typed;
        EXPECT_EQ(q["MainAcct"].toString(), QString::fromLatin1(c.mainAccount)) << c.typed;
        EXPECT_EQ(q["CompanyName"].toString(), QString::fromLatin1(c.company)) << c.typed;
        EXPECT_EQ(q["QuoteSalesman"].toString(), QString::fromLatin1(c.salesman)) << c.typed;
        EXPECT_EQ(q["Warehouse"].toString(), QString::fromLatin1(c.storedWarehouse)) << c.typed;
        // Posting ran the rules: the region follows the new location.
        EXPECT_EQ(q["VeltraneAccountName"].toString(), QString::fromLatin1(c.region)) << c.typed;
    }
}

TEST_P(AccountLookupTest, WithoutPostingTheRowStaysInEditState)
{
    addQuote(QStringLiteral("1234"), QStringLiteral("0053"));
    // The row is put in edit state before the lookup; apply is then told not to post.
    quotes->edit();
    ASSERT_TRUE(AccountLookup::apply(*quotes, *accounts, QStringLiteral("0053"), false));
    EXPECT_TRUE(quotes->isEditing());
    EXPECT_EQ(quotes->value(QStringLiteral("CompanyName")).toString(), QStringLiteral("Acme Sprinkler"));
    // The new company is only in the dataset buffer; the stored row still says "typed" until post.
    EXPECT_EQ(storedQuote()["CompanyName"].toString(), QStringLiteral("typed"));
    quotes->post();
    EXPECT_EQ(storedQuote()["CompanyName"].toString(), QStringLiteral("Acme Sprinkler"));
}

JOV_INSTANTIATE_DB_TEST(AccountLookupTest);
