/*
 * Tests the comparison between the locations list and a second branches list built from Matl.sql.
 * The fixture copies LocationsInit.mdb, builds Matl.mdb from SQL, opens a connection to each and
 * replaces the left Branches rows with three known ones. marked() reads back which warehouse codes
 * have a flag column set, as a sorted comma list. compare() writes the MissingInOtherTable and
 * DifferentTessaronName flags on both sides, so each assertion reads state left by the latest
 * call. The last test covers the static helpers for code padding, version questions and open
 * problems.
 */
#include "locations/BranchCompare.h"

#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Codes are trimmed and ordered in the inner query so the joined result, for example "0123,0777",
// is stable. With no flagged rows group_concat gives NULL, which comes back as a null string.
QString marked(Connection& c, const char* column)
{
    // column is spliced into the SQL text through arg, so it must name a real column.
    return c
        .scalar(
            QStringLiteral(
                "SELECT group_concat(TRIM(\"Warehouse\"), ',') FROM (SELECT \"Warehouse\" FROM \"Branches\" "
                "WHERE \"%1\" <> 0 ORDER BY \"Warehouse\")")
                .arg(QLatin1String(column)))
        .toString();
}

class BranchCompareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   dir.filePath(QStringLiteral("LocationsInit.mdb")));
        test::makeSqliteFile(test::sourceDir() + QStringLiteral("/tests/locations/data/Matl.sql"),
                             dir.filePath(QStringLiteral("Matl.mdb")));
        left.setInfo(ConnectionInfo::sqliteFile(dir.filePath(QStringLiteral("LocationsInit.mdb"))));
        left.open();
        right.setInfo(ConnectionInfo::sqliteFile(dir.filePath(QStringLiteral("Matl.mdb"))));
        right.open();
        // Only the three rows below remain. 0123A starts flagged as missing and the other two
        // start unflagged, so later differences come from compare.
        left.execute(QStringLiteral("DELETE FROM \"Branches\""));
        left.execute(QStringLiteral(
            "INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"MissingInOtherTable\") VALUES "
            "('0123A', 'Harlow Creek', 1), ('0200', 'Dunmore  Falls', 0), ('0300', 'Tarn', 0)"));
    }
    QTemporaryDir dir;
    Connection left{QStringLiteral("left")};
    Connection right{QStringLiteral("right")};
};

TEST_F(BranchCompareTest, MarksWhatTheOtherListLacks)
{
    // Checked first because compare refuses a right file that lacks the flag column, as the second
    // test shows.
    ASSERT_TRUE(BranchCompare::matlIsCurrent(right));
    ASSERT_TRUE(BranchCompare::compare(left, right));
    // 0123A counts as present: its first four characters are a Tessaron warehouse.
    EXPECT_EQ(marked(left, "MissingInOtherTable"), QStringLiteral("0300"));
    // Names must match exactly (a doubled blank is a difference).
    EXPECT_EQ(marked(left, "DifferentTessaronName"), QStringLiteral("0200,0300"));
    // Right codes are looked up whole: 0123 is not the left's 0123A.
    EXPECT_EQ(marked(right, "MissingInOtherTable"), QStringLiteral("0123,0777"));

    // A new left row typed as 7 becomes 0007, and the next comparison marks again.
    left.execute(
        QStringLiteral("INSERT INTO \"Branches\" (\"Warehouse\", \"Name\") VALUES (?, 'Only in Matl')"),
        {BranchCompare::normalizedCode(QStringLiteral("7"))});
    // Renaming 0777 to 0007 gives the new left row a partner, so the next compare clears both
    // marks.
    right.execute(
        QStringLiteral("UPDATE \"Branches\" SET \"Warehouse\" = '0007' WHERE \"Warehouse\" = '0777'"));
    ASSERT_TRUE(BranchCompare::compare(left, right));
    // After the second compare, 0007 has dropped off both lists of missing codes, leaving 0300 on
    // the left and 0123 on the right.
    EXPECT_EQ(marked(left, "MissingInOtherTable"), QStringLiteral("0300"));
    EXPECT_EQ(marked(right, "MissingInOtherTable"), QStringLiteral("0123"));
}

TEST_F(BranchCompareTest, OldMatlFileAndFailedResetLeaveTheMarks)
{
    Connection old(QStringLiteral("old"));
    // Removes any leftover file before rebuilding it.
    QFile::remove(dir.filePath(QStringLiteral("Old.mdb")));
    test::makeSqliteFile(test::sourceDir() + QStringLiteral("/tests/locations/data/Matl.sql"),
                         dir.filePath(QStringLiteral("Old.mdb")));
    old.setInfo(ConnectionInfo::sqliteFile(dir.filePath(QStringLiteral("Old.mdb"))));
    old.open();
    // Dropping the flag column gives this file the older layout that matlIsCurrent rejects.
    old.execute(QStringLiteral("ALTER TABLE \"Branches\" DROP COLUMN \"MissingInOtherTable\""));
    EXPECT_FALSE(BranchCompare::matlIsCurrent(old));
    // A refused compare writes no flags on the left, so 0123A keeps the mark set in SetUp.
    EXPECT_FALSE(BranchCompare::compare(left, old));
    EXPECT_EQ(marked(left, "MissingInOtherTable"), QStringLiteral("0123A")) << "the last marks remain";
}

TEST(BranchCompare, CodesVersionsAndFiles)
{
    // Numeric codes shorter than four characters are left-padded with zeros, as in 12 to 0012.
    // Letters are uppercased, "0" comes back unchanged, and a five-character code is kept whole.
    EXPECT_EQ(BranchCompare::normalizedCode(QStringLiteral("12")), QStringLiteral("0012"));
    EXPECT_EQ(BranchCompare::normalizedCode(QStringLiteral("ab")), QStringLiteral("AB"));
    EXPECT_EQ(BranchCompare::normalizedCode(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(BranchCompare::normalizedCode(QStringLiteral("0123A")), QStringLiteral("0123A"));
    // When the stored and new versions are equal, the question offers the next number: 4 and 4 ask
    // about 5. When they differ, no question is produced.
    EXPECT_EQ(BranchCompare::versionQuestion(4, 4),
              QStringLiteral(
                  "LocattionsInit Version has not been udpated, although changes were made\r\nDo you want "
                  "to change it to 5"));
    EXPECT_FALSE(BranchCompare::versionQuestion(4, 5));
    EXPECT_EQ(
        BranchCompare::webUpdateText(5),
        QStringLiteral(
            "Be sure to update the Vesions.TXT file that is placed on the web with JOVLocationsFile=5"));

    QTemporaryDir dir;
    const QString legacy = dir.filePath(QStringLiteral("Matl.mdb"));
    QFile f(legacy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes a fixed 19-byte header followed by 2048 zero bytes. openProblem must report this file
    // with the connection's legacy text.
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(2048, '\0'));
    f.close();
    Connection c(QStringLiteral("matl"));
    EXPECT_EQ(BranchCompare::openProblem(c, legacy), Connection::legacyAccessText(legacy));
    // A file that does not exist still produces a non-empty problem message.
    EXPECT_FALSE(BranchCompare::openProblem(c, dir.filePath(QStringLiteral("none.mdb"))).isEmpty());
}

} // namespace
