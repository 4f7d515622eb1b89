/*
 * Runs the built jovctl end to end for its list, resync, hash-password, report and xls-dump
 * commands and checks what it prints and writes. The fixture copies JovInit.mdb into a temporary
 * directory. insert writes JobHeader rows straight through Connection, so list and resync see raw
 * stored values that no posting rule has touched. The free jovctl function runs the tool with
 * optional standard input, parseCsv checks and splits its output as strict RFC 4180 text, and
 * column picks one column out of the result by its header name.
 */
#include "base/InstallSettings.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// exit keeps -1 on timeout or an abnormal end, the same way as in the edit tests.
struct CtlRun
{
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

CtlRun jovctl(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")), args);
    // The input is written and the write channel closed before waiting, so a command that reads
    // standard input meets end of input instead of blocking until the 60 second timeout.
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// RFC 4180 records; fails the test on a malformed text.
std::vector<QStringList> parseCsv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // A small state machine. Inside quotes a doubled quote adds one quote character and a lone
    // quote ends quoted mode; outside quotes a comma ends the field and CRLF ends the record. For
    // example "a ""b""",c followed by CRLF gives the record {a "b", c}.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote outside quoted mode starts quoting even in the middle of a field; the parser
            // checks no more than that.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << std::exchange(field, QString());
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            record << std::exchange(field, QString());
            records.push_back(std::exchange(record, QStringList()));
            ++i;
        } else {
            // RFC 4180 records end in CRLF, so a bare line feed outside quotes fails the test.
            EXPECT_NE(c, QLatin1Char('\n')) << "a bare line feed outside quotes at " << i;
            field += c;
        }
    }
    EXPECT_FALSE(quoted);
    // Leftover text means the output did not end with CRLF.
    EXPECT_TRUE(field.isEmpty() && record.isEmpty()) << "the last record lacks its line end";
    return records;
}

class JovctlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fails every test at once if the tool was not built, rather than in each run.
        ASSERT_TRUE(QFile::exists(QDir(test::programDir()).filePath(QStringLiteral("jovctl"))));
        quoteFile = dir.filePath(QStringLiteral("JOV.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), quoteFile);
    }

    // Column names are quoted with Dialect::quote because some contain spaces, such as Project
    // Name. A QVariantMap iterates its keys in sorted order and values() returns them in that same
    // order, so each value is bound to its own column.
    void insert(const QVariantMap& values)
    {
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(quoteFile));
        c.open();
        QStringList columns, marks;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << Dialect::quote(it.key());
            marks << QStringLiteral("?");
        }
        c.execute(QStringLiteral("INSERT INTO \"JobHeader\" (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values.values());
    }

    // The header is the first record and data starts at the second. A name missing from the header
    // gives index -1, and value(-1) yields empty strings.
    static QStringList column(const std::vector<QStringList>& records, const QString& name)
    {
        QStringList out;
        const qsizetype index = records.front().indexOf(name);
        for (size_t r = 1; r < records.size(); ++r)
            out << records[r].value(index);
        return out;
    }

    QTemporaryDir dir;
    QString quoteFile;
};

// The time parts default to midnight, which is what the date-only columns hold.
QVariant at(int y, int m, int d, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute, second));
}

} // namespace

