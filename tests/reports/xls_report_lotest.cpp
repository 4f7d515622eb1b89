/*
 * Checks that the weekly, total and margin cells of a generated 97-2003 XLS report compute the
 * expected figures once LibreOffice recalculates them. The helper converts the workbook headless
 * into CSV files and returns each file's name followed by its text. The test builds a report over
 * two warehouses from a fresh SQLite copy, then compares whole rows of the T1 sheet and parts of
 * the T2 sheet.
 */
#include "XlsReportFixture.h"

#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace jov;

namespace {

// LibreOffice recalculates a 97-2003 workbook's formulas when it loads one: the CSV shows
// what the formulas compute, not what the file cached.
QStringList recalculatedCsv(const QString& workbook, const QString& outDir)
{
    // Static, so one LibreOffice user profile is made per test process and reused across calls,
    // away from any profile of the person running the tests.
    static QTemporaryDir profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
             QStringLiteral("--outdir"), outDir, workbook});
    EXPECT_TRUE(p.waitForFinished(240000)) << "LibreOffice did not finish";
    // Merged channels let the failure message show LibreOffice's stdout and stderr together.
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    QStringList out;
    // Sorting by name puts the T1 sheet's file before T2's, which the test's csv[0] and csv[1]
    // rely on.
    for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        QFile f(QDir(outDir).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out << name + QLatin1Char('\n') + QString::fromUtf8(f.readAll());
    }
    return out;
}

} // namespace

TEST(XlsReportLibreOffice, TheWeeklySumsTotalsAndMarginsComputeAsCached)
{
    const auto scratch = test::ScratchDatabase::sqliteCopy();
    const auto db = scratch->connect();
    test::addTwoWeeks(*db);
    test::addXlsQuote(*db, {"2026-03-04", 2, 3, 10, 20, 0, 0, "Echo", "T2"});
    XlsReportRequest r = test::xlsRequest(*db, QString(), true);
    // Two warehouses give two sheets, hence two CSV files.
    r.warehouses = QStringList{QStringLiteral("T1"), QStringLiteral("T2")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report.xls"));
    const ReportRunResult result = XlsReportRun::create(r, path);
    ASSERT_TRUE(result.produced);

    const QStringList csv = recalculatedCsv(path, dir.path());
    ASSERT_EQ(csv.size(), 2);
    const QStringList t1 = csv[0].split(QLatin1Char('\n'));
    EXPECT_TRUE(t1[0].endsWith(QStringLiteral("-T1.csv"))) << t1[0].toStdString();
    // Lines after the file name: row n of the sheet is line n.
    EXPECT_EQ(t1[7], QStringLiteral("WEEK:,Won: 50%,,,10,800.00,\"1,000.00\",20.0%,0.00,0.00,,20.0%,"))
        << t1[7].toStdString();
    EXPECT_EQ(t1[11], QStringLiteral("WEEK:,Won:  0%,,,12,500.00,400.00,-25.0%,150.00,300.00,50.0%,7.1%,"))
        << t1[11].toStdString();
    EXPECT_EQ(t1[13], QStringLiteral(
                          "TOTALS:,Won: 33%,,,22,\"1,300.00\",\"1,400.00\",7.1%,150.00,300.00,50.0%,14.7%,"))
        << t1[13].toStdString();
    const QStringList t2 = csv[1].split(QLatin1Char('\n'));
    EXPECT_TRUE(t2[5].contains(QStringLiteral("Echo")));
    EXPECT_TRUE(t2[6].startsWith(QStringLiteral("WEEK:,Won:100%,,,3,")));
}
