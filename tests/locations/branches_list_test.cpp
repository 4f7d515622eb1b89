/*
 * Tests BranchesList, which keeps the Branches SortOrder contiguous while showing rows with or
 * without satellites. Free-standing tests cover the static value helpers: warehouse codes, folder
 * values, the quote file a folder names, browser start folders and write checks. The fixture
 * copies LocationsInit.mdb into a scratch database, inserts A to E at positions 1 to 5 with B and
 * D as satellites, and opens a BranchesList on it. order() reads every table row by SortOrder and
 * records the positions, while shown() reads only the rows the list displays. Each edit test
 * therefore compares both the full order and the visible subset.
 */
#include "locations/BranchesList.h"
#include "locations/LocationRow.h"

#include "db/Dataset.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using jov::BranchesList;
using jov::Connection;
using jov::LocationRow;
using jov::test::ScratchDatabase;

namespace {

// Gives the separator as a string so expected paths can be built in native form.
QString sep()
{
    return QString(QDir::separator());
}

// A locations list of five rows; B and D are satellites, so with "Include Satellites"
// unchecked only A, C and E show.
class BranchesListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // scratch owns the copied file, db connects to it, and list is built on *db, so list must
        // go before db.
        scratch =
            ScratchDatabase::sqliteCopy(QStringLiteral("LocationsInit.mdb"), QStringLiteral("Locations.mdb"));
        db = scratch->connect(QStringLiteral("locations"));
        db->execute(QStringLiteral("DELETE FROM \"Branches\""));
        add(QStringLiteral("A"), 1, false);
        add(QStringLiteral("B"), 2, true);
        add(QStringLiteral("C"), 3, false);
        add(QStringLiteral("D"), 4, true);
        add(QStringLiteral("E"), 5, false);
        list = std::make_unique<BranchesList>(*db);
    }

    // RETURNING hands back the new ID. sortOrder is a QVariant so a caller can pass a null
    // position.
    qint64 add(const QString& code, QVariant sortOrder, bool satellite)
    {
        return db
            ->scalar(QStringLiteral(
                         "INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"SortOrder\", \"Satellite\") "
                         "VALUES (?, ?, ?, ?) RETURNING \"ID\""),
                     {code, QStringLiteral("Branch ") + code, sortOrder, satellite})
            .toLongLong();
    }

    qint64 id(const QString& code)
    {
        return db->scalar(QStringLiteral("SELECT \"ID\" FROM \"Branches\" WHERE \"Warehouse\" = ?"), {code})
            .toLongLong();
    }

    // Every row of the table by SortOrder ("" for a new row), and the positions themselves.
    QString order()
    {
        jov::Dataset all(db.get());
        all.setStatement(
            QStringLiteral("SELECT \"Warehouse\", \"SortOrder\" FROM \"Branches\" ORDER BY \"SortOrder\""));
        all.open();
        QStringList codes;
        positions.clear();
        for (int r = 0; r < all.recordCount(); ++r) {
            // A row with a null Warehouse, such as a newly inserted one, is written as "_".
            codes << (all.isNull(r, 0) ? QStringLiteral("_") : all.text(r, 0));
            // Refreshed on every call, so positions always matches the latest order().
            positions << all.integer(r, 1);
        }
        return codes.join(QString());
    }

    // The contiguous positions 1 to n that every edit must leave behind.
    QList<qint64> oneToN(qsizetype n) const
    {
        QList<qint64> l;
        for (qsizetype i = 1; i <= n; ++i)
            l << i;
        return l;
    }

    QString shown() const
    {
        QStringList codes;
        auto& rows = list->rows();
        // The Warehouse field is found by name in the list's own dataset.
        const int f = rows.fieldIndex(QStringLiteral("Warehouse"));
        for (int r = 0; r < rows.recordCount(); ++r)
            codes << (rows.isNull(r, f) ? QStringLiteral("_") : rows.text(r, f));
        return codes.join(QString());
    }

    // Warehouse of the list's current record, which shows where focus landed.
    QString current() const { return list->rows().value(QStringLiteral("Warehouse")).toString(); }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<Connection> db;
    std::unique_ptr<BranchesList> list;
    QList<qint64> positions;
};

} // namespace

