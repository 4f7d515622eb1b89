/*
 * Runs jovctl as a child process against a temporary program folder filled from installation
 * databases, then checks its accounts-import and apply-accounts commands by reading the SQLite
 * files they change. SetUp gives each test fresh copies and keeps the quote database outside the
 * program folder. accounts() renders the Accounts table as sorted text rows, so results compare
 * directly.
 */
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

struct CtlRun
{
    // Stays -1, with empty output, when jovctl does not finish within 60 seconds.
    int exit = -1;
    QString out;
    QString err;
};

class AccountsCtlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = dir.filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(program));
        const QDir p(program);
        test::copyInstallationFile(QStringLiteral("Accounts.mdb"),
                                   p.filePath(QStringLiteral("Accounts.mdb")));
        test::copyInstallationFile(QStringLiteral("Holidays.mdb"),
                                   p.filePath(QStringLiteral("Holidays.mdb")));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   p.filePath(QStringLiteral("Locations.mdb")));
        quoteFile = dir.filePath(QStringLiteral("JOV.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), quoteFile);
    }

    CtlRun jovctl(const QStringList& args)
    {
        QProcess p;
        // --program-folder always comes first and points jovctl at this test's copies.
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("--program-folder"), program} + args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Counts the rows, then fetches each one by OFFSET in Warehouse, CustomerID, ID order,
    // formatted as Warehouse|CustomerID|MainAcct|CompanyName|SalesCode; a missing MainAcct becomes
    // empty text.
    QStringList accounts()
    {
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(QDir(program).filePath(QStringLiteral("Accounts.mdb")), true));
        c.open();
        QStringList out;
        const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Accounts\"")).toInt();
        for (int i = 0; i < n; ++i)
            out << c.scalar(QStringLiteral("SELECT \"Warehouse\" || '|' || \"CustomerID\" || '|' || "
                                           "COALESCE(\"MainAcct\", '') || '|' || \"CompanyName\" || '|' || "
                                           "\"SalesCode\" FROM \"Accounts\" ORDER BY \"Warehouse\", "
                                           "\"CustomerID\", \"ID\" LIMIT 1 OFFSET ?"),
                            {i})
                       .toString();
        return out;
    }

    QTemporaryDir dir;
    QString program;
    QString quoteFile;
};

const QString kData = QStringLiteral(JOV_TEST_SOURCE_DIR "/tests/xls/data/");

TEST_F(AccountsCtlTest, ImportsWorkbooksMadeByLibreOfficeInBothFormats)
{
    const QStringList expected{"0000|20777|20777|Blaze, Inc.|MK", "0012|10234|10234|Acme Sprinkler Co|JS",
                               "0012|31000|30000|Zeta Mechanical|AB", "0053|10234|10200|Acme Fire North|JS"};
    // The xlsx import runs on the list the xls import left and still yields exactly these four
    // rows, so an import replaces the list rather than adding to it.
    for (const char* name : {"accounts.xls", "accounts.xlsx"}) {
        SCOPED_TRACE(name);
        const CtlRun r = jovctl({QStringLiteral("accounts-import"), kData + QLatin1String(name)});
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Imported 4 accounts"))) << r.out.toStdString();
        EXPECT_EQ(accounts(), expected);
    }
}

// A workbook laid out differently exits 1 with a format message and leaves the list as it was; a
// missing file also exits 1, with a reading message.
TEST_F(AccountsCtlTest, AWorkbookOfAnotherFormatLeavesTheList)
{
    const QStringList before = accounts();
    const CtlRun r = jovctl({QStringLiteral("accounts-import"), kData + QStringLiteral("master.xls")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("does not appear to be of the correct format.")))
        << r.err.toStdString();
    EXPECT_EQ(accounts(), before);
    const CtlRun missing =
        jovctl({QStringLiteral("accounts-import"), dir.filePath(QStringLiteral("none.xls"))});
    EXPECT_EQ(missing.exit, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Problem reading: "))) << missing.err.toStdString();
}

TEST_F(AccountsCtlTest, AppliesTheAccountsToTheLocationsQuotes)
{
    ASSERT_EQ(jovctl({QStringLiteral("accounts-import"), kData + QStringLiteral("accounts.xls")}).exit, 0);
    {
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(quoteFile));
        c.open();
        // Mall's customer 10234 in location 0053 matches the imported row 0053|10234|10200|Acme
        // Fire North|JS, while Shed's customer 99 matches no account.
        c.execute(QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"Project Name\", \"VeltraneCustomerID\", \"Warehouse\", "
            "\"CompanyName\") VALUES ('Mall', '10234', '0053', 'typed'), "
            "('Shed', '99', '0053', 'typed')"));
    }
    const CtlRun r = jovctl(
        {QStringLiteral("apply-accounts"), QStringLiteral("--location"), QStringLiteral("0053"), quoteFile});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // Only the matched quote is counted on stdout, and its project name is listed on stderr with a
    // two-space indent.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("1 quote found an account."));
    EXPECT_TRUE(r.err.contains(QStringLiteral("  Mall"))) << r.err.toStdString();
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(quoteFile, true));
    c.open();
    // The match replaces the typed company name and fills MainAcct and QuoteSalesman from the
    // account's main account and sales code.
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT \"CompanyName\" || '|' || \"MainAcct\" || '|' || \"QuoteSalesman\" "
                                "FROM \"JobHeader\" WHERE \"Project Name\" = 'Mall'"))
            .toString(),
        QStringLiteral("Acme Fire North|10200|JS"));
    // Without --location the command exits with 2.
    EXPECT_EQ(jovctl({QStringLiteral("apply-accounts"), quoteFile}).exit, 2); // no location
}

} // namespace