TEST_F(JovctlTest, ListPrintsTheGridsQuotesAsCsv)
{
    insert({{"Project Name", QStringLiteral("Smith, Jones \"North\"")},
            {"QuoteBranchRecd", at(2014, 1, 10, 9)},
            {"QuoteBranchRecdDate", at(2014, 1, 10)},
            {"QFabSell", 1234.5},
            {"QFabPercent", 0.1},
            {"QWinStatus", 1},
            {"QNotes", QStringLiteral("first line\r\nsecond line")},
            {"Daywork", false}});
    insert({{"Project Name", QStringLiteral("Plain")},
            {"QuoteBranchRecd", at(2014, 1, 12, 8, 30, 15)},
            {"QuoteBranchRecdDate", at(2014, 1, 12)},
            {"QWinStatus", 3},
            {"Daywork", true}});
    insert({{"Project Name", QStringLiteral("February")},
            {"QuoteBranchRecd", at(2014, 2, 10)},
            {"QuoteBranchRecdDate", at(2014, 2, 10)}});
    // No received date; rows get IDs 1 to 4 in the order they are inserted.
    insert({{"Project Name", QStringLiteral("Unassigned")}, {"QWinStatus", 2}});

    // The range covers January, so the February row is left out.
    const CtlRun r =
        jovctl({QStringLiteral("list"), quoteFile, QStringLiteral("--from"), QStringLiteral("2014-01-01"),
                QStringLiteral("--to"), QStringLiteral("2014-01-31")});
    ASSERT_EQ(r.exit, 0) << r.err.constData();
    EXPECT_TRUE(r.err.isEmpty());
    // Checked on the raw bytes: the comma forces quoting and each inner quote is doubled.
    EXPECT_TRUE(r.out.contains("\"Smith, Jones \"\"North\"\"\""));
    const std::vector<QStringList> records = parseCsv(r.out);
    // The header plus the three January-or-undated rows.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.front(), schema::quoteColumns());
    for (const QStringList& record : records)
        EXPECT_EQ(record.size(), schema::quoteColumns().size());
    // The undated row comes first, then newest received first: Plain (12 Jan) before Smith (10
    // Jan).
    EXPECT_EQ(column(records, QStringLiteral("Project Name")),
              QStringList({"Unassigned", "Plain", "Smith, Jones \"North\""}));
    // Timestamps print as yyyy-MM-dd HH:mm:ss and a null prints as an empty field.
    EXPECT_EQ(column(records, QStringLiteral("QuoteBranchRecd")),
              QStringList({"", "2014-01-12 08:30:15", "2014-01-10 09:00:00"}));
    // Null numbers print empty, and 1234.5 prints without trailing zeros.
    EXPECT_EQ(column(records, QStringLiteral("QFabSell")), QStringList({"", "", "1234.5"}));
    EXPECT_EQ(column(records, QStringLiteral("QFabPercent")), QStringList({"", "", "0.1"}));
    // Booleans print as 0 or 1, and the Daywork left unset on Unassigned also prints 0.
    EXPECT_EQ(column(records, QStringLiteral("Daywork")), QStringList({"0", "1", "0"}));
    EXPECT_EQ(column(records, QStringLiteral("QWinStatus")), QStringList({"2", "3", "1"}));
    // The CRLF inside notes survives because the field is quoted.
    EXPECT_EQ(column(records, QStringLiteral("QNotes")), QStringList({"", "", "first line\r\nsecond line"}));
    EXPECT_EQ(column(records, QStringLiteral("ID")), QStringList({"4", "2", "1"}));
}

TEST_F(JovctlTest, ListOptionsChooseQuotesLikeTheViewOptions)
{
    insert({{"Project Name", QStringLiteral("won")},
            {"QuoteBranchRecd", at(2014, 1, 10)},
            {"QuoteBranchRecdDate", at(2014, 1, 10)},
            {"QuoteCompleted", at(2014, 1, 20)},
            {"QuoteCompletedDate", at(2014, 1, 20)},
            {"QWinStatus", 1}});
    insert({{"Project Name", QStringLiteral("open")},
            {"QuoteBranchRecd", at(2014, 1, 12)},
            {"QuoteBranchRecdDate", at(2014, 1, 12)},
            {"QWinStatus", 0}});
    insert({{"Project Name", QStringLiteral("daywork")},
            {"QuoteBranchRecd", at(2014, 1, 14)},
            {"QuoteBranchRecdDate", at(2014, 1, 14)},
            {"QuoteCompleted", at(2014, 1, 15)},
            {"QuoteCompletedDate", at(2014, 1, 15)},
            {"QWinStatus", 9},
            {"Daywork", true}});
    insert({{"Project Name", QStringLiteral("unassigned")}, {"QWinStatus", 0}});

    const QStringList january{QStringLiteral("--from"), QStringLiteral("2014-01-01"), QStringLiteral("--to"),
                              QStringLiteral("2014-01-31")};
    // The first case gives the default order: undated first, then newest received first.
    // --recent-last reverses the dated rows but still lists the undated one first. With --sort-by
    // quote-completed, the fifth case also leaves out open, which has no QuoteCompleted. In the
    // last case the later --from of 16 Jan is the one that applies: daywork, completed on 15 Jan,
    // drops out while won on 20 Jan stays, after open and unassigned.
    const struct
    {
        QStringList options;
        QStringList expected;
    } cases[] = {
        {{}, {"unassigned", "daywork", "open", "won"}},
        {{"--recent-last"}, {"unassigned", "won", "open", "daywork"}},
        {{"--exclude", "unassigned", "--exclude", "daywork"}, {"open", "won"}},
        {{"--exclude", "non-completed", "--exclude", "daywork", "--exclude", "undetermined"}, {"won"}},
        {{"--sort-by", "quote-completed", "--exclude", "unassigned"}, {"won", "daywork"}},
        {{"--sort-by", "quote-completed", "--from", "2014-01-16"}, {"open", "unassigned", "won"}},
    };
    for (const auto& c : cases) {
        // january comes before the case options, so a case's own --from follows the January one.
        const CtlRun r =
            jovctl(QStringList{QStringLiteral("list"), quoteFile} + january + QStringList(c.options));
        ASSERT_EQ(r.exit, 0) << c.options.join(' ').toStdString() << r.err.constData();
        EXPECT_EQ(column(parseCsv(r.out), QStringLiteral("Project Name")), c.expected)
            << c.options.join(' ').toStdString();
    }
}