TEST(BranchesValues, WarehouseCodes)
{
    // A leading run of digits is padded to four characters: "1X" keeps only the 1 and gives 0001,
    // while "AB" and "" give 0000. Codes of three or more letters are only uppercased. "-5" is
    // padded to 00-5.
    const QList<std::pair<QString, QString>> cases{
        {"12", "0012"}, {"7", "0007"},  {"AB", "0000"}, {"1X", "0001"},   {"", "0000"},
        {"-5", "00-5"}, {"ABC", "ABC"}, {"abc", "ABC"}, {"0053", "0053"}, {"ariba", "ARIBA"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(BranchesList::normalizedWarehouse(typed), stored) << qPrintable(typed);
}

TEST(BranchesValues, FolderValues)
{
    const QString s = sep();
    // Folder values gain a trailing separator unless they end in an .mdb file name. A UNC prefix
    // keeps its doubled separator, and "q.mdbs" counts as containing .mdb, so no separator is
    // added.
    const QList<std::pair<QString, QString>> cases{
        {"", ""},
        {"/srv/quotes", s + "srv" + s + "quotes" + s},
        {"/srv/quotes/", s + "srv" + s + "quotes" + s},
        {"\\\\fileserver\\Quotes\\0053", s + s + "fileserver" + s + "Quotes" + s + "0053" + s},
        {"/srv/quotes/Other.MDB", s + "srv" + s + "quotes" + s + "Other.MDB"},
        {"/srv/q.mdbs/old", s + "srv" + s + "q.mdbs" + s + "old"}, // contains ".mdb": kept
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(BranchesList::normalizedFolder(typed), stored) << qPrintable(typed);
}

TEST(BranchesValues, QuoteFileOfAFolderValue)
{
    const QString s = sep();
    // A bare folder value implies the default JOV.mdb quote file.
    auto where = LocationRow::quoteFileOf(QStringLiteral("C:\\Data\\0053\\"));
    EXPECT_EQ(where.folder, "C:" + s + "Data" + s + "0053" + s);
    EXPECT_EQ(where.fileName, "JOV.mdb");
    where = LocationRow::quoteFileOf(QStringLiteral("/srv/quotes/Other.mdb"));
    EXPECT_EQ(where.path(), s + "srv" + s + "quotes" + s + "Other.mdb");
    // The locations window and a location load read a value typed with blanks alike.
    where = LocationRow::quoteFileOf(QStringLiteral("  /srv/quotes/Other.mdb "));
    EXPECT_EQ(where.path(), s + "srv" + s + "quotes" + s + "Other.mdb");
    // Surrounding blanks are trimmed before the folder and file name are split.
    EXPECT_EQ(LocationRow::folderOf(QStringLiteral(" /srv/q/ ")), s + "srv" + s + "q" + s);
    EXPECT_EQ(LocationRow::fileNameOf(QStringLiteral(" /srv/q/ ")), "JOV.mdb");

    // An empty value starts the browser at the program folder; a file value starts it at that
    // file's folder.
    EXPECT_EQ(BranchesList::browserStartFolder(QString(), QStringLiteral("/opt/jov")),
              s + "opt" + s + "jov" + s);
    EXPECT_EQ(
        BranchesList::browserStartFolder(QStringLiteral("/srv/q/Other.mdb"), QStringLiteral("/opt/jov")),
        s + "srv" + s + "q" + s);
}

TEST(BranchesValues, PickedFileStoresTheFolderOnlyForTheDefaultQuoteFile)
{
    const QString s = sep();
    // Picking JOV.mdb stores only its folder; any other name is stored with the file.
    EXPECT_EQ(BranchesList::folderValueForPickedFile(QStringLiteral("/srv/q/JOV.mdb")),
              s + "srv" + s + "q" + s);
    EXPECT_EQ(BranchesList::folderValueForPickedFile(QStringLiteral("/srv/q/Other.mdb")),
              s + "srv" + s + "q" + s + "Other.mdb");

    // Another letter case means the same file only where the file system says so.
    QTemporaryDir dir;
    const QString lower = dir.filePath(QStringLiteral("jov.MDB"));
    QFile(lower).open(QIODevice::WriteOnly);
    // Asks the file system whether JOV.mdb and the created jov.MDB are the same file, which holds
    // on case-insensitive systems, and picks the expected value from that.
    const bool sameFile = QFileInfo(dir.filePath(QStringLiteral("JOV.mdb"))) == QFileInfo(lower);
    const QString folder = QDir::toNativeSeparators(dir.path()) + s;
    EXPECT_EQ(BranchesList::folderValueForPickedFile(lower), sameFile ? folder : folder + "jov.MDB");
}

TEST(BranchesValues, OnlyAWritableDatabaseIsAccepted)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("JOV.mdb"));
    jov::test::copyInstallationFile(QStringLiteral("JovInit.mdb"), good);
    EXPECT_TRUE(BranchesList::opensForWriting(good));

    const QString text = dir.filePath(QStringLiteral("Notes.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("these are not the quotes you are looking for\n").repeated(50));
    f.close();
    // A text file named .mdb is refused, and checking a missing file does not create it.
    EXPECT_FALSE(BranchesList::opensForWriting(text));
    EXPECT_FALSE(BranchesList::opensForWriting(dir.filePath(QStringLiteral("Missing.mdb"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Missing.mdb"))));
}

TEST_F(BranchesListTest, SatellitesAreShownOrLeftOutInSortOrder)
{
    // true includes the satellites; false leaves out B and D.
    list->open(true);
    EXPECT_EQ(shown(), "ABCDE");
    list->open(false);
    EXPECT_EQ(shown(), "ACE");
}

TEST_F(BranchesListTest, SelectingMakesTheRowTheOnlySelectedOne)
{
    // Selecting every row first makes makeOnlySelected prove that it clears all the others.
    db->execute(QStringLiteral("UPDATE \"Branches\" SET \"Selected\" = ?"), {true});
    ASSERT_TRUE(list->makeOnlySelected(id("C")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Branches\" WHERE \"Selected\" <> 0")).toInt(),
              1);
    EXPECT_EQ(list->selectedWarehouse(), "C");

    list->open(false);
    // Moves the list's current row to the selected warehouse.
    list->locateSelected();
    EXPECT_EQ(current(), "C");

    db->execute(QStringLiteral("UPDATE \"Branches\" SET \"Selected\" = ?"), {false});
    EXPECT_EQ(list->selectedWarehouse(), "");
    // With nothing selected, locateSelected leaves the focus on the first row, A.
    list->reopen();
    list->locateSelected();
    EXPECT_EQ(current(), "A");
}

// The fault this guards against: renumbering by the rows on display skipped the hidden
// satellites, which kept old positions and ended up sharing them with visible rows.
TEST_F(BranchesListTest, RenumberingWalksEveryRowInSortOrder)
{
    // A moves to 9, B moves to 3 and shares it with C, and E loses its position.
    db->execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = ? WHERE \"Warehouse\" = ?"),
                {9, "A"});
    db->execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = ? WHERE \"Warehouse\" = ?"),
                {3, "B"});
    db->execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = NULL WHERE \"Warehouse\" = ?"),
                {"E"});
    list->open(false);
    // Renumbers with satellites hidden, yet B and D must still get positions.
    list->renumber();
    EXPECT_EQ(order(), "BCDAE"); // B and C shared 3: the code decides; a row without one goes last
    EXPECT_EQ(positions, oneToN(5));
}

