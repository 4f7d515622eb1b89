/*
 * Tests the workbook writer from outside. Saved files are read back through readWithXlrd, which
 * returns cells, formats, fills, merges, names and column widths as JSON, so the checks cover what
 * a separate reader sees. The tests cover a master saved unchanged, a master filled with values,
 * formats, fills and widths, a workbook built from nothing, and refusing to overwrite a file
 * another program holds.
 */
#include "XlsTestSupport.h"

#include "xls/CellAddress.h"
#include "xls/FileInUse.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace jov;
using namespace jov::xls;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the byte
// comparison instead of throwing.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(XlsWrite, AnUnchangedWorkbookReadsTheSameEverywhere)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.xls"));
    // Opened and saved with no change in between, so any difference the reader sees comes from the
    // writer alone.
    Workbook::open(test::masterWorkbook())->save(copy);

    EXPECT_EQ(test::readWithXlrd(copy), test::readWithXlrd(test::masterWorkbook()));
    // Saving what was read gives the same bytes again: nothing drifts from save to save.
    QTemporaryDir again;
    Workbook::open(copy)->save(again.filePath(QStringLiteral("again.xls")));
    EXPECT_EQ(fileBytes(again.filePath(QStringLiteral("again.xls"))), fileBytes(copy));
}

TEST(XlsWrite, AFilledMasterKeepsEverythingItDidNotChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filled.xls"));
    {
        const auto book = Workbook::open(test::masterWorkbook());
        Sheet& s = *book->findSheet(QStringLiteral("quote"));
        s.setText(1, 1, QStringLiteral("ACME Sprinkler Ltd."));
        s.setNumber(3, 1, 4); // B4: the formulas over it compute again
        // Appends " 4711" to D1's own text, which must then read "Job 4711"; D6 is expected to
        // read "Quote Form Job 4711" after the save.
        s.setText(0, 3, s.value(0, 3).text.text + QStringLiteral(" 4711"));
        s.setText(6, 0, QStringLiteral("Straße ✓"));
        // Each quote format gets its own row in column E, from row 11 down, all holding the same
        // number, so the loop below can check format by format.
        for (int f = 0; f < CellStyles::kQuoteFormatCount; ++f) {
            s.setNumber(10 + f, 4, 1234.5678);
            s.setNumberFormat(10 + f, 4, CellStyles::quoteFormat(f));
            s.setAlignment(10 + f, 4, HorizontalAlignment::Right);
        }
        s.setFillColor(7, 0, 10);                            // red
        s.setFillColor(7, 1, 50);                            // palette entry 50
        s.setNumberFormat(8, 2, CellStyles::quoteFormat(3)); // a format on a cell not there yet
        // Widths are kept in 1/256 of a character, so 20 becomes 5120 and 5.5 becomes 1408, as
        // checked below.
        s.setColumnWidth(1, 20);
        s.setColumnWidth(7, 5.5);
        book->save(path);
    }

    const QJsonObject before = test::readWithXlrd(test::masterWorkbook());
    const QJsonObject after = test::readWithXlrd(path);
    auto cell = [&](const char* name) {
        return test::xlrdCell(after, QStringLiteral("Quote"), QString::fromLatin1(name));
    };
    EXPECT_EQ(cell("B2").value(QStringLiteral("value")).toString(), QStringLiteral("ACME Sprinkler Ltd."));
    EXPECT_EQ(
        cell("B2").value(QStringLiteral("fill")),
        test::xlrdCell(before, QStringLiteral("Quote"), QStringLiteral("B2")).value(QStringLiteral("fill")))
        << "the cell keeps its yellow fill";
    EXPECT_EQ(cell("D1").value(QStringLiteral("value")).toString(), QStringLiteral("Job 4711"));
    EXPECT_EQ(cell("A7").value(QStringLiteral("value")).toString(), QStringLiteral("Straße ✓"));
    // With B4 now 4, C4 = B3*B4 comes to 6002, which means B3 holds 1500.5.
    EXPECT_EQ(cell("C4").value(QStringLiteral("value")).toDouble(), 6002.0) << "B3*B4 with the new B4";
    EXPECT_EQ(cell("B5").value(QStringLiteral("value")).toDouble(), 1504.5);
    EXPECT_EQ(cell("C6").value(QStringLiteral("value")).toDouble(), 1492.5);
    EXPECT_EQ(cell("D6").value(QStringLiteral("value")).toString(), QStringLiteral("Quote Form Job 4711"));
    for (int f = 0; f < CellStyles::kQuoteFormatCount; ++f) {
        const QJsonObject c = cell(cellName(10 + f, 4).toLatin1().constData());
        EXPECT_EQ(c.value(QStringLiteral("format")).toString(), CellStyles::quoteFormat(f)) << f;
        // The loop set Right alignment, which the reader reports as 3.
        EXPECT_EQ(c.value(QStringLiteral("align")).toInt(), 3) << f;
        EXPECT_EQ(c.value(QStringLiteral("value")).toDouble(), 1234.5678) << f;
    }
    EXPECT_EQ(cell("A8").value(QStringLiteral("fill")).toInt(), 10);
    EXPECT_EQ(cell("A8").value(QStringLiteral("pattern")).toInt(), 1);
    EXPECT_EQ(cell("B8").value(QStringLiteral("fill")).toInt(), 50);
    EXPECT_EQ(cell("C9").value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00"));
    const QJsonObject widths =
        test::xlrdSheet(after, QStringLiteral("Quote")).value(QStringLiteral("widths")).toObject();
    EXPECT_EQ(widths.value(QStringLiteral("1")).toInt(), 20 * 256);
    EXPECT_EQ(widths.value(QStringLiteral("7")).toInt(), 1408);

    // Everything else is as it was: other cells, their formats and fonts, merges, names, sheets.
    const QSet<QString> changed{QStringLiteral("B2"), QStringLiteral("B4"), QStringLiteral("D1"),
                                QStringLiteral("C4"), QStringLiteral("B5"), QStringLiteral("C6"),
                                QStringLiteral("D6")};
    const QJsonObject oldCells =
        test::xlrdSheet(before, QStringLiteral("Quote")).value(QStringLiteral("cells")).toObject();
    const QJsonObject newCells =
        test::xlrdSheet(after, QStringLiteral("Quote")).value(QStringLiteral("cells")).toObject();
    for (auto it = oldCells.begin(); it != oldCells.end(); ++it) {
        if (!changed.contains(it.key())) {
            EXPECT_EQ(newCells.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    EXPECT_EQ(test::xlrdSheet(after, QStringLiteral("Quote")).value(QStringLiteral("merged")),
              test::xlrdSheet(before, QStringLiteral("Quote")).value(QStringLiteral("merged")));
    EXPECT_EQ(after.value(QStringLiteral("names")), before.value(QStringLiteral("names")));
    EXPECT_EQ(test::xlrdSheet(after, QStringLiteral("Data")),
              test::xlrdSheet(before, QStringLiteral("Data")));
    // Columns 1 and 7 were resized; columns 0, 2 and 3 must keep the master's widths.
    for (const char* col : {"0", "2", "3"})
        EXPECT_EQ(widths.value(QLatin1String(col)), test::xlrdSheet(before, QStringLiteral("Quote"))
                                                        .value(QStringLiteral("widths"))
                                                        .toObject()
                                                        .value(QLatin1String(col)))
            << col;
}

TEST(XlsWrite, ANewWorkbookFromNothingWithSeveralSheets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xls"));
    {
        const auto book = Workbook::create(QStringLiteral("Report"));
        Sheet& s = book->sheet(0);
        s.setText(0, 0, QStringLiteral("Branch"));
        s.setText(0, 1, QStringLiteral("Sell"));
        s.setText(1, 0, QStringLiteral("North"));
        s.setNumber(1, 1, 1000);
        s.setText(2, 0, QStringLiteral("North")); // a shared text used twice
        s.setNumber(2, 1, 500.25);
        s.setFormula(3, 1, QStringLiteral("=SUM(B2:B3)"));
        s.setNumberFormat(3, 1, CellStyles::quoteFormat(3));
        s.setFillColor(0, 0, 13);
        s.setBoolean(4, 0, true);
        // Rows 10 to 309 hold 0 to 299, so C310 must read 299.
        for (int r = 0; r < 300; ++r) // many rows: several row blocks
            s.setNumber(10 + r, 2, r);
        Sheet& second = book->addSheet(QStringLiteral("Notes"));
        // Must come back with all 9000 characters, both through readWithXlrd and through
        // Workbook::open.
        second.setText(0, 0, QString(9000, u'é')); // a text over several records
        // Sheet names clash regardless of case, so NOTES collides with Notes; a/b holds a
        // character a sheet name may not contain.
        EXPECT_THROW(book->addSheet(QStringLiteral("NOTES")), XlsError);
        EXPECT_THROW(book->addSheet(QStringLiteral("a/b")), XlsError);
        // Row 65536 and column 256 are each one past the last valid index, so both throw.
        EXPECT_THROW(s.setNumber(65536, 0, 1), XlsError);
        EXPECT_THROW(s.setNumber(0, 256, 1), XlsError);
        book->save(path);
    }
    const QJsonObject book = test::readWithXlrd(path);
    EXPECT_EQ(test::xlrdCell(book, QStringLiteral("Report"), QStringLiteral("A3"))
                  .value(QStringLiteral("value"))
                  .toString(),
              QStringLiteral("North"));
    const QJsonObject sum = test::xlrdCell(book, QStringLiteral("Report"), QStringLiteral("B4"));
    EXPECT_EQ(sum.value(QStringLiteral("value")).toDouble(), 1500.25);
    EXPECT_EQ(sum.value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(test::xlrdCell(book, QStringLiteral("Report"), QStringLiteral("A1"))
                  .value(QStringLiteral("fill"))
                  .toInt(),
              13);
    EXPECT_EQ(test::xlrdCell(book, QStringLiteral("Report"), QStringLiteral("A5"))
                  .value(QStringLiteral("type"))
                  .toString(),
              QStringLiteral("boolean"));
    EXPECT_EQ(test::xlrdCell(book, QStringLiteral("Report"), QStringLiteral("C310"))
                  .value(QStringLiteral("value"))
                  .toDouble(),
              299);
    EXPECT_EQ(test::xlrdCell(book, QStringLiteral("Notes"), QStringLiteral("A1"))
                  .value(QStringLiteral("value"))
                  .toString(),
              QString(9000, u'é'));

    const auto reread = Workbook::open(path);
    // Reopening with the writer's own reader shows that the formula text was kept, not only its
    // result.
    EXPECT_EQ(reread->sheet(0).formulaText(3, 1), QStringLiteral("=SUM(B2:B3)"));
    EXPECT_EQ(reread->sheet(1).value(0, 0).text.text.size(), 9000);
}

TEST(XlsWrite, SavingRefusesAFileInUseAndNeverLeavesAHalfFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Job 1.xls"));
    const auto book = Workbook::create();
    book->sheet(0).setText(0, 0, QStringLiteral("first"));
    book->save(path);
    const QByteArray saved = fileBytes(path);
    book->sheet(0).setText(0, 0, QStringLiteral("second"));

    // Each refusal must be seen by isFileInUse. It must also raise an XlsError that says the file
    // is open in another program, and leave the bytes of the first save untouched.
    auto expectRefused = [&](const char* why) {
        EXPECT_TRUE(isFileInUse(path)) << why;
        try {
            book->save(path);
            ADD_FAILURE() << why << ": saved";
        } catch (const XlsError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String("open in another program"))) << why;
        }
        EXPECT_EQ(fileBytes(path), saved) << why;
    };

    // LibreOffice's lock file beside the workbook.
    const QString lockFile = dir.filePath(QStringLiteral(".~lock.Job 1.xls#"));
    QFile(lockFile).open(QIODevice::WriteOnly);
    expectRefused("lock file");
    QFile::remove(lockFile);
    EXPECT_FALSE(isFileInUse(path));

    // Another program's lock on the file itself (a record lock, as LibreOffice takes).
    QProcess holder;
    // A helper process takes an exclusive lockf on the file, prints a line, then blocks reading
    // standard input, so it holds the lock until its write channel closes.
    holder.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                      QStringLiteral("import fcntl,sys,time\n"
                                                                     "f=open(sys.argv[1],'r+b')\n"
                                                                     "fcntl.lockf(f,fcntl.LOCK_EX)\n"
                                                                     "print('locked',flush=True)\n"
                                                                     "sys.stdin.read()\n"),
                                                      path});
    // Waiting for the printed line means the lock is in place before the save is tried.
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    expectRefused("record lock");
    // Closing stdin ends the helper's read, so it exits and the lock goes away.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));

    // With both locks gone, the change made after the first save is written normally.
    book->save(path);
    EXPECT_EQ(Workbook::open(path)->sheet(0).value(0, 0).text.text, QStringLiteral("second"));

    // A target that cannot be written: an error, and no file or temporary file left.
    const QString missing = dir.filePath(QStringLiteral("no such folder/out.xls"));
    EXPECT_THROW(book->save(missing), XlsError);
    // Hidden files are counted too, so the failed save may leave behind neither a partial file nor
    // a temporary one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
