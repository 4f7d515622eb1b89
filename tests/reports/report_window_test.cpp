/*
 * Checks the report window's rules that don't need a window to be built. These cover default and
 * picked output file names, warehouse list sizing, the four saved options and how MonthlyTable
 * reports a missing or unreadable file. Each test builds its files in a QTemporaryDir, so nothing
 * outside that folder is read or written.
 */
#include "reports/MonthlyTable.h"
#include "reports/ReportWindowOptions.h"
#include "reports/ReportWindowRules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

// The third argument chooses the folder: false keeps the program folder and true uses the data
// folder. The PDF name has a lower-case extension and the XLS name an upper-case one.
TEST(ReportWindowRules, DefaultNamesGoToTheDataFolderForANetworkProgram)
{
    const OutputNames local =
        ReportWindowRules::defaultNames(QStringLiteral("/opt/jov/"), QStringLiteral("/home/u/JOV"), false);
    EXPECT_EQ(local.pdf, QStringLiteral("/opt/jov/JOV.pdf"));
    EXPECT_EQ(local.xls, QStringLiteral("/opt/jov/JOV.XLS"));
    const OutputNames shared = ReportWindowRules::defaultNames(QStringLiteral("\\\\server\\share\\JOV\\"),
                                                               QStringLiteral("/home/u/JOV"), true);
    EXPECT_EQ(shared.pdf, QStringLiteral("/home/u/JOV/JOV.pdf"));
    EXPECT_EQ(shared.xls, QStringLiteral("/home/u/JOV/JOV.XLS"));
}

// The picked name is kept only when its extension matches, with case ignored ("report.PDF" survies
// for "pdf"). Otherwise, and also when there is no extension, the fallback name goes into the
// picked folder.
TEST(ReportWindowRules, PickedNameKeptOnlyWithItsExtension)
{
    struct Case
    {
        const char* picked;
        const char* ext;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"C:\\Out\\report.txt", "pdf", "JOV.pdf", "C:\\Out\\JOV.pdf"},
        {"C:\\Out\\report.PDF", "pdf", "JOV.pdf", "C:\\Out\\report.PDF"},
        {"C:\\Out\\list.xls", "xls", "JOV.XLS", "C:\\Out\\list.xls"},
        {"C:\\Out\\list.csv", "xls", "JOV.XLS", "C:\\Out\\JOV.XLS"},
        {"/home/u/out/list", "pdf", "JOV.pdf", "/home/u/out/JOV.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportWindowRules::chosenName(QLatin1String(c.picked), QLatin1String(c.ext),
                                                QLatin1String(c.fallback)),
                  QLatin1String(c.expected))
            << c.picked;
}

// From these numbers the group is 22 + 13 per row and stops growing at 16 rows: 22 + 3*13 = 61 and
// 22 + 16*13 = 230, so 20 warehouses also give 230.
TEST(ReportWindowRules, WarehouseListShowsAtMostSixteenRows)
{
    EXPECT_EQ(ReportWindowRules::warehouseGroupHeight(20), 230);
    EXPECT_EQ(ReportWindowRules::windowHeightWithWarehouses(20), 422);
    EXPECT_EQ(ReportWindowRules::warehouseGroupHeight(3), 61);
    QTemporaryDir dir;
    // Warehouses start checked only when a file named Checked.xxx exists in the given folder. Its
    // contents don't matter, so an empty file is enough.
    EXPECT_FALSE(ReportWindowRules::warehousesStartChecked(dir.path()));
    QFile marker(dir.filePath(QStringLiteral("Checked.xxx")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(ReportWindowRules::warehousesStartChecked(dir.path()));
}

TEST(ReportWindowOptions, DefaultsThenExactlyWhatWasSaved)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("JOV.ini"));
    // A missing ini file loads as the default-constructed options.
    EXPECT_EQ(ReportWindowOptions::load(ini), ReportWindowOptions());
    ReportWindowOptions o;
    o.weeklyXls = false;
    o.xlsWinColors = false;
    o.weekPaged = false;
    o.includeNotes = true;
    ASSERT_TRUE(o.save(ini));
    // All four changed flags come back unchanged after the save and load.
    EXPECT_EQ(ReportWindowOptions::load(ini), o);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The options are stored in the [Report] section, and booleans are written as true or false.
    EXPECT_TRUE(text.contains("[Report]"));
    EXPECT_TRUE(text.contains("ReportIncludeNotes=true"));
}

TEST(MonthlyTable, MissingFileIsFineAnUnreadableOneIsTold)
{
    QTemporaryDir dir;
    MonthlyTable t;
    QString message;
    // A missing table file counts as success but leaves the table closed.
    EXPECT_TRUE(t.open(dir.path(), false, &message));
    EXPECT_FALSE(t.isOpen());
    QFile bad(dir.filePath(MonthlyTable::kFileName));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database at all, just text");
    bad.close();
    // With true as the second argument, a file that exists but can't be read fails and gives the
    // longer message, which adds the lock and share advice.
    EXPECT_FALSE(t.open(dir.path(), true, &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("The file ")));
    EXPECT_TRUE(
        message.contains(QStringLiteral(" can not be accessed.\r\n\r\nPlease make sure that the file is not "
                                        "locked and the folder is shared.")));
    EXPECT_FALSE(t.open(dir.path(), false, &message));
    // With false, the message ends straight after "can not be accessed."
    EXPECT_TRUE(message.endsWith(QStringLiteral(" can not be accessed.")));
}