TEST_F(JovctlTest, ListDefaultsToTheViewsDefaultRange)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Forty days back falls outside the default range the test expects, while today falls inside
    // it.
    const QDateTime longAgo = now.addDays(-40);
    insert({{"Project Name", QStringLiteral("today")},
            {"QuoteBranchRecd", now},
            {"QuoteBranchRecdDate", QDateTime(now.date(), QTime(0, 0))}});
    insert({{"Project Name", QStringLiteral("40 days ago")},
            {"QuoteBranchRecd", longAgo},
            {"QuoteBranchRecdDate", QDateTime(longAgo.date(), QTime(0, 0))}});
    const CtlRun r = jovctl({QStringLiteral("list"), quoteFile});
    ASSERT_EQ(r.exit, 0) << r.err.constData();
    EXPECT_EQ(column(parseCsv(r.out), QStringLiteral("Project Name")), QStringList({"today"}));
}

TEST_F(JovctlTest, BadArgumentsAndUnreadableFilesFailWithoutOutput)
{
    // 4096 bytes of 'x' make a file with the database name that no database reader can open.
    const QString notADatabase = dir.filePath(QStringLiteral("notes.mdb"));
    QFile f(notADatabase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    // A real database that is not a quote file, which list must refuse with exit 1.
    const QString locations = dir.filePath(QStringLiteral("Locations.mdb"));
    test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"), locations);

    const struct
    {
        QStringList args;
        int exit;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"--program-folder"}, 2},
        {{"--program-folder", dir.filePath("missing"), "list", quoteFile}, 2},
        {{"list"}, 2},
        {{"list", quoteFile, quoteFile}, 2},
        {{"list", quoteFile, "--from", "2014-13-01"}, 2},
        {{"list", quoteFile, "--to", "01/31/2014"}, 2},
        {{"list", quoteFile, "--sort-by", "sideways"}, 2},
        {{"list", quoteFile, "--exclude", "wins"}, 2},
        {{"list", quoteFile, "--no-such-option"}, 2},
        {{"list", dir.filePath("missing.mdb")}, 1},
        {{"list", notADatabase}, 1},
        {{"list", locations}, 1},
        {{"resync"}, 2},
        // The program folder lacks Holidays.mdb and Locations.mdb.
        {{"--program-folder", dir.filePath("."), "resync", quoteFile}, 1},
        {{"resync", notADatabase}, 1},
    };
    for (const auto& c : cases) {
        const CtlRun r = jovctl(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString() << ": " << r.out.constData();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
    }
    // Listing a missing file must not create it.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.mdb")));
}

