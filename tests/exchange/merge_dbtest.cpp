// The merge of another quote file into the current quotes, on a quote file and on a server.
#include "base/DayNumber.h"
#include "data/ChangeCounter.h"
#include "data/rules_fake_context.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "exchange/MergeImport.h"
#include "exchange/MergeReview.h"
#include "exchange/MergeSource.h"
#include "exchange/MergeTicks.h"
#include "support/DbFixture.h"
#include "support/InjectedFailures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace jov;

namespace {

// Test times all fall in one year on whole hours, 9:00 unless given. on(3, 1, 10) is therefore one
// hour later than on(3, 1), which is enough to count as a later milestone.
QVariant on(int month, int day, int hour = 9)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, 0));
}

// One JobHeader row. The milestones fill QuoteBranchRecd, QuoteListingRecd, QuoteListingCompleted
// and QuoteCompleted in that order. QVariantList::value returns a null QVariant past the end, so a
// one-entry list leaves the last three empty.
struct Quote
{
    QString jobId;
    QString project;
    QString bid;
    QVariantList milestones; // the four, null for empty
    double fabCost = 100;
    double fabSell = 150;
};

// Every row gets warehouse '0053' and customer 'C-1'. The server-location test relies on that
// warehouse.
void insert(Connection& c, const Quote& q)
{
    c.execute(QStringLiteral(
                  "INSERT INTO \"JobHeader\" (\"JobID\", \"Project Name\", \"BidNumber\", \"Warehouse\", "
                  "\"VeltraneCustomerID\", \"QuoteBranchRecd\", \"QuoteListingRecd\", "
                  "\"QuoteListingCompleted\", \"QuoteCompleted\", \"QFabCost\", \"QFabSell\") "
                  "VALUES (?, ?, ?, '0053', 'C-1', ?, ?, ?, ?, ?, ?)"),
              {q.jobId, q.project, q.bid, q.milestones.value(0), q.milestones.value(1), q.milestones.value(2),
               q.milestones.value(3), q.fabCost, q.fabSell});
}

} // namespace

