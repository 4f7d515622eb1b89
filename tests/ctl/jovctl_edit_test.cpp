/*
 * Tests that jovctl's add, edit and delete commands change a quote file through the posting rules,
 * that every rejected command leaves the file byte for byte as it was, and that edits run at the
 * same time all land. Each test gets its own temporary directory: SetUp builds a program folder
 * holding Holidays.mdb and a Locations.mdb copied from LocationsInit.mdb, then a quote file copied
 * from JovInit.mdb. start and jovctl launch the built tool with --program-folder pointing at that
 * folder. row parses what the tool prints, while scalar, changeCount and fileHash read the file
 * back without going through the tool.
 */
#include "data/Schema.h"
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace jov;

namespace {

// Outcome of one tool run; exit keeps -1 when the run times out or does not end normally, so a
// hang or crash never passes as success.
struct EditRun
{
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

// The quote file, the program folder with the files the posting rules read, and jovctl.
class JovctlEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = dir.filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(program));
        test::copyInstallationFile(QStringLiteral("Holidays.mdb"),
                                   QDir(program).filePath(QStringLiteral("Holidays.mdb")));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   QDir(program).filePath(QStringLiteral("Locations.mdb")));
        quoteFile = dir.filePath(QStringLiteral("JOV.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), quoteFile);
    }

    // Returns without waiting and the caller owns the process, which lets the concurrency test
    // keep several running at once. --program-folder is put ahead of the caller's arguments so
    // that every command sees the fixture's folder.
    QProcess* start(const QStringList& args)
    {
        auto* p = new QProcess;
        p->start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                 QStringList{QStringLiteral("--program-folder"), program} + args);
        return p;
    }

    // Waits up to 60 seconds; on timeout it returns a default EditRun (exit -1, empty output), and
    // the unique_ptr deletes the process in every case.
    EditRun jovctl(const QStringList& args)
    {
        std::unique_ptr<QProcess> p(start(args));
        if (!p->waitForFinished(60000))
            return {};
        return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, p->readAllStandardOutput(),
                p->readAllStandardError()};
    }

    // The printed quote: header and one row, as a field -> value map.
    static QMap<QString, QString> row(const QByteArray& out)
    {
        // For out "ID,Project Name\n1,North Mall\n" this gives {ID: 1, Project Name: North Mall};
        // lines after the second are ignored. trimmed drops any trailing carriage return.
        const QList<QByteArray> lines = out.split('\n');
        QMap<QString, QString> m;
        // With no data row the map stays empty, so value() yields empty strings and the
        // expectations fail instead of indexing past the list.
        if (lines.size() < 2)
            return m;
        // The values tested hold no commas or quotes.
        const QStringList names = QString::fromUtf8(lines[0]).trimmed().split(QLatin1Char(','));
        const QStringList values = QString::fromUtf8(lines[1]).trimmed().split(QLatin1Char(','));
        for (int i = 0; i < names.size() && i < values.size(); ++i)
            m.insert(names[i], values[i]);
        return m;
    }

    // Opens a fresh connection on each call, so every read sees what the separate tool process
    // left in the file.
    QVariant scalar(const QString& sql)
    {
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(quoteFile, true));
        c.open();
        return c.scalar(sql);
    }
    qint64 changeCount()
    {
        // The System table's change counter; tests compare it before and after a run and check
        // only the difference.
        return scalar(QStringLiteral("SELECT \"ChangeCnt\" FROM \"System\"")).toLongLong();
    }

    // SHA-256 of the whole file; an equal hash before and after a run shows that no byte was
    // written.
    QByteArray fileHash()
    {
        QFile f(quoteFile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Adds a quote at warehouse 053 as admin user Pat, passing each extra entry as a --set pair,
    // and returns the new ID read from the printed row, or 0 if none was printed.
    qint64 addQuote(const QStringList& sets = {})
    {
        QStringList args{QStringLiteral("add"),         quoteFile,
                         QStringLiteral("--warehouse"), QStringLiteral("053"),
                         QStringLiteral("--level"),     QStringLiteral("admin"),
                         QStringLiteral("--user"),      QStringLiteral("Pat")};
        for (const QString& s : sets)
            args << QStringLiteral("--set") << s;
        const EditRun r = jovctl(args);
        EXPECT_EQ(r.exit, 0) << r.err.constData();
        return row(r.out).value(QStringLiteral("ID")).toLongLong();
    }

    QTemporaryDir dir;
    QString program;
    QString quoteFile;
};

} // namespace

