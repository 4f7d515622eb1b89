/*
 * Tests QuoteFormFile and TransferFileName. It checks that the cell assignments table of
 * QuoteFormXLS.mdb is brought into step, that a missing or outdated file is reported, and how a
 * typed name becomes a checked transfer file name. scalar opens its own SQLite connection to the
 * assignments file for each query. The tests can therefore change and inspect the table around the
 * QuoteFormFile calls.
 */
#include "TransferFixture.h"

#include "xls/TransferFileName.h"

using namespace jov;
using jov::test::TransferTest;

// The assignments file does not depend on the quote database's engine; these cases share
// the fixture's program folder.
class QuoteFormFileTest : public TransferTest
{
protected:
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        // Each call uses a new connection.
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(program + QStringLiteral("QuoteFormXLS.mdb")));
        c.open();
        return c.scalar(sql, params);
    }
};

TEST_P(QuoteFormFileTest, BringingInStepKeepsCellsAddsNewColumnsAndDropsOldOnes)
{
    // Before the step, one row gets a different source, two rows are removed and one unknown field
    // is added.
    scalar(QStringLiteral("UPDATE \"CellAssignments\" SET \"Source\" = 'Quote' WHERE \"Field\" = 'ShipTo1'"));
    scalar(QStringLiteral("DELETE FROM \"CellAssignments\" WHERE \"Field\" IN ('QNotes', 'PONumber')"));
    scalar(QStringLiteral(
        "INSERT INTO \"CellAssignments\" (\"Field\", \"Cell\", \"Source\") VALUES ('Gone', 'A1', "
        "'Quote')"));
    QuoteFormFile form(program, QStringLiteral("Vantrel System"));
    ASSERT_TRUE(form.bringInStep());
    // Closed before the checks below query the file.
    form.close();
    auto source = [&](const char* field) {
        return scalar(QStringLiteral("SELECT \"Source\" FROM \"CellAssignments\" WHERE \"Field\" = ?"),
                      {QLatin1String(field)})
            .toString();
    };
    // The two removed rows come back, each with its own source.
    EXPECT_EQ(source("QNotes"), QStringLiteral("Quote"));
    EXPECT_EQ(source("PONumber"), QStringLiteral("Header"));
    EXPECT_EQ(source("ShipTo1"), QStringLiteral("Quote")); // a "Quote" row stays one
    EXPECT_EQ(source("ShipTo2"), QStringLiteral("Header"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Cell\" FROM \"CellAssignments\" WHERE \"Field\" = 'QFabSell'"))
                  .toString(),
              QStringLiteral("H23"));
    // The unknown field is dropped, and so are ID, JobID and CustomerID.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM \"CellAssignments\" WHERE \"Field\" IN ('Gone', 'ID', "
                              "'JobID', 'CustomerID')"))
            .toInt(),
        0);
    // Every column once: the shipped file was in step already, so the count stays.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"CellAssignments\"")).toInt(),
              scalar(QStringLiteral("SELECT count(DISTINCT \"Field\") FROM \"CellAssignments\"")).toInt());
}

TEST_P(QuoteFormFileTest, AMissingOrOutdatedFileIsReported)
{
    {
        // A folder that does not exist gives the locate caption.
        QuoteFormFile form(tempDir() + QStringLiteral("/nowhere"), QStringLiteral("Vantrel System"));
        EXPECT_FALSE(form.open(true));
        EXPECT_TRUE(messages.sawCaption(QStringLiteral("UNABLE TO LOCATE FILE")));
    }
    // With the table gone, the file exists but counts as out of date, and the message names its
    // full path.
    scalar(QStringLiteral("DROP TABLE \"CellAssignments\""));
    QuoteFormFile form(program, QStringLiteral("Vantrel System"));
    EXPECT_FALSE(form.open(true));
    EXPECT_TRUE(messages.sawCaption(QStringLiteral("FILE OUT OF DATE")));
    EXPECT_TRUE(messages.texts().last().startsWith(
        QStringLiteral("The file ") + program + QStringLiteral("QuoteFormXLS.mdb is out of date.\r\n\r\n")));
}

TEST_P(QuoteFormFileTest, TheFileNameCheck)
{
    // A different extension such as .xlsx becomes .XLS, while .xls keeps its case. A name is cut
    // at its first dot. Slashes, dots and colons of a path are dropped, and a blank name gives an
    // empty one.
    const struct
    {
        const char* typed;
        const char* checked;
    } cases[] = {
        {"Job.xlsx", "Job.XLS"},
        {"Job", "Job.XLS"},
        {"Job.xls", "Job.xls"},
        {"a.b.xls", "a.XLS"},
        {"../../etc/passwd", "etcpasswd.XLS"},
        {"C:\\JOV\\x", "CJOVx.XLS"},
        {"  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransferFileName::checked(QLatin1String(c.typed)), QLatin1String(c.checked)) << c.typed;
    EXPECT_TRUE(TransferFileName::isMaster(TransferFileName::checked(QStringLiteral("QuoteFormInit.XLS"))));
    // The suggestion is the job name followed by month-day-two-digit year: 9 March 2026 gives
    // 3-9-26.
    EXPECT_EQ(TransferFileName::suggested(QStringLiteral("Harbor Tower"), QDate(2026, 3, 9)),
              QStringLiteral("Harbor Tower 3-9-26.XLS"));
}

JOV_INSTANTIATE_DB_TEST(QuoteFormFileTest);
