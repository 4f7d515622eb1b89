#include "ListsTestSupport.h"
#include "data/AccountLookup.h"
#include "db/Dataset.h"
#include "lists/AccountSelection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

TEST(AccountSelection, PositionsTheListForTheQuote)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Accounts.mdb"));
    test::makeSqliteFile(QStringLiteral("Accounts.sql"), path);
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(path));
    c.open();
    // In list order (warehouse, customer): rows 0..4.
    addAccount(c, "0012", 500, 1, "Acme North", "A");
    addAccount(c, "0012", 700, 1, "Zeta", "Z");
    addAccount(c, "0053", 500, 1, "Beacon", "B");
    addAccount(c, "0061", 500, 1, "acorn", "C");
    addAccount(c, "0061", 900, 1, "Delta", "D");
    Dataset accounts(&c);
    accounts.setStatement(AccountLookup::statement());
    accounts.open();

    const struct
    {
        const char* customer;
        const char* warehouse;
        const char* company;
        int focused;
        int expected;
    } cases[] = {
        {"500", "53", "Acme", -1, 2},   // number and warehouse (compared as numbers)
        {"500 old", "0061", "x", 4, 3}, // the leading number counts
        {"500", "99", "Beta", -1, 2},   // no such warehouse: the company's first letter
        {"500", "99", "alpha", -1, 0},  // first letter without regard to case, first in order
        {"500", "99", "Quince", 4, 0},  // neither: the first account
        {"900", "12", "Acme", 4, 4},    // the focused account has the number already: it stays
        {"700", "12", "", 0, 1},        // focused on another number: moves
        {"", "12", "Acme", 3, 0},       // no number: 0, which no account has
    };
    for (const auto& k : cases) {
        const AccountSelection::Quote q{QLatin1String(k.customer), QLatin1String(k.warehouse),
                                        QLatin1String(k.company)};
        EXPECT_EQ(AccountSelection::position(accounts, k.focused, q), k.expected)
            << k.customer << " / " << k.warehouse << " / " << k.company;
    }

    accounts.close();
    EXPECT_EQ(AccountSelection::position(accounts, 0, {}), -1);
}