TEST_F(BranchesListTest, InsertPutsTheNewRowNextToTheFocusedOne)
{
    list->open(false);
    // The new row takes position 4 and later rows shift up by one. It becomes current, gets the
    // new-row colour, and has an empty but non-null Name.
    const qint64 after = list->insertAfter(id("C"));
    EXPECT_EQ(order(), "ABC_DE");
    EXPECT_EQ(positions, oneToN(6));
    EXPECT_EQ(list->currentId(), after);
    // With D hidden, the new row shows between C and E.
    EXPECT_EQ(shown(), "AC_E");
    EXPECT_EQ(list->rows().value(QStringLiteral("MainColor")).toInt(), BranchesList::kNewRowColour);
    EXPECT_EQ(list->rows().value(QStringLiteral("Name")).toString(), "");
    EXPECT_FALSE(list->rows().isNull(QStringLiteral("Name")));

    // insertBefore A puts a second new row at position 1.
    list->insertBefore(id("A"));
    EXPECT_EQ(order(), "_ABC_DE");
    EXPECT_EQ(positions, oneToN(7));
}

TEST_F(BranchesListTest, AddToEndGoesAfterHiddenSatellites)
{
    // Moving D to 6 places it after E, so the added row must land at 7, after the hidden D.
    db->execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = ? WHERE \"Warehouse\" = ?"),
                {6, "D"});
    list->open(false);
    const qint64 added = list->addToEnd();
    EXPECT_EQ(order(), "ABCED_");
    EXPECT_EQ(positions.last(), 7);
    EXPECT_EQ(list->currentId(), added);
}