// Runs once per database kind set up by JOV_INSTANTIATE_DB_TEST. db() holds the current quotes, on
// a file or a server. other is always a SQLite copy of JovInit.mdb named JOVother.mdb in the temp
// directory.
class MergeTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base SetUp may skip the test, for example when no server is available. Returning
        // here avoids creating and opening the other file for a test that will not run.
        if (IsSkipped())
            return;
        otherPath = QDir(tempDir()).filePath(QStringLiteral("JOVother.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), otherPath);
        other.setInfo(ConnectionInfo::sqliteFile(otherPath));
        other.open();
        // On a server the log goes to the temp directory, on a file to the scratch database's
        // folder. The log and backup paths expected below are built from this folder.
        dataFolder = isServer() ? tempDir() : scratch().folder();
    }

    // Every combination the review decides on, in both files.
    void fillBoth()
    {
        // Each quote keeps the default costs 100 and 150 unless given. There are two exceptions:
        // the other file's DONE has cost 200 and sell 400, and NEW has cost 10 and sell 20. Both
        // pairs are in the same one-to-two ratio, and the import test expects 50.0 in QFabPercent
        // for each. Rows inserted directly keep 0.0.
        const QVariantList base{on(3, 1), on(3, 2), on(3, 3), on(3, 4)};
        insert(db(), {QStringLiteral("SAME"), QStringLiteral("Same dates"), QStringLiteral("B-1"), base});
        insert(other, {QStringLiteral("SAME"), QStringLiteral("Same dates"), QStringLiteral("B-1"), base});
        insert(db(), {QStringLiteral("DONE"),
                      QStringLiteral("Completed elsewhere"),
                      QStringLiteral("B-2"),
                      {on(3, 1), on(3, 2), on(3, 3), QVariant()}});
        insert(other, {QStringLiteral("DONE"), QStringLiteral("Completed elsewhere"), QStringLiteral("B-2x"),
                       base, 200, 400});
        insert(db(), {QStringLiteral("OURS"),
                      QStringLiteral("Newer here"),
                      QStringLiteral("B-3"),
                      {on(3, 1), on(3, 5), on(3, 6), on(3, 7)}});
        insert(other, {QStringLiteral("OURS"), QStringLiteral("Newer here"), QStringLiteral("B-3"), base});
        insert(db(), {QStringLiteral("MIXED"),
                      QStringLiteral("One later"),
                      QStringLiteral("B-4"),
                      {on(3, 1), on(3, 9), on(3, 3), QVariant()}});
        insert(other, {QStringLiteral("MIXED"),
                       QStringLiteral("One later"),
                       QStringLiteral("B-4"),
                       {on(3, 1, 10), on(3, 2), QVariant(), QVariant()}});
        insert(other, {QStringLiteral("NEW"),
                       QStringLiteral("Only there\r\nwith a break"),
                       QStringLiteral("B-5"),
                       {on(3, 8), QVariant(), QVariant(), QVariant()},
                       10,
                       20});
    }

    // Reads jobId's Marked, Flagged and Done from the other file as three digits, for example
    // "011" for flagged and done. Only row 0 is read, so jobId must match exactly one row.
    QString marksOf(const QString& jobId)
    {
        Dataset ds(&other);
        ds.setStatement(
            QStringLiteral("SELECT \"Marked\", \"Flagged\", \"Done\" FROM \"JobHeader\" WHERE \"JobID\" = ?"),
            {jobId});
        ds.open();
        return QStringLiteral("%1%2%3")
            .arg(int(ds.boolean(0, 0)))
            .arg(int(ds.boolean(0, 1)))
            .arg(int(ds.boolean(0, 2)));
    }

    // reviewed and now are eleven minutes apart. The import test expects the backup name to carry
    // 0930 and the log name 0941, so the two times cannot be confused.
    MergeImport::Options options()
    {
        MergeImport::Options o;
        o.otherPath = otherPath;
        o.dataFolder = dataFolder;
        o.reviewed = QDateTime(QDate(2024, 3, 15), QTime(9, 30));
        o.now = QDateTime(QDate(2024, 3, 15), QTime(9, 41));
        o.rules = &rules;
        return o;
    }

    // Renders each row as JobID/BidNumber/QFabPercent with one decimal. Rows are ordered by JobID
    // and then ID, so a duplicated JobID would appear twice, in insertion order.
    QString quotesOf(Connection& c)
    {
        Dataset ds(&c);
        ds.setStatement(QStringLiteral("SELECT \"JobID\", \"BidNumber\", \"QFabPercent\" FROM \"JobHeader\" "
                                       "ORDER BY \"JobID\", \"ID\""));
        ds.open();
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.text(r, 0) + QLatin1Char('/') + ds.text(r, 1) + QLatin1Char('/') +
                       QString::number(ds.number(r, 2), 'f', 1);
        return out.join(QLatin1Char(' '));
    }

    QString otherPath;
    QString dataFolder;
    Connection other{QStringLiteral("other")};
    // Handed to the import through options(). The margins expected after import come from these
    // rules.
    FakeRulesContext rules;
};

TEST_P(MergeTest, ReviewMarksNewQuotesAndQuotesWhoseMilestonesMovedOn)
{
    fillBoth();
    // Marks of an earlier review do not survive this one.
    other.execute(
        QStringLiteral("UPDATE \"JobHeader\" SET \"Done\" = 1, \"Flagged\" = 1 WHERE \"JobID\" = 'OURS'"));
    // adds counts NEW, the only quote missing from the current file. changes counts DONE and
    // MIXED, the quotes flagged for replacement. SAME and OURS count in neither.
    const MergeCounts counts = MergeReview::run(db(), QString(), other);
    EXPECT_EQ(counts.adds, 1);
    EXPECT_EQ(counts.changes, 2);
    const struct
    {
        const char* jobId;
        const char* marks; // Marked Flagged Done
    } cases[] = {
        {"SAME", "000"},  // equal dates: left alone
        {"DONE", "011"},  // QuoteCompleted empty here, set there
        {"OURS", "000"},  // only newer in the current file
        {"MIXED", "011"}, // one milestone later is enough; an empty date is earliest
        {"NEW", "100"},   // not among the current quotes
    };
    for (const auto& c : cases)
        EXPECT_EQ(marksOf(QString::fromLatin1(c.jobId)), QString::fromLatin1(c.marks)) << c.jobId;
}

