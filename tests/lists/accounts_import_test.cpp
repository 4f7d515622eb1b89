/*
 * Tests AccountsImport::run, which replaces the "Accounts" table of a temporary SQLite file with
 * the rows of a sheet. The fixture starts the table with two old accounts and gives the sheet its
 * header row. import() hands run a factory that returns a copy of the sheet, and list() reads the
 * table back in warehouse and customer order. Every failing case must leave oldList in place, so a
 * failed import changes nothing.
 */
#include "ListsTestSupport.h"
#include "db/Dataset.h"
#include "lists/AccountsImport.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace jov;

namespace {

// A sheet given as rows of texts; from breakAt on, reading fails as a damaged sheet does.
class TableSheet : public AccountSheet
{
public:
    QList<QStringList> rows;
    int breakAt = -1;

    // Throws for any row at or past breakAt when it is set. A row or column beyond the given data
    // reads as an empty text.
    QString text(int row, int column) override
    {
        if (breakAt >= 0 && row >= breakAt)
            throw std::runtime_error("damaged");
        return row < rows.size() && column < rows[row].size() ? rows[row][column] : QString();
    }
};

// The expected header cells. The format cases show that a changed case, a trailing blank or a
// missing cell all reject the sheet.
const QStringList kHeader{"CUST", "PRIMARY", "CUST-NAME", "WHSE", "SLSM"};

class AccountsImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = QDir(dir.path()).filePath(QStringLiteral("Accounts.mdb"));
        test::makeSqliteFile(QStringLiteral("Accounts.sql"), path);
        accounts.setInfo(ConnectionInfo::sqliteFile(path));
        accounts.open();
        addAccount(accounts, "0053", 1, 1, "Old One", "A");
        addAccount(accounts, "0061", 2, 2, "Old Two", "B");
        sheet.rows << kHeader;
    }

    AccountsImport::Result import()
    {
        // The lambda captures a copy, so each sheet run opens holds the rows as they were when
        // import() was called.
        const TableSheet copy = sheet;
        return AccountsImport::run(
            QStringLiteral("/in/accounts.xls"),
            [copy](const QString&) -> std::unique_ptr<AccountSheet> {
                return std::make_unique<TableSheet>(copy);
            },
            accounts, &rows, progress);
    }

    // Every account as "warehouse|customer|main|company|salesman" in list order.
    QStringList list()
    {
        Dataset ds(&accounts);
        // Ordered by warehouse and then customer, the same order as oldList and the expected
        // lists.
        ds.setStatement(QStringLiteral("SELECT * FROM \"Accounts\" ORDER BY \"Warehouse\", \"CustomerID\""));
        ds.open();
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            for (const char* f : {"Warehouse", "CustomerID", "MainAcct", "CompanyName", "SalesCode"})
                cells << ds.text(r, ds.fieldIndex(QLatin1String(f)));
            out << cells.join('|');
        }
        return out;
    }

    QTemporaryDir dir;
    QString path;
    Connection accounts{QStringLiteral("accounts")};
    // The list's dataset shares the accounts connection and is handed to run, which leaves it open
    // on the new rows.
    Dataset rows{&accounts};
    TableSheet sheet;
    RecordingProgress progress;
    const QStringList oldList{"0053|1|1|Old One|A", "0061|2|2|Old Two|B"};
};

TEST_F(AccountsImportTest, ReplacesTheListWithWarehousesPaddedToFourDigits)
{
    // The row with an empty customer ends the reading, so only 3 rows are imported. "30000.0" is
    // stored as 30000, an empty warehouse becomes 0000 and "12" becomes 0012.
    sheet.rows << QStringList{"10234", "10200", "Acme", "12", "JS"}
               << QStringList{"20777", "", "Blaze", "", "MK"}
               << QStringList{"31000", "30000.0", "Zeta", "0012", "AB"}
               << QStringList{"", "9", "after the end"} << QStringList{"40000", "4", "never read", "1", "X"};
    // Opened before the import, so the test can check afterwards that it was reopened on the new
    // rows.
    rows.setStatement(QStringLiteral("SELECT * FROM \"Accounts\""));
    rows.open();

    const AccountsImport::Result r = import();
    EXPECT_EQ(r.outcome, AccountsImport::Outcome::Imported);
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.text, QStringLiteral("Import finished of file: \r\n/in/accounts.xls"));
    EXPECT_EQ(r.caption, QStringLiteral("Completed"));
    EXPECT_EQ(list(),
              (QStringList{"0000|20777||Blaze|MK", "0012|10234|10200|Acme|JS", "0012|31000|30000|Zeta|AB"}));
    // The list's dataset is open again on the new rows, the progress window closed.
    EXPECT_TRUE(rows.isOpen());
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_TRUE(progress.closed);
    EXPECT_EQ(progress.caption, QStringLiteral("Importing XLS file"));
}

