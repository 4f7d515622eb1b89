/*
 * Tests dumpWorkbook and the jovctl xls-dump command. Both print each sheet as a "sheet" line
 * followed by one tab-separated line per cell: address, type, value, number format and formula.
 * The exit code is 0 on success, 1 for an unreadable workbook or unknown sheet, and 2 for a usage
 * error.
 */
#include "XlsTestSupport.h"

#include "xls/Workbook.h"
#include "xls/XlsDump.h"

#include <QDir>
#include <QTemporaryDir>

using namespace jov;
using namespace jov::xls;

TEST(XlsDump, PrintsCellsWithTypeValueFormatAndFormula)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dump.xls"));
    {
        const auto book = Workbook::create(QStringLiteral("One"));
        Sheet& s = book->sheet(0);
        s.setText(0, 0, QStringLiteral("tab\there\\"));
        s.setNumber(0, 1, 1234.5);
        s.setNumberFormat(0, 1, CellStyles::quoteFormat(3));
        s.setFormula(1, 1, QStringLiteral("B1*2"));
        // A3 only gets a format, and it still appears as a blank cell.
        s.setNumberFormat(2, 0, CellStyles::quoteFormat(8));
        book->addSheet(QStringLiteral("Two")).setBoolean(0, 0, false);
        book->save(path);
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(dumpWorkbook(path, QString(), o, e), 0);
    EXPECT_EQ(out, QStringLiteral("sheet\tOne\n"
                                  "A1\ttext\ttab\\there\\\\\tGeneral\t\n"
                                  "B1\tnumber\t1234.5\t#,##0.00\t\n"
                                  "B2\tformula\t2469\tGeneral\t=B1*2\n"
                                  "A3\tblank\t\tm/d/y\t\n"
                                  "sheet\tTwo\n"
                                  "A1\tboolean\tFALSE\tGeneral\t\n"));

    out.clear();
    // The sheet name is matched without regard to case, so "two" selects only Two.
    EXPECT_EQ(dumpWorkbook(path, QStringLiteral("two"), o, e), 0);
    EXPECT_EQ(out, QStringLiteral("sheet\tTwo\nA1\tboolean\tFALSE\tGeneral\t\n"));

    EXPECT_EQ(dumpWorkbook(path, QStringLiteral("Three"), o, e), 1);
    EXPECT_TRUE(err.contains(QLatin1String("no worksheet \"Three\"")));
}

TEST(XlsDump, TheConsoleToolPrintsAWorkbook)
{
    QProcess p;
    // Runs the built tool on the LibreOffice-made master workbook, limited to its Quote sheet.
    p.start(QStringLiteral(JOV_TEST_PROGRAM_DIR "/jovctl"),
            {QStringLiteral("--program-folder"), QStringLiteral(JOV_TEST_PROGRAM_DIR),
             QStringLiteral("xls-dump"), test::masterWorkbook(), QStringLiteral("--sheet"),
             QStringLiteral("Quote")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("sheet\tQuote\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("B5\tformula\t1503.5\tGeneral\t=SUM(B3:B4)\n")))
        << out.toStdString();

    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("bad.xls")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    p.start(QStringLiteral(JOV_TEST_PROGRAM_DIR "/jovctl"),
            {QStringLiteral("--program-folder"), QStringLiteral(JOV_TEST_PROGRAM_DIR),
             QStringLiteral("xls-dump"), bad.fileName()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("lacks the signature"));

    p.start(QStringLiteral(JOV_TEST_PROGRAM_DIR "/jovctl"), {QStringLiteral("xls-dump")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2) << "no file is a usage error";
}
