/*
 * Tests the report engine's drawing against a PDF written in a temporary folder: font families,
 * tab stops, page header and footer callbacks, wrapping text boxes and rules. EngineFixture opens
 * the engine on a PDF output with a recorder attached. Each test can then check the recorded
 * items, and it can also check the text pdftotext extracts once pdfText has closed the output.
 */
#include "reports/ReportEngine.h"
#include "reports/ReportOutput.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// An engine painting into a PDF in a temporary folder and recording what it draws.
struct EngineFixture
{
    QTemporaryDir dir;
    ReportRecorder recorder;
    std::unique_ptr<ReportOutput> output;
    ReportEngine engine;

    // Members initialise in declaration order, so dir exists before path() is used here; the
    // recorder is attached before begin opens the device.
    explicit EngineFixture(const ReportPage& page = ReportPage()) : engine(page)
    {
        output = ReportOutput::pdf(path(), page, QStringLiteral("Test"));
        engine.setRecorder(&recorder);
        EXPECT_TRUE(engine.begin(output->device()));
    }
    QString path() const { return dir.filePath(QStringLiteral("out.pdf")); }
    QString pdfText()
    {
        // Destroying the output closes the PDF, so the file is complete before pdftotext reads it.
        output.reset();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path(), QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

} // namespace

TEST(ReportEngine, ArialNamesDrawWithTheirMetricCompatibleFaces)
{
    for (const auto& [asked, face] :
         {std::pair{"Arial", "Liberation Sans"}, std::pair{"Arial Narrow", "Liberation Sans Narrow"}}) {
        // The engine maps the requested name to a family, and QFontInfo reports the face that is
        // actually installed for it.
        QFont f(ReportEngine::resolvedFamily(QLatin1String(asked)));
        EXPECT_EQ(QFontInfo(f).family(), QLatin1String(face)) << asked;
    }
    // The narrow face really is narrower: the font table relies on it.
    EngineFixture fx;
    fx.engine.setFont(QStringLiteral("Arial"), 10);
    const double wide = fx.engine.textWidth(QStringLiteral("Project Name 12345"));
    fx.engine.setFont(QStringLiteral("Arial Narrow"), 10);
    // At the same size, the narrow face must draw the same string in under 90 percent of the
    // regular width.
    EXPECT_LT(fx.engine.textWidth(QStringLiteral("Project Name 12345")), wide * 0.9);
}

TEST(ReportEngine, TabsJustifyTextInsideTheirWidth)
{
    EngineFixture fx;
    ReportEngine& e = fx.engine;
    e.setFont(QStringLiteral("Arial"), 10);
    // Each tab has a start and a width: left from 1 to 3, centred from 3 to 5, right from 5 to 7.
    e.addTab(1, 2, Justify::Left);
    e.addTab(3, 2, Justify::Centre);
    e.addTab(5, 2, Justify::Right);
    e.printTab(QStringLiteral("left"));
    e.printTab(QStringLiteral("mid"));
    e.printTab(QStringLiteral("right"));
    e.print(QStringLiteral("after"));
    const auto& items = fx.recorder.items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_DOUBLE_EQ(items[0].x, 1);
    // Centred text has its midpoint at 3 + 2 / 2 = 4, and right-justified text ends at 5 + 2 = 7.
    EXPECT_NEAR(items[1].x + e.textWidth(QStringLiteral("mid")) / 2, 4, 1e-9);
    EXPECT_NEAR(items[2].x + e.textWidth(QStringLiteral("right")), 7, 1e-9);
    EXPECT_DOUBLE_EQ(items[3].x, 7); // the current position is the end of the last tab
    e.newLine();
    e.printTab(QStringLiteral("again"));
    EXPECT_DOUBLE_EQ(fx.recorder.items().back().x, 1); // a new line starts at the first tab
}

TEST(ReportEngine, PagesGetHeaderAndFooterAndNoTrailingBlankPage)
{
    EngineFixture fx;
    ReportEngine& e = fx.engine;
    e.setPageHeader([](ReportEngine& r) {
        r.printAt(r.leftMargin(), QStringLiteral("Header %1").arg(r.pageNumber()));
        r.newLine();
    });
    e.setPageFooter([](ReportEngine& r) {
        r.setY(r.pageHeight() - r.bottomMargin() + 0.1);
        r.printAt(r.leftMargin(), QStringLiteral("Page %1").arg(r.pageNumber()));
    });
    e.setFont(QStringLiteral("Arial"), 10);
    // There are 120 rows; before each row, the first callback calls newPage once
    // beyondBottom(0.15) holds, so a row is never drawn past the bottom margin.
    e.run(
        120,
        [&](int) {
            if (e.beyondBottom(0.15))
                e.newPage();
        },
        [&](int row) { e.printAt(1, QStringLiteral("Row %1").arg(row)); }, [&](int, bool) { e.newLine(); });
    e.end();
    const int pages = e.pageNumber();
    EXPECT_GT(pages, 1);
    for (int p = 1; p <= pages; ++p) {
        EXPECT_NE(fx.recorder.find(QStringLiteral("Header %1").arg(p)), nullptr);
        EXPECT_NE(fx.recorder.find(QStringLiteral("Page %1").arg(p)), nullptr);
    }
    // Every row lies above the bottom margin.
    for (const ReportItem& item : fx.recorder.items()) {
        if (item.text.startsWith(QLatin1String("Row"))) {
            EXPECT_LE(item.y + 0.1, e.pageHeight() - e.bottomMargin() + 1e-9) << item.text.toStdString();
        }
    }
    const QString text = fx.pdfText();
    EXPECT_TRUE(text.contains(QLatin1String("Row 119")));
    // pdftotext ends each page with a form feed, so a trailing blank page would make the count one
    // more than pageNumber.
    EXPECT_EQ(text.count(QLatin1Char('\f')), pages); // one form feed per page
}

TEST(ReportEngine, TextBoxWrapsAtBlanksBetweenItsEdges)
{
    EngineFixture fx;
    ReportEngine& e = fx.engine;
    e.setFont(QStringLiteral("Arial"), 10);
    const double top = e.y();
    e.textBox(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda"), 2, 3.2);
    QStringList lines;
    for (const ReportItem& item : fx.recorder.items()) {
        // Each wrapped line starts at the left edge 2 and fits in 3.2 - 2 = 1.2.
        EXPECT_DOUBLE_EQ(item.x, 2);
        EXPECT_LE(e.textWidth(item.text), 1.2 + 1e-9);
        lines << item.text;
    }
    EXPECT_GT(lines.size(), 2);
    EXPECT_EQ(lines.join(QLatin1Char(' ')),
              QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda"));
    // y moves down one lineHeight for each wrapped line.
    EXPECT_NEAR(e.y(), top + lines.size() * e.lineHeight(), 1e-9);
}

TEST(ReportEngine, RulesAreRecordedWithPenAndStyle)
{
    EngineFixture fx;
    fx.engine.line(0.25, 10.75, 1, 2, PenStyle::DashDot);
    fx.engine.end();
    // The layout text gives the page, then the rule's style, its width in points and its x span.
    EXPECT_EQ(fx.recorder.layoutText(), QStringLiteral("--- page 1 ---\n[rule dash-dot 2pt 0.25-10.75]\n"));
}