// The current A is moved to warehouse '0099', while the other file's A stays in '0053'. With no
// location, A is found among the current quotes and is not an add. With location "0053", no
// current quote of that warehouse exists, so A counts as one add.
TEST_P(MergeTest, ReviewOfAServerLocationComparesOnlyItsWarehouse)
{
    insert(db(), {QStringLiteral("A"), QStringLiteral("Here"), QStringLiteral("B"), {on(3, 1)}});
    db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Warehouse\" = '0099'"));
    insert(other, {QStringLiteral("A"), QStringLiteral("There"), QStringLiteral("B"), {on(3, 1)}});
    EXPECT_EQ(MergeReview::run(db(), QString(), other).adds, 0);
    EXPECT_EQ(MergeReview::run(db(), QStringLiteral("0053"), other).adds, 1);
}

TEST_P(MergeTest, ImportAddsAndReplacesTheTickedQuotesAndLogsThem)
{
    fillBoth();
    MergeReview::run(db(), QString(), other);
    // The user unticks MIXED: it stays as it is.
    other.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Flagged\" = 0 WHERE \"JobID\" = 'MIXED'"));
    // Read before the import, so the check below proves the counter moved once for the whole
    // import, not once per quote.
    const qint64 changesBefore = ChangeCounter::read(db());

    const MergeImport::Result r = MergeImport::run(db(), options());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // NEW is the one add and DONE the one change. MIXED was unticked, so it is neither changed nor
    // failed.
    EXPECT_EQ(r.adds, 1);
    EXPECT_EQ(r.changes, 1);
    EXPECT_EQ(r.failed, 0);
    // DONE replaced by the other file's quote (its bid, and its margin from the rules), NEW
    // added with its JobID, the rest as they were; the change counter moved once.
    EXPECT_EQ(quotesOf(db()),
              QStringLiteral("DONE/B-2x/50.0 MIXED/B-4/0.0 NEW/B-5/50.0 OURS/B-3/0.0 SAME/B-1/0.0"));
    EXPECT_EQ(ChangeCounter::read(db()), changesBefore + 1);
    // The marks stay in the other file.
    EXPECT_EQ(marksOf(QStringLiteral("NEW")), QStringLiteral("100"));

    QFile expected(test::sourceDir() + QStringLiteral("/tests/exchange/data/merge_log.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text));
    // {CURRENT} becomes host/database on a server and the file path otherwise. No backup path is
    // expected on a server, so {BACKUP} becomes empty there.
    const QString current = isServer() ? info().host + QLatin1Char('/') + info().database : info().filePath;
    const QString backup =
        isServer() ? QString()
                   : QDir(dataFolder).filePath(QStringLiteral("JovBeforeImport_2024-03-15@0930.mdb"));
    const QString want = QString::fromUtf8(expected.readAll())
                             .replace(QStringLiteral("{OTHER}"), QDir::toNativeSeparators(otherPath))
                             .replace(QStringLiteral("{CURRENT}"), QDir::toNativeSeparators(current))
                             .replace(QStringLiteral("{BACKUP}"), QDir::toNativeSeparators(backup));
    ASSERT_EQ(r.logPath, QDir(dataFolder).filePath(QStringLiteral("Import20240315@0941.LOG")));
    QFile log(r.logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), want);

    if (!isServer()) {
        // The safety copy holds the quotes as they were before.
        Connection copy(QStringLiteral("copy"));
        copy.setInfo(ConnectionInfo::sqliteFile(backup, true));
        copy.open();
        // Four rows: the quotes fillBoth put in the current file, before NEW was added.
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 4);
    }
}

