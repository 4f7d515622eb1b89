/*
 * Runs jovctl totals on a quote file filled with quotetest::sampleQuotes, always for March 2014.
 * The CSV output, with CRLF line ends, is compared with fixed text. The text is the header, then
 * the level 0 grid footer over all quotes, then group rows whose level column tells day (1) from
 * week (2). The tests also check the --group choices, the --recent-last order and the refusal of
 * an unknown group.
 */
#include "db/Connection.h"
#include "grid/quote_test_source.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// A timeout leaves exit at -1 and both texts empty.
struct CtlOutput
{
    int exit = -1;
    QString out;
    QString err;
};

class TotalsCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("JOV.mdb"));
        test::copyInstallationFile(QStringLiteral("JovInit.mdb"), file);
        Connection c;
        c.setInfo(ConnectionInfo::sqliteFile(file));
        c.open();
        quotetest::insert(c, quotetest::sampleQuotes());
    }

    // The date range is fixed to 2014-03-01 through 2014-03-31; options are appended after it.
    CtlOutput totals(const QStringList& options)
    {
        QProcess p;
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("totals"), file, QStringLiteral("--from"),
                            QStringLiteral("2014-03-01"), QStringLiteral("--to"),
                            QStringLiteral("2014-03-31")} +
                    options);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir dir;
    QString file;
};

const QString kHeader =
    QStringLiteral("level,group,count,Fab Cost,Fab Sell,Loose Cost,Loose Sell,Overall Sell,"
                   "Fab %,Loose %,Overall %,On Time,AvgTime,24-48,Won\r\n");
// The footer covers all 10 quotes. Amounts of 1,000 and above are quoted because of their
// thousands comma. Fab % is (1000 − 800) / 1000 = 20.0%, loose % is (100 − 50) / 100 = 50.0%, and
// overall % is (1100 − 850) / 1100 = 22.7%.
const QString kGridFooter =
    QStringLiteral("0,,10,800.00,\"1,000.00\",50.00,100.00,\"1,100.00\",20.0%,50.0%,22.7%,"
                   "On Time: 88%,AvgTime: 17.3,24-48: 12%,Won: 40%\r\n");

} // namespace

TEST_F(TotalsCommandTest, GridFooterFirstThenWeeksNewestFirstWithTheirDaysInOrder)
{
    // Each week's day rows come before that week's row, and the week of 3/17 comes before that of
    // 3/10. The week of 3/10 counts 5 + 3 = 8 quotes, and its figures equal the grid footer's
    // apart from AvgTime.
    const CtlOutput r = totals({QStringLiteral("--group"), QStringLiteral("week-day")});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    // Group footers leave out what only the grid footer sums ("AvgTime") and show no ratios
    // for quotes not yet completed.
    EXPECT_EQ(
        r.out.toStdString(),
        (kHeader + kGridFooter +
         "1,Monday 3/17,2,0.00,0.00,0.00,0.00,0.00,,,,,,,\r\n"
         "2,Week Quote Received : 3/17 through 3/23/2014,2,0.00,0.00,0.00,0.00,0.00,,,,,,,\r\n"
         "1,Monday 3/10,5,500.00,625.00,50.00,100.00,725.00,20.0%,50.0%,24.1%,On Time:100%,,24-48:  0%,"
         "Won: 40%\r\n"
         "1,Tuesday 3/11,3,300.00,375.00,0.00,0.00,375.00,20.0%,,20.0%,On Time: 67%,,24-48: 33%,\r\n"
         "2,Week Quote Received : 3/10 through 3/16/2014,8,800.00,\"1,000.00\",50.00,100.00,\"1,100.00\","
         "20.0%,50.0%,22.7%,On Time: 88%,,24-48: 12%,Won: 40%\r\n")
            .toStdString());
}

TEST_F(TotalsCommandTest, GroupingOptions)
{
    // Without --group, only the header and the grid footer are printed.
    CtlOutput r = totals({});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, kHeader + kGridFooter);

    // With --recent-last the days run oldest first. mid(1) drops the header, and section(0, 1)
    // keeps the level and group columns.
    r = totals({QStringLiteral("--group"), QStringLiteral("day"), QStringLiteral("--recent-last")});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    QStringList groups;
    for (const QString& line : r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
        groups << line.section(QLatin1Char(','), 0, 1);
    EXPECT_EQ(groups, QStringList({"0,", "1,Monday 3/10", "1,Tuesday 3/11", "1,Monday 3/17"}));

    // An unknown group value exits with 2, names the allowed values and prints nothing on stdout.
    r = totals({QStringLiteral("--group"), QStringLiteral("month")});
    EXPECT_EQ(r.exit, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--group: \"month\" is none of none, week, day, week-day.")))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}
