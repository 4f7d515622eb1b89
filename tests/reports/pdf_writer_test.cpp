/*
 * Tests the direct PDF writer and ReportPdfRun, and checks the written files with pdftotext,
 * pdfinfo and qpdf. Most tests draw the same three-page report through threePages, with a header
 * and footer on every page. The tests check which characters the direct writer can encode. When a
 * text falls outside that set, the whole document goes through Qt's PDF device, and a last
 * argument of false forces that device. They also compare the recorded layouts of the two paths,
 * check that failed file operations leave no file behind, and check that a keyed page header is
 * laid out only when its key changes.
 */
#include "reports/PdfPageWriter.h"
#include "reports/ReportPdfRun.h"
#include "support/InjectedFailures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Merges error output into the result, so a failing tool's message shows in the assertion; -1
// stands for a process that did not exit normally.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Every entry of the cross-reference table points at its object.
void expectXrefPointsAtObjects(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // The trailer's startxref line holds the byte offset of the xref table; 10 is the length of
    // "startxref\n".
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    ASSERT_GT(start, 0);
    const qint64 xref = pdf.mid(start + 10, pdf.indexOf('\n', start + 10) - start - 10).toLongLong();
    ASSERT_TRUE(pdf.mid(xref, 5) == "xref\n");
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    // The line after "xref" is the subsection header, whose second number is the object count;
    // entries start at lines[2] with object 0, the free-list head, so the checks begin at object
    // 1.
    const int count = lines[1].split(' ')[1].toInt();
    ASSERT_GT(count, 6);
    for (int n = 1; n < count; ++n) {
        // Each entry begins with a ten-digit byte offset, and the object there must start with its
        // own number and generation 0.
        const qint64 at = lines[2 + n].left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(at).startsWith(QByteArray::number(n) + " 0 obj\n")) << "object " << n;
    }
}

// Three pages of texts in both faces and weights, with rules of each style.
void threePages(ReportEngine& e, const QStringList& extra = {})
{
    // The same header on every page: written once, referred to from the pages after.
    e.setPageHeader([](ReportEngine& r) {
        r.setFont(QStringLiteral("Arial Narrow"), 14);
        r.setBold(true);
        r.printCentred(QStringLiteral("Heading"));
        r.newLine();
        r.line(0.25, 10.75, r.y(), 2, PenStyle::Solid);
    });
    e.setPageFooter([](ReportEngine& r) {
        r.setY(r.pageHeight() - r.bottomMargin());
        r.printAt(r.leftMargin(), QStringLiteral("Page %1").arg(r.pageNumber()));
    });
    for (int page = 1; page <= 3; ++page) {
        e.setFont(QStringLiteral("Arial Narrow"), 8);
        // Parentheses and a backslash must be escaped inside PDF literal strings, so this text
        // checks the escaping when it is read back.
        e.printAt(1, QStringLiteral("Narrow (paren) back\\slash %1").arg(page));
        e.newLine();
        e.setFont(QStringLiteral("Arial"), 9);
        e.setBold(true);
        // Characters beyond ASCII but inside Windows Latin, so this bold line still stays on the
        // direct path.
        e.printAt(1, QStringLiteral("Bold \u20AC1,234.50 \u2013 \u201CM\u00FCller\u201D"));
        e.setBold(false);
        e.newLine();
        // One rule of each style at a different width, 0.1 apart, before the body moves below
        // them.
        e.line(0.25, 10.75, e.y(), 2, PenStyle::Dot);
        e.line(0.25, 10.75, e.y() + 0.1, 1, PenStyle::DashDot);
        e.line(0.25, 10.75, e.y() + 0.2, 0.5, PenStyle::Solid);
        e.moveY(0.3);
        for (const QString& t : extra) {
            e.printAt(1, t);
            e.newLine();
        }
        // Each page ends with newPage, yet the direct test expects exactly three pages, so end
        // must not add a blank fourth one.
        e.newPage();
    }
    e.end();
}

} // namespace

