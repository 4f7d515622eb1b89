// A dataset loaded in slices from the event loop: the same rows as a load at once, and what
// editing, moving, reloading and closing do while rows are still to come.
#include "db/Dataset.h"
#include "support/DbFixture.h"
#include "support/EventWait.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace jov;

namespace {

constexpr int kQuotes = 3000;
constexpr int kFirst = 40;

const QString kColumns = QStringLiteral("\"ID\", \"Project Name\", \"CompanyName\", \"QFabCost\", "
                                        "\"QWinStatus\", \"QuoteBranchRecd\", \"Daywork\", "
                                        "\"QNotes\"");

// Descriptors of this process open on a file (none for a server's database).
int descriptorsOn(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        n += fd.symLinkTarget() == target;
    return n;
}

// Counts what a dataset announces.
struct Heard
{
    explicit Heard(Dataset& ds)
    {
        QObject::connect(&ds, &Dataset::reset, [this] { ++resets; });
        QObject::connect(&ds, &Dataset::loaded, [this] { ++loaded; });
        QObject::connect(&ds, &Dataset::loadFailed, [this](const Error& e) { failures << e.text(); });
    }
    int resets = 0;
    int loaded = 0;
    QStringList failures;
};

} // namespace

class DatasetSlicesTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Nulls, repeated and unique texts, long notes, numbers, dates and yes/no in every
        // pattern, made by the database itself so that both engines hold the same rows.
        db().execute(
            QStringLiteral(
                "INSERT INTO \"JobHeader\" (\"Project Name\", \"CompanyName\", \"QFabCost\", \"QWinStatus\", "
                "\"QuoteBranchRecd\", \"Daywork\", \"QNotes\") "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT 'Project ' || i, CASE WHEN i % 5 = 0 THEN NULL WHEN i % 2 = 0 THEN 'Acme Fire "
                "Protection' "
                "ELSE 'Blue Ridge' END, CASE WHEN i % 7 = 0 THEN NULL ELSE i * 1.25 END, i % 11 - 1, "
                "NULL, i % 2 = 0, "
                "CASE WHEN i % 100 = 0 THEN 'A longer note about quote ' || i || ' that no other row has' "
                "END "
                "FROM n")
                .arg(kQuotes));
        db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"QuoteBranchRecd\" = ? WHERE \"ID\" % 3 <> 0"),
                     {QDateTime(QDate(2024, 5, 6), QTime(9, 30))});
    }

    void prepare(Dataset& ds, int firstRows)
    {
        ds.setObjectName(QStringLiteral("adsJob"));
        ds.setConnection(&db());
        ds.setSlices(firstRows, 1);
        ds.setStatement(QStringLiteral("SELECT ") + kColumns +
                        QStringLiteral(" FROM \"JobHeader\" ORDER BY \"CompanyName\", \"ID\" DESC"));
    }

    // Every value of every row, as the grid reads them.
    static QStringList dump(const Dataset& ds)
    {
        QStringList rows;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList values;
            for (int f = 0; f < ds.fieldCount(); ++f)
                values << (ds.isNull(r, f) ? QStringLiteral("<null>") : ds.valueAt(r, f).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    QStringList oneShot()
    {
        Dataset ds;
        prepare(ds, 0);
        ds.open();
        EXPECT_FALSE(ds.isLoading());
        return dump(ds);
    }
};

TEST_P(DatasetSlicesTest, SlicesGiveTheRowsOfALoadAtOnce)
{
    const QStringList expected = oneShot();
    ASSERT_EQ(expected.size(), kQuotes);

    Dataset ds;
    prepare(ds, kFirst);
    Heard heard(ds);
    ds.open();
    // The first screen is there at once, in order, and the rest follows from the event loop
    // (a server's as the statement limited to the first rows, then the whole statement).
    ASSERT_TRUE(ds.isLoading());
    EXPECT_EQ(ds.recordCount(), kFirst);
    EXPECT_EQ(dump(ds), expected.mid(0, kFirst));
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_TRUE(ds.isNull(kFirst, 0)); // rows still to come read as null, never as memory
    ASSERT_TRUE(test::waitUntil([&] { return heard.loaded > 0; }));
    EXPECT_EQ(heard.resets, 2);
    EXPECT_FALSE(ds.isLoading());
    EXPECT_EQ(dump(ds), expected);
    EXPECT_EQ(ds.currentRow(), 0);
}

// Closing, a new statement, requery() and refresh() while rows are still to come drop them
// cleanly: no slice arrives afterwards, and what is open is a whole result.
TEST_P(DatasetSlicesTest, ReloadingOrClosingMidLoadDropsTheRestCleanly)
{
    const QStringList expected = oneShot();
    struct Case
    {
        const char* what;
        std::function<void(Dataset&)> act;
        bool open;
        bool inSlices; // refresh() keeps the current row, so it reads at once
    };
    const std::vector<Case> cases = {
        {"close", [](Dataset& ds) { ds.close(); }, false, false},
        {"new statement", [](Dataset& ds) { ds.setStatement(QStringLiteral("SELECT 1")); }, false, false},
        {"requery", [](Dataset& ds) { ds.requery(); }, true, true},
        {"refresh", [](Dataset& ds) { ds.refresh(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dataset ds;
        prepare(ds, kFirst);
        ds.open();
        ds.setCurrentRow(5);
        c.act(ds);
        Heard heard(ds);
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(ds.isOpen(), c.open);
        if (c.open && ds.isLoading()) {
            ASSERT_TRUE(test::waitUntil([&] { return !ds.isLoading(); }));
        }
        EXPECT_EQ(heard.loaded, c.inSlices ? 1 : 0);
        EXPECT_EQ(dump(ds), c.open ? expected : QStringList());
    }
    // The dropped statements left the connection free: a write commits.
    Transaction t(db());
    db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"QWinStatus\" = 3 WHERE \"ID\" = 1"));
    t.commit();
}

// Editing, appending, removing, moving to the end and locating a row not read yet first read
// the rest of the rows; the edit then lands on the row it was asked for.
TEST_P(DatasetSlicesTest, EditsAndMovesWaitForTheLoad)
{
    const struct
    {
        const char* what;
        std::function<void(Dataset&)> act;
    } cases[] = {
        {"edit",
         [](Dataset& ds) {
             ds.setCurrentRow(3);
             const qint64 id = ds.value(QStringLiteral("ID")).toLongLong();
             ds.edit();
             ds.setValue(QStringLiteral("Project Name"), QStringLiteral("Edited"));
             ds.post();
             EXPECT_EQ(ds.currentRow(), 3);
             EXPECT_EQ(ds.value(QStringLiteral("ID")).toLongLong(), id);
         }},
        {"append",
         [](Dataset& ds) {
             ds.append();
             ds.setValue(QStringLiteral("Project Name"), QStringLiteral("New"));
             ds.post();
             EXPECT_EQ(ds.text(ds.recordCount() - 1, 1), QStringLiteral("New")); // after every loaded row
         }},
        {"remove",
         [](Dataset& ds) {
             ds.setCurrentRow(10);
             ds.remove();
         }},
        {"last",
         [](Dataset& ds) {
             ds.last();
             EXPECT_EQ(ds.currentRow(), ds.recordCount() - 1);
         }},
        {"locate",
         [](Dataset& ds) {
             EXPECT_TRUE(ds.locate(QStringLiteral("Project Name"), QStringLiteral("Project 1")));
             EXPECT_EQ(ds.value(QStringLiteral("Project Name")).toString(), QStringLiteral("Project 1"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dataset ds;
        prepare(ds, kFirst);
        ds.open();
        Heard heard(ds);
        c.act(ds);
        EXPECT_FALSE(ds.isLoading());
        EXPECT_EQ(ds.recordCount(),
                  db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt());
        // The views still hear that the rows are complete, once.
        ASSERT_TRUE(test::waitUntil([&] { return heard.loaded == 1; }));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(heard.loaded, 1);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Project Name\" IN "
                                         "('Edited', 'New')"))
                  .toInt(),
              2);
}

// A connection closed under a load in slices: the dataset closes (no half result is left
// open) and says why; the handle the closed connection had to leave behind is closed too.
TEST_P(DatasetSlicesTest, ConnectionClosedMidLoadClosesTheDataset)
{
    const int filesBefore = descriptorsOn(info().filePath);
    auto other = secondConnection();
    Dataset ds;
    prepare(ds, kFirst);
    ds.setConnection(other.get());
    ds.open();
    Heard heard(ds);
    ASSERT_TRUE(ds.isLoading());
    other->close();
    ASSERT_TRUE(test::waitUntil([&] { return !heard.failures.isEmpty(); }));
    EXPECT_FALSE(ds.isOpen());
    EXPECT_FALSE(ds.isLoading());
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(descriptorsOn(info().filePath), filesBefore);
    EXPECT_TRUE(heard.failures.first().contains(QStringLiteral("adsJob")))
        << heard.failures.first().toStdString();
}

JOV_INSTANTIATE_DB_TEST(DatasetSlicesTest);