TEST_P(MergeTest, AReplacementThatCannotBeWrittenKeepsTheCurrentQuoteAndIsNotLogged)
{
    fillBoth();
    // The other file's DONE carries the bid of SAME: the unique bid numbers refuse it.
    other.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"BidNumber\" = 'B-1' WHERE \"JobID\" = 'DONE'"));
    // The index is created after fillBoth, while every current bid is still distinct. The
    // replacement for DONE then clashes with SAME's B-1 when it is written.
    db().execute(QStringLiteral("CREATE UNIQUE INDEX \"OneBid\" ON \"JobHeader\" (\"BidNumber\")"));
    MergeReview::run(db(), QString(), other);
    const QString before = quotesOf(db());

    const MergeImport::Result r = MergeImport::run(db(), options());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The refused replacement is counted in failed and not in changes. The import as a whole still
    // reports ok, and MIXED and NEW go in.
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.changes, 1); // MIXED
    EXPECT_EQ(r.adds, 1);
    // DONE is still there, once, as it was.
    EXPECT_TRUE(quotesOf(db()).contains(QStringLiteral("DONE/B-2/0.0")));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"JobID\" = 'DONE'")).toInt(),
        1);
    QFile log(r.logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // DONE's project name is absent from the log, and the totals count only the change and the add
    // that succeeded.
    EXPECT_FALSE(text.contains(QStringLiteral("Completed elsewhere")));
    EXPECT_TRUE(text.contains(QStringLiteral("Totals: Adds: 1, Changes: 1")));
}

TEST_P(MergeTest, NothingTickedWritesNoLog)
{
    fillBoth();
    MergeReview::run(db(), QString(), other);
    // With both marks cleared on every row, nothing is ticked for the import.
    other.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Marked\" = 0, \"Flagged\" = 0"));
    const MergeImport::Result r = MergeImport::run(db(), options());
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.logPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(dataFolder).filePath(QStringLiteral("Import20240315@0941.LOG"))));
    QString caption;
    EXPECT_EQ(MergeImport::completionText(r, &caption), QStringLiteral("No data was added or changed."));
    EXPECT_EQ(caption, QStringLiteral("No alterations found"));
}

TEST_P(MergeTest, OnlyAddLeavesTheReplacementsOut)
{
    fillBoth();
    MergeReview::run(db(), QString(), other);
    MergeImport::Options o = options();
    // Only additions are made: NEW goes in, while DONE keeps its current bid B-2 even though the
    // review ticked it for replacement.
    o.addsOnly = true;
    const MergeImport::Result r = MergeImport::run(db(), o);
    EXPECT_EQ(r.adds, 1);
    EXPECT_EQ(r.changes, 0);
    EXPECT_TRUE(quotesOf(db()).contains(QStringLiteral("DONE/B-2/")));
}

JOV_INSTANTIATE_DB_TEST(MergeTest);

// Uses SQLite files in one temporary directory only. SetUp runs the review, so A, later in the
// other file, and N, found only there, are already marked before each test.
class MergeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        current = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
        otherPath = QDir(dir.path()).filePath(QStringLiteral("JOVother.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), current);
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), otherPath);
        c.setInfo(ConnectionInfo::sqliteFile(current));
        c.open();
        o.setInfo(ConnectionInfo::sqliteFile(otherPath));
        o.open();
        insert(c, {QStringLiteral("A"), QStringLiteral("Here"), QStringLiteral("B"), {on(3, 1)}});
        insert(o, {QStringLiteral("A"), QStringLiteral("Here"), QStringLiteral("B"), {on(3, 2)}});
        insert(o, {QStringLiteral("N"), QStringLiteral("New"), QStringLiteral("C"), {on(3, 2)}});
        MergeReview::run(c, QString(), o);
    }
    MergeImport::Options options()
    {
        MergeImport::Options opt;
        opt.otherPath = otherPath;
        opt.dataFolder = dir.path();
        // reviewed and now are equal here, so the backup name in the test below carries 0930.
        opt.reviewed = opt.now = QDateTime(QDate(2024, 3, 15), QTime(9, 30));
        return opt;
    }
    QTemporaryDir dir;
    QString current, otherPath;
    Connection c{QStringLiteral("current")}, o{QStringLiteral("other")};
};