TEST_F(JovctlTest, ResyncRederivesEveryQuote)
{
    const QString program = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    test::copyInstallationFile(QStringLiteral("Holidays.mdb"),
                               QDir(program).filePath(QStringLiteral("Holidays.mdb")));
    test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                               QDir(program).filePath(QStringLiteral("Locations.mdb")));
    {
        // Branch 053 maps to account name NE, which resync has to copy into the quote.
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(QDir(program).filePath(QStringLiteral("Locations.mdb"))));
        c.open();
        c.execute(
            QStringLiteral("INSERT INTO \"Branches\" (\"Warehouse\", \"VeltraneAccountName\") VALUES (?, ?)"),
            {QStringLiteral("053"), QStringLiteral("NE")});
    }
    // Derived columns as another program might leave them.
    insert({{"Project Name", QStringLiteral("B")},
            {"Warehouse", QStringLiteral("53")},
            {"QFabCost", 750},
            {"QFabSell", 1000},
            {"QFabPercent", 99},
            {"QuoteBranchRecd", at(2014, 1, 10, 16)},
            {"QuoteCompleted", at(2014, 1, 13, 10)},
            {"OutsideChange", true},
            {"Daywork", true},
            {"QWinStatus", 1}});
    // A completion week and count set without any QuoteCompleted, which resync must clear.
    insert(
        {{"Project Name", QStringLiteral("A")}, {"WeekCompleted", at(2014, 1, 19)}, {"CompletedCount", 1}});
    // A row with only a name still counts in "Rewrote 3 quotes."
    insert({{"Project Name", QStringLiteral("C")}});

    const CtlRun r =
        jovctl({QStringLiteral("--program-folder"), program, QStringLiteral("resync"), quoteFile});
    ASSERT_EQ(r.exit, 0) << r.err.constData();
    EXPECT_EQ(r.out.trimmed(), QByteArray("Rewrote 3 quotes."));

    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(quoteFile, true));
    c.open();
    Dataset ds(&c);
    ds.setStatement(QStringLiteral("SELECT * FROM \"JobHeader\" ORDER BY \"Project Name\""));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 3);
    // Rows are ordered by Project Name, so A, B and C sit at rows 0, 1 and 2.
    ds.setCurrentRow(1); // B
    // The stored 99 is recomputed from cost 750 and sell 1000 to 25.001.
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("QFabPercent")).toDouble(), 25.001);
    // The stored warehouse "53" still resolves to branch 053, so NE is filled in.
    EXPECT_EQ(ds.value(QStringLiteral("VeltraneAccountName")).toString(), QStringLiteral("NE"));
    // The received date is the timestamp cut to midnight, and the week column holds 12 Jan 2014.
    EXPECT_EQ(ds.value(QStringLiteral("QuoteBranchRecdDate")), at(2014, 1, 10));
    EXPECT_EQ(ds.value(QStringLiteral("WeekBranchRecd")), at(2014, 1, 12));
    // Derived from the received time (10 Jan 16:00), the completed time (13 Jan 10:00) and the
    // program folder's holidays.
    EXPECT_FLOAT_EQ(ds.value(QStringLiteral("CompTimeHrs")).toFloat(), 18);
    // Daywork set with win status 1 comes back as status 9, and OutsideChange is cleared.
    EXPECT_EQ(ds.value(QStringLiteral("QWinStatus")).toInt(), 9);
    EXPECT_FALSE(ds.value(QStringLiteral("OutsideChange")).toBool());
    ds.setCurrentRow(0); // A
    EXPECT_TRUE(ds.isNull(QStringLiteral("WeekCompleted")));
    EXPECT_EQ(ds.value(QStringLiteral("CompletedCount")).toInt(), 0);
}

TEST_F(JovctlTest, HashPasswordPrintsAValueTheInstallationFileAccepts)
{
    // The password comes on standard input, and only its first line is used.
    const CtlRun r = jovctl({QStringLiteral("hash-password")}, "Tangerine 7\r\nsecond line\n");
    ASSERT_EQ(r.exit, 0) << r.err.constData();
    const QString hash = QString::fromUtf8(r.out).trimmed();
    // The printed hash must not contain the password text.
    EXPECT_FALSE(hash.contains(QStringLiteral("angerine")));

    QFile ini(dir.filePath(InstallSettings::kFileName));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Passwords]\nManager=" + hash.toUtf8() + "\n");
    ini.close();
    const InstallSettings install = InstallSettings::load(dir.path());
    // The upper-case form matches and a shorter password does not, so the printed value works as
    // the Manager hash in the installation file's Passwords section.
    EXPECT_TRUE(InstallSettings::matches(QStringLiteral("TANGERINE 7"), install.managerPasswordHash));
    EXPECT_FALSE(InstallSettings::matches(QStringLiteral("tangerine"), install.managerPasswordHash));

    // Never from the command line, and never an empty password.
    for (const auto& [args, input] : {std::pair{QStringList{"hash-password", "Tangerine"}, QByteArray("x\n")},
                                      std::pair{QStringList{"hash-password"}, QByteArray("\n")},
                                      std::pair{QStringList{"hash-password"}, QByteArray()}}) {
        const CtlRun bad = jovctl(args, input);
        EXPECT_EQ(bad.exit, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(bad.out.isEmpty());
    }
}