TEST(PdfPageWriter, WindowsLatinIsEncodableOtherScriptsAndControlsAreNot)
{
    // Windows Latin also covers characters that map into the 0x80 to 0x9F block, as well as the
    // printable ASCII ones.
    EXPECT_TRUE(PdfPageWriter::encodable(u"Caf\u00E9 \u20AC5 \u2013 \u2018q\u2019 \u0160 \u0178 ~"));
    // Another script, control characters, a soft hyphen and characters with no Windows Latin code
    // are all refused; each failure names its text.
    for (const char16_t* text : {u"\u05E9\u05DC\u05D5\u05DD", u"tab\there", u"\u0100", u"soft\u00ADhyphen",
                                 u"\U0001F600", u"\u2015", u"\x7F"})
        EXPECT_FALSE(PdfPageWriter::encodable(QStringView(text))) << QString::fromUtf16(text).toStdString();
    // winAnsi gives the one-byte code: Latin-1 letters keep their value, and the others in the
    // 0x80 block are remapped.
    EXPECT_EQ(PdfPageWriter::winAnsi(0x20AC), 0x80);
    EXPECT_EQ(PdfPageWriter::winAnsi(0x0178), 0x9F);
    EXPECT_EQ(PdfPageWriter::winAnsi(0x00E9), 0xE9);
}

TEST(PdfPageWriter, DirectReportIsValidAndGivesItsTextsInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("direct.pdf"));
    ReportRecorder rec;
    const ReportRunResult result =
        ReportPdfRun::write(path, ReportPage(), &rec, {}, [](ReportEngine& e) { threePages(e); });
    ASSERT_TRUE(result.produced);
    EXPECT_FALSE(result.message);
    expectXrefPointsAtObjects(path);
    int code = 0;
    const QString info = run(QStringLiteral("pdfinfo"), {path}, &code);
    EXPECT_EQ(code, 0) << info.toStdString();
    // 792 x 612 points is 11 x 8.5 inches at 72 points per inch, which is landscape.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612"))));
    EXPECT_TRUE(info.contains(QStringLiteral("Tessaron Fab Report")));
    EXPECT_FALSE(info.contains(QStringLiteral("Syntax Error")));
    const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();

    // The texts come back in drawing order, special characters and all.
    const QString text = pdfText(path);
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
    EXPECT_EQ(text.count(QStringLiteral("Heading")), 3);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header is the same on all three pages, so it is written once as a form and referred to
    // from the later pages.
    EXPECT_EQ(f.readAll().count("/Subtype /Form"), 1);
    qsizetype at = 0;
    // Each recorded text must be found at or after the previous match, so the extracted order
    // follows the drawing order; a missing text gives -1, fails, and leaves at where it was.
    for (const QString& t : rec.texts()) {
        const qsizetype found = text.indexOf(t, at);
        EXPECT_GE(found, at) << t.toStdString() << "\n" << text.toStdString();
        at = std::max(at, found);
    }
}

TEST(PdfPageWriter, OtherScriptsTakeQtsDeviceForTheWholeDocumentWithTheSameLayout)
{
    QTemporaryDir dir;
    // One line in another script and one with a character outside the basic plane; neither can be
    // encoded by the direct writer.
    const QStringList scripts = {QStringLiteral("\u05E9\u05DC\u05D5\u05DD Shalom"),
                                 QStringLiteral("Smile \U0001F600 end")};
    ReportRecorder viaFallback;
    const QString path = dir.filePath(QStringLiteral("hebrew.pdf"));
    const ReportRunResult result = ReportPdfRun::write(path, ReportPage(), &viaFallback, {},
                                                       [&](ReportEngine& e) { threePages(e, scripts); });
    ASSERT_TRUE(result.produced);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("\u05DC\u05D5")))
        << text.toStdString(); // any order of the letters
    EXPECT_TRUE(text.contains(QStringLiteral("Shalom")));
    EXPECT_TRUE(text.contains(QStringLiteral("Narrow (paren) back\\slash 3")));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
    // Only the finished file is left in the folder, with nothing temporary beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("hebrew.pdf")});

    // The fallback recorded the document once, laid out as the direct writer lays it out.
    ReportRecorder direct;
    // The same document, with one Latin extra line, is written twice: once by the direct writer
    // and once, with the last argument false, through Qt's device.
    ASSERT_TRUE(ReportPdfRun::write(dir.filePath(QStringLiteral("latin.pdf")), ReportPage(), &direct, {},
                                    [&](ReportEngine& e) { threePages(e, {QStringLiteral("Shalom")}); })
                    .produced);
    ReportRecorder qt;
    ASSERT_TRUE(ReportPdfRun::write(
                    dir.filePath(QStringLiteral("qt.pdf")), ReportPage(), &qt, {},
                    [&](ReportEngine& e) { threePages(e, {QStringLiteral("Shalom")}); }, false)
                    .produced);
    // Positions and widths must match item by item, so the choice of device never changes the
    // layout.
    ASSERT_EQ(direct.items().size(), qt.items().size());
    for (size_t i = 0; i < direct.items().size(); ++i) {
        EXPECT_EQ(direct.items()[i].y, qt.items()[i].y) << i;
        EXPECT_EQ(direct.items()[i].x, qt.items()[i].x) << i;
        EXPECT_EQ(direct.items()[i].width, qt.items()[i].width) << i;
    }
    // The fallback run printed two extra lines per page against one here, so it has one more item
    // on each of the three pages.
    EXPECT_EQ(viaFallback.items().size(), direct.items().size() + 3); // the second script line
}