TEST_F(BranchesListTest, DeleteLeavesNoGapAndFocusesTheNextRow)
{
    // A stale gap and duplicate before the delete are resolved too.
    db->execute(QStringLiteral("UPDATE \"Branches\" SET \"SortOrder\" = ? WHERE \"Warehouse\" = ?"),
                {7, "E"});
    list->open(false);
    // Before the delete the positions are A1 B2 C3 D4 E7; afterwards they close up to 1 to 4.
    list->remove(id("C"));
    EXPECT_EQ(order(), "ABDE");
    EXPECT_EQ(positions, oneToN(4));
    // C was at 3; D (a hidden satellite) took it, so the focus falls to the last row.
    EXPECT_EQ(current(), "E");

    list->open(true);
    // With satellites shown, removing A focuses B, which now holds position 1.
    list->remove(id("A"));
    EXPECT_EQ(order(), "BDE");
    EXPECT_EQ(positions, oneToN(3));
    EXPECT_EQ(current(), "B");

    // Removing every remaining row leaves an empty dataset.
    list->remove(id("E"));
    list->remove(id("B"));
    list->remove(id("D"));
    EXPECT_EQ(list->rows().recordCount(), 0);
}

TEST_F(BranchesListTest, DraggingMovesTheRowToTheTargetOverAllRows)
{
    struct Case
    {
        const char* dragged;
        const char* target;
        bool satellites;
        const char* expected;
    };
    // Each dragged row takes the target's place and the rows between shift by one, hidden
    // satellites included.
    const Case cases[] = {
        {"E", "A", false, "EABCD"},                             // up over hidden satellites
        {"A", "E", false, "BCDEA"},                             // down over hidden satellites
        {"C", "A", false, "CABDE"}, {"A", "C", false, "BCADE"}, // B stays before C although it is hidden
        {"D", "B", true, "ADBCE"},  {"B", "D", true, "ACDBE"},
    };
    for (const Case& c : cases) {
        // list is reset before db because it was built on *db; SetUp then rebuilds the five rows.
        list.reset();
        db.reset();
        SetUp();
        list->open(c.satellites);
        list->moveRow(id(c.dragged), id(c.target));
        EXPECT_EQ(order(), c.expected) << c.dragged << " onto " << c.target;
        EXPECT_EQ(positions, oneToN(5)) << c.dragged << " onto " << c.target;
        EXPECT_EQ(current(), c.dragged);
    }
}

TEST_F(BranchesListTest, AFailedChangeLeavesTheOrderAsItWas)
{
    list->open(true);
    // 999999 is no row's ID. The throw must leave the order untouched and no transaction open.
    EXPECT_THROW(list->moveRow(id("A"), 999999), jov::Error);
    EXPECT_EQ(order(), "ABCDE");
    EXPECT_EQ(positions, oneToN(5));
    EXPECT_FALSE(db->inTransaction());
}