// The report runs on the GUI application the console tool makes for it alone (offscreen), with
// or without global options before the command; an empty selection writes nothing.
TEST_F(JovctlTest, ReportWritesThePdfOfTheSelectedQuotes)
{
    insert({{"Project Name", QStringLiteral("Harbor Point")},
            {"QuoteBranchRecd", at(2014, 1, 10, 9)},
            {"QuoteBranchRecdDate", at(2014, 1, 10)},
            {"QWinStatus", 1}});
    // Given without an extension; the tool writes quotes.pdf.
    const QString pdf = dir.filePath(QStringLiteral("out/quotes"));
    const CtlRun r =
        jovctl({QStringLiteral("--program-folder"), test::programDir(), QStringLiteral("report"), quoteFile,
                QStringLiteral("--from"), QStringLiteral("2014-01-01"), QStringLiteral("--to"),
                QStringLiteral("2014-01-31"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exit, 0) << r.err.constData();
    QFile written(pdf + QStringLiteral(".pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");

    const QString none = dir.filePath(QStringLiteral("none"));
    // A range with no quotes exits 1 with the message shown and creates no PDF.
    const CtlRun empty =
        jovctl({QStringLiteral("report"), quoteFile, QStringLiteral("--from"), QStringLiteral("2015-01-01"),
                QStringLiteral("--to"), QStringLiteral("2015-01-31"), QStringLiteral("--pdf"), none});
    EXPECT_EQ(empty.exit, 1);
    EXPECT_TRUE(empty.err.contains("No entries found for these parameters.")) << empty.err.constData();
    EXPECT_FALSE(QFile::exists(none + QStringLiteral(".pdf")));
}

// --xls writes the workbook of the report window's "Create XLS"; xls-dump reads it back.
TEST_F(JovctlTest, ReportXlsWritesTheWorkbookWithOneSheetPerWarehouse)
{
    // One quote at each of warehouses T1 and T2, so the --warehouse filter can be checked.
    for (const char* w : {"T1", "T2"})
        insert({{"Project Name", QStringLiteral("Harbor Point ") + QLatin1String(w)},
                {"QuoteBranchRecd", at(2014, 1, 10, 9)},
                {"QuoteBranchRecdDate", at(2014, 1, 10)},
                {"QFabCost", 80.0},
                {"QFabSell", 100.0},
                {"Warehouse", QLatin1String(w)},
                {"QWinStatus", 1}});
    const QString xls = dir.filePath(QStringLiteral("Report.XLS"));
    const QStringList range{QStringLiteral("--from"), QStringLiteral("2014-01-01"), QStringLiteral("--to"),
                            QStringLiteral("2014-01-31")};
    const CtlRun r =
        jovctl(QStringList{QStringLiteral("report"), quoteFile} + range +
               QStringList{QStringLiteral("--xls"), xls, QStringLiteral("--weekly-subtotals"),
                           QStringLiteral("0"), QStringLiteral("--warehouse"), QStringLiteral("T2"),
                           QStringLiteral("--settings"), dir.filePath(QStringLiteral("none.ini"))});
    // Points --settings at a file that does not exist; on success the tool prints the path of the
    // workbook it wrote.
    ASSERT_EQ(r.exit, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), xls);
    const CtlRun dump = jovctl({QStringLiteral("xls-dump"), xls});
    ASSERT_EQ(dump.exit, 0) << dump.err.constData();
    // xls-dump prints a tab-separated "sheet" line for each worksheet, and only T2's sheet and
    // quote may appear.
    EXPECT_TRUE(dump.out.contains("sheet\tT2\n")) << dump.out.constData();
    EXPECT_TRUE(dump.out.contains("Harbor Point T2"));
    EXPECT_FALSE(dump.out.contains("Harbor Point T1"));
    // The totals row must hold SUM formulas, not only fixed numbers.
    EXPECT_TRUE(dump.out.contains("TOTALS:"));
    EXPECT_TRUE(dump.out.contains("=SUM(")) << dump.out.constData();

    // Both outputs, or a flag that is neither 0 nor 1: usage errors, nothing written.
    const QString other = dir.filePath(QStringLiteral("Other.xls"));
    for (const QStringList& extra :
         {QStringList{QStringLiteral("--xls"), other, QStringLiteral("--pdf"), other},
          QStringList{QStringLiteral("--xls"), other, QStringLiteral("--win-colors"), QStringLiteral("2")}}) {
        const CtlRun bad = jovctl(QStringList{QStringLiteral("report"), quoteFile} + range + extra);
        EXPECT_EQ(bad.exit, 2) << extra.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(other));
    }
    // An empty range exits 1 with the report window's message and writes no workbook.
    const CtlRun none = jovctl(QStringList{QStringLiteral("report"), quoteFile, QStringLiteral("--xls"),
                                           other, QStringLiteral("--from"), QStringLiteral("2015-01-01"),
                                           QStringLiteral("--to"), QStringLiteral("2015-01-31")});
    EXPECT_EQ(none.exit, 1);
    EXPECT_TRUE(none.err.contains("There were no Quotes discovered.")) << none.err.constData();
    EXPECT_FALSE(QFile::exists(other));
}