TEST_F(MergeFileTest, ASafetyCopyThatCannotBeWrittenStopsTheMergeWithNothingChanged)
{
    const QString backup = QDir(dir.path()).filePath(QStringLiteral("JovBeforeImport_2024-03-15@0930.mdb"));
    test::InjectedFailures failures;
    // Creating the backup at this path is made to fail. The import must stop before touching the
    // current quotes: A stays the only row with its old date, and no backup file and no log exist.
    failures.fail(FileAccess::Op::Create, backup);
    const MergeImport::Result r = MergeImport::run(c, options());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Nothing was imported"))) << r.message.toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\"")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"QuoteBranchRecd\" FROM \"JobHeader\"")).toDateTime(),
              on(3, 1).toDateTime());
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.LOG")}).size(), 0);
}

TEST_F(MergeFileTest, TheOtherFileMustBeAQuoteFile)
{
    const QString legacy = QDir(dir.path()).filePath(QStringLiteral("JOVold.mdb"));
    QFile f(legacy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes a short header followed by 2048 zero bytes. MergeSource::open must answer for it with
    // exactly Connection::legacyAccessText.
    f.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2048, '\0'));
    f.close();
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("JOVplain.mdb"));
    // Built from Holidays.sql, this file opens without error, but checkQuoteTable refuses it with
    // the quote-table message.
    test::makeSqliteFile(QStringLiteral("Holidays.sql"), plain);

    Connection x(QStringLiteral("x"));
    EXPECT_EQ(MergeSource::open(x, legacy), Connection::legacyAccessText(legacy));
    EXPECT_TRUE(MergeSource::open(x, QDir(dir.path()).filePath(QStringLiteral("missing.mdb")))
                    .startsWith(QStringLiteral("Unable to open the file for importing:\r\n")));
    ASSERT_EQ(MergeSource::open(x, plain), QString());
    EXPECT_TRUE(MergeSource::checkQuoteTable(x, plain).startsWith(
        QStringLiteral("Unable to open the quote table for importing in file:.\r\n")));
    MergeImport::Options opt = options();
    opt.otherPath = legacy;
    // A whole import pointed at the legacy file fails with the caption "File Error".
    const MergeImport::Result r = MergeImport::run(c, opt);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.caption, QStringLiteral("File Error"));
}

// afterAdd and afterReplace adjust both flags in place, and at most one stays on. Ticking Add
// clears Replace. Ticking Replace clears Add when done is true, and otherwise undoes Replace
// itself. For example, add true, replace true and done false give add true and replace false.
TEST(MergeTicks, AtMostOneBoxAndReplaceOnlyOnChangedQuotes)
{
    const struct
    {
        bool add, replace, done;
        bool changedAdd; // else "Replace" changed
        bool wantAdd, wantReplace;
    } cases[] = {
        {true, true, true, true, true, false},    // ticking Add clears Replace
        {false, false, true, true, false, false}, // unticking both leaves both off
        {true, true, true, false, false, true},   // ticking Replace clears Add
        {true, true, false, false, true, false},  // Replace on a quote not found changed is undone
    };
    for (const auto& t : cases) {
        bool add = t.add, replace = t.replace;
        if (t.changedAdd)
            MergeTicks::afterAdd(add, replace);
        else
            MergeTicks::afterReplace(add, replace, t.done);
        EXPECT_EQ(add, t.wantAdd);
        EXPECT_EQ(replace, t.wantReplace);
    }
}