TEST(PdfPageWriter, FailedWriteSaysSoAndLeavesNoFile)
{
    // Creating and writing are made to fail in turn, and both must give the same message and leave
    // the folder empty, hidden files included.
    for (const FileAccess::Op op : {FileAccess::Op::Create, FileAccess::Op::Write}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        test::InjectedFailures failures;
        failures.fail(op, path);
        const ReportRunResult result =
            ReportPdfRun::write(path, ReportPage(), nullptr, {}, [](ReportEngine& e) { threePages(e); });
        EXPECT_FALSE(result.produced);
        ASSERT_TRUE(result.message);
        EXPECT_EQ(result.message->text, QStringLiteral("Unable to create file: ") + path);
        EXPECT_EQ(result.message->caption, QStringLiteral("File path/name problem"));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    }
}

// A header keyed as unchanged is laid out once per key and drawn again as it was: the same
// file, the same recorded layout, the body below it on every page. Through Qt's device it is
// laid out on every page.
TEST(PdfPageWriter, HeaderKeptWhileItsKeyStaysTheSame)
{
    QTemporaryDir dir;
    struct Written
    {
        QByteArray bytes;
        QString layout;
        int headers = 0;
    };
    // Runs a six-page body with or without a header key and through either device, and returns the
    // file bytes, the recorded layout and how often the header callback ran.
    const auto write = [&dir](bool keyed, bool direct, const QString& name) {
        Written w;
        ReportRecorder rec;
        const QString path = dir.filePath(name);
        const ReportRunResult result = ReportPdfRun::write(
            path, ReportPage(), &rec, {},
            [&w, keyed](ReportEngine& e) {
                w.headers = 0;
                // The header captures heading by reference, and moveY(0.1 * heading) gives the two
                // headings different heights, so a header kept too long would shift the body.
                int heading = 1;
                auto header = [&w, &heading](ReportEngine& h) {
                    ++w.headers;
                    h.setFont(QStringLiteral("Arial Narrow"), 12);
                    h.setBold(true);
                    h.printAt(1, QStringLiteral("Heading %1").arg(heading));
                    h.newLine();
                    h.line(0.25, 10.75, h.y(), 2, PenStyle::Solid);
                    h.moveY(0.1 * heading);
                };
                if (keyed)
                    e.setPageHeader(header, [&heading] { return static_cast<long long>(heading); });
                else
                    e.setPageHeader(header);
                for (int page = 1; page <= 6; ++page) {
                    // The key changes from 1 to 2 on page 4, so a keyed header is laid out twice:
                    // on page 1 and on page 4.
                    if (page == 4)
                        heading = 2;
                    e.setFont(QStringLiteral("Arial"), 9);
                    e.printAt(1, QStringLiteral("Body %1").arg(page));
                    e.newPage();
                }
                e.end();
            },
            direct);
        EXPECT_TRUE(result.produced);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        w.bytes = f.readAll();
        w.layout = rec.layoutText(true);
        return w;
    };
    const Written plain = write(false, true, QStringLiteral("plain.pdf"));
    const Written keyed = write(true, true, QStringLiteral("keyed.pdf"));
    EXPECT_EQ(plain.headers, 6);
    EXPECT_EQ(keyed.headers, 2);
    // Reusing the kept header must give the same bytes and the same recorded layout as laying it
    // out on every page.
    EXPECT_TRUE(keyed.bytes == plain.bytes);
    EXPECT_EQ(keyed.layout, plain.layout);
    EXPECT_EQ(keyed.layout.count(QStringLiteral("Heading 1")), 3) << keyed.layout.toStdString();
    EXPECT_EQ(keyed.layout.count(QStringLiteral("Heading 2")), 3);
    const QString text = pdfText(dir.filePath(QStringLiteral("keyed.pdf")));
    EXPECT_EQ(text.count(QStringLiteral("Heading 1")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Body ")), 6);

    // Through Qt's device the header is laid out on all six pages, yet the layout matches the
    // direct one.
    const Written painted = write(true, false, QStringLiteral("painted.pdf"));
    EXPECT_EQ(painted.headers, 6);
    EXPECT_EQ(painted.layout, plain.layout);
}