TEST_F(AccountsImportTest, ShowsItsProgressEveryHundredRows)
{
    // 250 rows get customers 1001 to 1250, so the progress lines at rows 100 and 200 name
    // customers 1100 and 1200. Progress is not shown at row 250.
    for (int i = 1; i <= 250; ++i)
        sheet.rows << QStringList{QString::number(1000 + i), "1", "Co", "5", "S"};
    ASSERT_EQ(import().rows, 250);
    const QStringList counted = progress.lines.filter(QStringLiteral("CustID"));
    EXPECT_EQ(counted, (QStringList{"3|CustID: 1100      Row: 100", "3|CustID: 1200      Row: 200"}));
}

TEST_F(AccountsImportTest, AWorkbookThatIsNotReadToItsEndLeavesTheOldList)
{
    const struct
    {
        const char* name;
        std::function<void(TableSheet&)> change;
    } cases[] = {
        {"first header cell Cust", [](TableSheet& s) { s.rows[0][0] = "Cust"; }},
        {"header cell with a blank", [](TableSheet& s) { s.rows[0][3] = "WHSE "; }},
        {"header without SLSM", [](TableSheet& s) { s.rows[0].removeLast(); }},
        {"sheet damaged half-way",
         [](TableSheet& s) {
             // 300 data rows; reading row 150 throws after the earlier rows have been read.
             for (int i = 1; i <= 300; ++i)
                 s.rows << QStringList{QString::number(i), "1", "Co", "5", "S"};
             s.breakAt = 150;
         }},
        {"customer number that is no number",
         [](TableSheet& s) {
             // A valid row comes first, so the bad customer number is met partway through the
             // sheet.
             s.rows << QStringList{"100", "1", "Co", "5", "S"} << QStringList{"A-17", "1", "Co", "5", "S"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the sheet to its header alone before each case changes it.
        sheet.rows = {kHeader};
        sheet.breakAt = -1;
        c.change(sheet);
        const AccountsImport::Result r = import();
        EXPECT_EQ(r.outcome, AccountsImport::Outcome::WrongFormat);
        EXPECT_EQ(r.text,
                  QStringLiteral("File /in/accounts.xls does not appear to be of the correct format."));
        EXPECT_EQ(r.caption, QStringLiteral("Invalid"));
        EXPECT_EQ(list(), oldList);
    }
}

TEST_F(AccountsImportTest, AWriteThatFailsHalfWayLeavesTheOldList)
{
    // The trigger refuses customer 3, the third of five rows, after two new rows have been
    // inserted. Finding the old list afterwards shows that the whole replacement was undone.
    accounts.execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Accounts\" WHEN NEW.\"CustomerID\" = 3 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    for (int i = 1; i <= 5; ++i)
        sheet.rows << QStringList{QString::number(i), "1", "Co", "5", "S"};
    const AccountsImport::Result r = import();
    EXPECT_EQ(r.outcome, AccountsImport::Outcome::WriteFailed);
    EXPECT_TRUE(
        r.text.startsWith(QStringLiteral("The accounts could not be replaced; the list is unchanged.")));
    EXPECT_EQ(list(), oldList);
}

TEST_F(AccountsImportTest, AWorkbookThatCannotBeOpenedIsNamed)
{
    // The factory throws, so the sheet is never opened. No list dataset is passed.
    const AccountsImport::Result r = AccountsImport::run(
        QStringLiteral("/in/locked.xls"),
        [](const QString&) -> std::unique_ptr<AccountSheet> { throw std::runtime_error("no"); }, accounts,
        nullptr, progress);
    EXPECT_EQ(r.outcome, AccountsImport::Outcome::CannotOpen);
    EXPECT_EQ(r.text, QStringLiteral("Problem reading: /in/locked.xls"));
    EXPECT_EQ(r.caption, QStringLiteral("Can not open file"));
    EXPECT_EQ(list(), oldList);
}

TEST(AccountsImport, PadsWarehouses)
{
    // Warehouses are trimmed and left-padded with zeros to four characters. An empty value becomes
    // 0000, and a value longer than four is kept as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"12", "0012"}, {"", "0000"}, {" 7 ", "0007"}, {"0053", "0053"}, {"12345", "12345"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AccountsImport::padWarehouse(QLatin1String(in)), QLatin1String(out)) << in;
}

} // namespace
