/*
 * Runs OutsideChangePass against a real database on quotes inserted as an outside program would
 * write them, with quote rules read from copies of the installation's holiday and location files.
 * The first pass must re-derive and unmark only the marked rows that belong to the requested
 * location, end with bulk mode off and leave ChangeCnt untouched. A second pass must find nothing,
 * and an unreachable target must report unavailable without finding rows.
 */
#include "data/QuoteRulesContextDb.h"
#include "db/Dataset.h"
#include "multiuser/OutsideChangePass.h"
#include "support/DbFixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

class OutsideChangeTest : public test::DbTest
{
protected:
    // A quote as a plant program writes it: sells without the overall sell the rules derive.
    qint64 plantQuote(const QString& warehouse, bool marked)
    {
        // QOverallSell is left NULL on insert, so its value after the pass shows whether the rules
        // ran on that row; RETURNING hands back the new ID.
        return db()
            .scalar(QStringLiteral(
                        "INSERT INTO \"JobHeader\" (\"Warehouse\", \"QFabCost\", \"QFabSell\", "
                        "\"QLooseSell\", \"OutsideChange\") VALUES (?, 750, 1000, 100, ?) RETURNING \"ID\""),
                    {warehouse, marked})
            .toLongLong();
    }
    QVariant field(qint64 id, const char* name)
    {
        return db().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?").arg(QLatin1String(name)),
            {id});
    }
    qint64 changeCount()
    {
        return db()
            .scalar(QStringLiteral("SELECT \"ChangeCnt\" FROM \"") + systemTable() + QLatin1Char('"'))
            .toLongLong();
    }
};

} // namespace

TEST_P(OutsideChangeTest, MarkedRowsAreRederivedAndUnmarkedWithoutCountingAChange)
{
    // The rules read holidays and branches from copies in a temporary folder, and
    // LocationsInit.mdb is opened under the name Locations.mdb.
    const QString folder = tempDir();
    test::copyInstallationFile(QStringLiteral("Holidays.mdb"),
                               QDir(folder).filePath(QStringLiteral("Holidays.mdb")));
    test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                               QDir(folder).filePath(QStringLiteral("Locations.mdb")));
    Connection holidaysFile, locationsFile;
    holidaysFile.setInfo(
        ConnectionInfo::sqliteFile(QDir(folder).filePath(QStringLiteral("Holidays.mdb")), true));
    locationsFile.setInfo(
        ConnectionInfo::sqliteFile(QDir(folder).filePath(QStringLiteral("Locations.mdb")), true));
    holidaysFile.open();
    locationsFile.open();
    Dataset holidays(&holidaysFile), branches(&locationsFile);
    holidays.setStatement(QuoteRulesContextDb::holidaysStatement());
    branches.setStatement(QuoteRulesContextDb::branchesStatement(locationsFile.dialect()));
    QuoteRulesContextDb rules(holidays, branches);

    const qint64 marked = plantQuote(QStringLiteral("053"), true);
    const qint64 unmarked = plantQuote(QStringLiteral("053"), false);
    const qint64 otherLocation = plantQuote(QStringLiteral("118"), true);
    const qint64 before = changeCount();

    OutsideChangePass::Result r = OutsideChangePass::run(info(), QStringLiteral("053"), rules);
    EXPECT_TRUE(r.rowsFound);
    EXPECT_FALSE(r.unavailable);
    EXPECT_FALSE(rules.bulkMode()) << "bulk mode ends with the pass";
    // 1100 equals the inserted QFabSell of 1000 plus the QLooseSell of 100.
    EXPECT_EQ(field(marked, "QOverallSell").toDouble(), 1100);
    EXPECT_FALSE(field(marked, "OutsideChange").toBool());
    EXPECT_TRUE(field(unmarked, "QOverallSell").isNull()) << "unmarked rows are left alone";
    // A file holds one location; a server database is shared and only this location's rows count.
    EXPECT_EQ(field(otherLocation, "OutsideChange").toBool(), isServer());
    // A file target treats every marked row as this location's, so two rows (053 and 118) are
    // re-derived; a server target re-derives only the 053 marked row.
    EXPECT_EQ(r.rederived, isServer() ? 1 : 2);
    EXPECT_EQ(changeCount(), before) << "re-derived rows are not counted";

    r = OutsideChangePass::run(info(), QStringLiteral("053"), rules);
    EXPECT_FALSE(r.rowsFound) << "nothing left: no reload";

    ConnectionInfo gone = info();
    // Both a missing file path and port 1 are set, so the target is unreachable whichever database
    // kind the test runs on.
    gone.filePath = QDir(folder).filePath(QStringLiteral("missing/JOV.mdb"));
    gone.port = 1;
    r = OutsideChangePass::run(gone, QStringLiteral("053"), rules);
    EXPECT_TRUE(r.unavailable);
    EXPECT_FALSE(r.rowsFound);
}

JOV_INSTANTIATE_DB_TEST(OutsideChangeTest);