TEST_F(JovctlEditTest, AddEditAndDeleteAsTheGridDoes)
{
    // The counter is read before the add because the add itself must raise it by exactly two.
    const qint64 before = changeCount();
    const EditRun added =
        jovctl({"add", quoteFile, "--warehouse", "053", "--level", "admin", "--user", "Pat", "--set",
                "QFabCost=750", "--set", "QFabSell=$1,000", "--set", "Project Name=North Mall"});
    ASSERT_EQ(added.exit, 0) << added.err.constData();
    QMap<QString, QString> q = row(added.out);
    EXPECT_EQ(q.value("ID"), "1");
    EXPECT_EQ(q.value("Project Name"), "North Mall");
    // Cost 750 and sell "$1,000" (currency text with a thousands separator is accepted) are posted
    // through the rules, which derive 25.001 rather than storing a percentage typed by the user.
    EXPECT_EQ(q.value("QFabPercent"), "25.001") << "posted through the rules";
    EXPECT_EQ(q.value("QuoteRecdPerson"), "Pat");
    EXPECT_EQ(q.value("QWinStatus"), "0");
    EXPECT_EQ(changeCount(), before + 2) << "the post and the added quote";

    // One edit step: args are appended to the edit command, expected lists only the fields
    // checked, and changes is the expected rise in the change counter.
    struct Case
    {
        QStringList args;
        QMap<QString, QString> expected;
        int changes;
    };
    // The steps run in order against quote 1 and each builds on the state the previous one left.
    // Sell 2000 against cost 750 gives QOverallSell 2000 and QFabPercent 62.501. Win status 9 and
    // Daywork 1 set each other, costing two changes. A 200 differential on 2000 gives WinBidAmt
    // 1800 at 10.0001 percent, and 25 percent gives 1500 and 500. Repeating the same notes counts
    // 0 changes. A US-style date is stored as ISO text, and its date column is cut to midnight.
    const Case cases[] = {
        {{"--set", "QFabSell=2000"}, {{"QOverallSell", "2000"}, {"QFabPercent", "62.501"}}, 1},
        {{"--win-status", "9"}, {{"Daywork", "1"}, {"QWinStatus", "9"}}, 2},
        {{"--win-status", "1"}, {{"Daywork", "0"}, {"QWinStatus", "1"}}, 2},
        {{"--daywork", "1"}, {{"Daywork", "1"}, {"QWinStatus", "9"}}, 2},
        {{"--daywork", "0"}, {{"Daywork", "0"}, {"QWinStatus", "0"}}, 2},
        {{"--win-differential", "200"},
         {{"WinBidAmt", "1800"}, {"WinDifDollar", "200"}, {"WinDifPercent", "10.0001"}},
         1},
        {{"--win-percent", "25"}, {{"WinBidAmt", "1500"}, {"WinDifDollar", "500"}}, 1},
        {{"--notes", "call Friday"}, {{"QNotes", "call Friday"}}, 1},
        {{"--notes", "call Friday"}, {{"QNotes", "call Friday"}}, 0},
        {{"--set", "QuoteCompleted=3/14/2014 9:05 AM", "--level", "sysadmin"},
         {{"QuoteCompleted", "2014-03-14 09:05:00"}, {"QuoteCompletedDate", "2014-03-14 00:00:00"}},
         1},
        {{"--set", "JobID=X-1", "--admin"}, {{"JobID", "X-1"}}, 1},
    };
    // Every step runs at manager level; the last two steps add another level option after it.
    for (const Case& c : cases) {
        const qint64 count = changeCount();
        const EditRun r = jovctl(QStringList{"edit", quoteFile, "--id", "1", "--level", "manager"} + c.args);
        ASSERT_EQ(r.exit, 0) << c.args.join(' ').toStdString() << ": " << r.err.constData();
        q = row(r.out);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(q.value(it.key()), it.value())
                << c.args.join(' ').toStdString() << ": " << it.key().toStdString();
        EXPECT_EQ(changeCount(), count + c.changes) << c.args.join(' ').toStdString();
    }

    // A second quote, so that a single delete call removing two ids is covered.
    const qint64 second = addQuote();
    const qint64 count = changeCount();
    const EditRun deleted =
        jovctl({"delete", quoteFile, "--level", "admin", "--id", "1", "--id", QString::number(second)});
    ASSERT_EQ(deleted.exit, 0) << deleted.err.constData();
    EXPECT_EQ(deleted.out.trimmed(), QByteArray("Deleted 2 quotes."));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"JobHeader\"").toInt(), 0);
    EXPECT_EQ(changeCount(), count + 2) << "one change per deleted quote";
}

// addQuote creates quote 1, so the case with --id 2 names a quote that does not exist.
TEST_F(JovctlEditTest, ErrorsWriteNothing)
{
    addQuote();
    const QString noProgram = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(noProgram));
    // Exit 1 covers rejected values, an unknown field or quote, a missing --level, a missing quote
    // file and an empty program folder. Exit 2 covers a missing or non-numeric --id, an edit that
    // changes nothing, an unknown level, add without --warehouse and delete without --id. A delete
    // of ids 1 and 2 fails on 2 and must not remove 1, and one bad --set among good ones writes
    // nothing.
    const struct
    {
        QStringList args;
        int exit;
    } cases[] = {
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "NoSuchField=1"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "QFabSell=lots"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "DateReqd=2014-02-30"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "QFabSell=1", "--set",
          "Daywork=perhaps"},
         1},
        {{"edit", quoteFile, "--id", "2", "--level", "admin", "--set", "QFabSell=1"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "QuoteCompleted=2014-01-01"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "DateReqd=2014-01-01"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "QOverallSell=5"}, 1},
        {{"edit", quoteFile, "--id", "1", "--admin", "--set", "ID=5"}, 1},
        {{"edit", quoteFile, "--id", "1", "--set", "QFabSell=1"}, 1},
        {{"edit", quoteFile, "--id", "1", "--notes", "x"}, 1},
        {{"edit", quoteFile, "--id", "1", "--daywork", "1"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--daywork", "2"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--win-status", "10"}, 1},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--win-differential", "ten"}, 1},
        {{"edit", dir.filePath("missing.mdb"), "--id", "1", "--level", "admin", "--set", "QFabSell=1"}, 1},
        {{"--program-folder", noProgram, "edit", quoteFile, "--id", "1", "--admin", "--set", "QFabSell=1"},
         1},
        {{"add", quoteFile, "--warehouse", "053"}, 1},
        {{"add", quoteFile, "--warehouse", "053", "--level", "admin", "--set", "QFabCost=x"}, 1},
        {{"delete", quoteFile, "--id", "1"}, 1},
        {{"delete", quoteFile, "--level", "admin", "--id", "1", "--id", "2"}, 1},
        {{"edit", quoteFile, "--level", "admin", "--set", "QFabSell=1"}, 2},
        {{"edit", quoteFile, "--id", "x", "--level", "admin", "--set", "QFabSell=1"}, 2},
        {{"edit", quoteFile, "--id", "1", "--level", "admin"}, 2},
        {{"edit", quoteFile, "--id", "1", "--level", "boss", "--set", "QFabSell=1"}, 2},
        {{"edit", quoteFile, "--id", "1", "--level", "admin", "--set", "QFabSell"}, 1},
        {{"add", quoteFile, "--level", "admin"}, 2},
        {{"delete", quoteFile, "--level", "admin"}, 2},
    };
    // Taken once; every case must leave the file with exactly this hash.
    const QByteArray hash = fileHash();
    for (const auto& c : cases) {
        const EditRun r = jovctl(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args.join(' ').toStdString() << ": " << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_EQ(fileHash(), hash) << c.args.join(' ').toStdString() << ": the file was written";
    }
    // A failed edit of a missing quote file must not create that file.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.mdb")));
}

TEST_F(JovctlEditTest, ProcessesEditingAtOnceLoseNoChange)
{
    addQuote();
    const qint64 before = changeCount();
    std::vector<std::unique_ptr<QProcess>> running;
    const QStringList fields{"QFabSell=100", "QLooseSell=200", "JobNumber=J7", "BidNumber=B7"};
    // The four processes are all started before any is waited on, each setting a different field
    // of quote 1.
    for (const QString& f : fields)
        running.emplace_back(start({"edit", quoteFile, "--id", "1", "--level", "admin", "--set", f}));
    for (auto& p : running) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    // Each of the four edits must be counted once.
    EXPECT_EQ(changeCount(), before + fields.size());
    // 300 is QFabSell 100 plus QLooseSell 200, so neither process overwrote the other's sell
    // value.
    EXPECT_EQ(scalar("SELECT \"QOverallSell\" FROM \"JobHeader\"").toDouble(), 300);
    EXPECT_EQ(scalar("SELECT \"BidNumber\" FROM \"JobHeader\"").toString(), "B7");
}
