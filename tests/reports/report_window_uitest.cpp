/*
 * Drives the real report window, TfrmReport, against a scratch SQLite copy of the quote database.
 * A ReportSource of lambdas gives the window its connection, statement, layout and date range.
 * Message boxes go through a ScriptedPrompt, which records each caption and text and returns
 * preset answers. The openFile and defineXlsColours hooks are replaced, so no outside program or
 * colour window is started. Each test ends with done(QDialog::Accepted), which is what saves the
 * options checked by the second test.
 */
#include "base/Clock.h"
#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "db/Connection.h"
#include "reports/ReportWindowRules.h"
#include "reports/ui/TfrmReport.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"
#include "xls/Workbook.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Each test gets fresh program and data folders, a fresh database copy and a clock fixed at 9:00
// on 2026-03-20.
class ReportWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir program;
    QTemporaryDir data;
    std::unique_ptr<test::ScratchDatabase> quotes = test::ScratchDatabase::sqliteCopy();
    test::ScriptedPrompt prompt;
    FixedClock clock{QDateTime(QDate(2026, 3, 20), QTime(9, 0))};
    ViewFilter view;

    // Two quotes, one in warehouse T1 and one in T2, are both received on 2026-03-10 with
    // QWinStatus 0. The view covers all of March 2026, so both quotes fall inside it.
    void SetUp() override
    {
        auto c = quotes->connect();
        for (const char* w : {"T1", "T2"})
            c->execute(
                QStringLiteral("INSERT INTO \"JobHeader\" (\"QuoteBranchRecd\", \"QuoteBranchRecdDate\", "
                               "\"Project Name\", \"Warehouse\", \"QWinStatus\") VALUES (?,?,?,?,0)"),
                {QDateTime(QDate(2026, 3, 10), QTime(8, 0)), QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
                 QStringLiteral("Harbor Point"), QString::fromLatin1(w)});
        view.fromDay = int(days::fromDate(QDate(2026, 3, 1)));
        view.toDay = int(days::fromDate(QDate(2026, 3, 31)));
    }

    // The lambdas capture this, so changes a test makes to view after building the window are seen
    // when a button is pressed. The connection info, by contrast, is captured once by value.
    ReportSource source()
    {
        ReportSource s;
        const ConnectionInfo info = quotes->connect()->info();
        s.connection = [info] { return info; };
        s.statement = [this] {
            return QuoteQuery::gridStatement(view, quotes->connect()->dialect(), QString());
        };
        s.warehouseCondition = [this] { return QuoteQuery::condition(view, quotes->connect()->dialect()); };
        s.layout = [] {
            ReportGridLayout g;
            g.columns = {{QStringLiteral("QuoteBranchRecd"), QStringLiteral("Quote Recd"), 78, 78},
                         {QStringLiteral("Project Name"), QStringLiteral("Project Name"), 160, 160},
                         {QStringLiteral("Warehouse"), QStringLiteral("Whse"), 40, 40}};
            return g;
        };
        s.fromDay = [this] { return view.fromDay; };
        s.toDay = [this] { return view.toDay; };
        // The program folder ends in a slash, which is the form defaultNames is given. The
        // expected names below are therefore program.path() + "/JOV.pdf".
        s.programFolder = program.path() + QLatin1Char('/');
        s.dataFolder = data.path();
        s.settingsPath = data.filePath(QStringLiteral("JOV.ini"));
        s.version = QStringLiteral("9.9");
        return s;
    }

    // A missing child records a failure but still returns nullptr, so the caller's next call on it
    // would crash.
    template <typename T> static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

} // namespace

TEST_F(ReportWindowTest, OpensWithTheDesignedDefaults)
{
    TfrmReport w(source());
    w.show();
    // The width is two pixels wider than ReportWindowRules::kWidth.
    EXPECT_EQ(w.width(), ReportWindowRules::kWidth + 2);
    EXPECT_GE(w.page().width, 11);
    EXPECT_GE(w.page().height, 8.5);
    // The source has no network flag set, so the default names go into the program folder.
    EXPECT_EQ(w.edtPDFname()->text(), program.path() + QStringLiteral("/JOV.pdf"));
    EXPECT_EQ(w.edtXLSname()->text(), program.path() + QStringLiteral("/JOV.XLS"));
    EXPECT_EQ(w.edtPDFname()->toolTip(),
              QStringLiteral("Double click to select a folder and possible PDF file name."));
    EXPECT_TRUE(child<QCheckBox>(w, "chkWeeklyXLSsubtotals")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkXLSwincolors")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkWeekPaged")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "chkIncludeNotes")->isChecked());
    // The open-XLS button stays hidden until a workbook has been created in this window.
    EXPECT_FALSE(child<QPushButton>(w, "btnOpenXLS")->isVisible());
    EXPECT_FALSE(child<QGroupBox>(w, "grbFab")->isVisible());
    EXPECT_EQ(child<QPushButton>(w, "btnPrint")->toolTip(),
              QStringLiteral("Press here to send the report to the printer"));
    EXPECT_EQ(child<QListWidget>(w, "cklFab")->toolTip(),
              QStringLiteral("Right Click to select All or None"));
    w.done(QDialog::Accepted);
}

TEST_F(ReportWindowTest, RemembersTheFourOptionsAcrossOpenings)
{
    {
        TfrmReport w(source());
        w.show();
        // xlsWinColors is left as it is, so the next window must still show it checked.
        child<QCheckBox>(w, "chkWeeklyXLSsubtotals")->setChecked(false);
        child<QCheckBox>(w, "chkWeekPaged")->setChecked(false);
        child<QCheckBox>(w, "chkIncludeNotes")->setChecked(true);
        w.done(QDialog::Accepted);
    }
    // The second window reads the options that the first one saved into settingsPath when it
    // closed.
    TfrmReport again(source());
    again.show();
    const ReportWindowOptions o = again.options();
    EXPECT_FALSE(o.weeklyXls);
    EXPECT_TRUE(o.xlsWinColors);
    EXPECT_FALSE(o.weekPaged);
    EXPECT_TRUE(o.includeNotes);
    again.done(QDialog::Accepted);
}

TEST_F(ReportWindowTest, CreatePdfWritesTheFileAndOpensIt)
{
    TfrmReport w(source());
    QString opened;
    // Capturing the path here keeps the test from starting a viewer and lets it check which file
    // would open.
    w.openFile = [&](const QString& p) { opened = p; };
    w.show();
    // The ".txt" name is replaced by Week.pdf in the same folder. The "out" folder doesn't exist
    // in the fresh data folder, so the window has to create it for the file to appear.
    w.edtPDFname()->setText(data.filePath(QStringLiteral("out/Week.txt")));
    child<QPushButton>(w, "btnPDF")->click();
    const QString expected = data.filePath(QStringLiteral("out/Week.pdf"));
    EXPECT_EQ(w.edtPDFname()->text(), expected);
    EXPECT_EQ(opened, expected);
    EXPECT_GT(QFileInfo(expected).size(), 1000);
    // A successful PDF opens straight away, with no question asked.
    EXPECT_TRUE(prompt.shown().empty());

    // Quotes outside the range: told, nothing written.
    view.fromDay = view.toDay = int(days::fromDate(QDate(2025, 1, 1)));
    w.edtPDFname()->setText(data.filePath(QStringLiteral("none.pdf")));
    child<QPushButton>(w, "btnPDF")->click();
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("Nothing to report")));
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("none.pdf"))));
    w.done(QDialog::Accepted);
}

TEST_F(ReportWindowTest, CreateXlsWritesTheWorkbookAsksToOpenItAndWarehousesToggleTheWindow)
{
    TfrmReport w(source());
    QString opened;
    w.openFile = [&](const QString& p) { opened = p; };
    w.show();
    // No XLS exists yet, so the open button reports the missing file even though it is still
    // hidden.
    child<QPushButton>(w, "btnOpenXLS")->click();
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("FILE NOT FOUND")));
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("Could not open file: ") + w.edtXLSname()->text()));

    prompt.clear();
    const QString xls = w.edtXLSname()->text();
    // The preset Yes answers the "Open now?" question, which makes the window call openFile with
    // the new file.
    prompt.answer(Answer::Yes);
    child<QPushButton>(w, "btnXLS")->click();
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("SUCCESS"));
    EXPECT_EQ(prompt.shown()[0].text,
              QStringLiteral("File ") + xls + QStringLiteral(" has been created.\r\n\r\nOpen now?"));
    EXPECT_EQ(opened, xls);
    EXPECT_TRUE(QFileInfo(xls).size() > 1000);
    EXPECT_TRUE(child<QPushButton>(w, "btnOpenXLS")->isVisible());

    // Turning on the warehouse selection fills the list with the two fixture warehouses. They
    // start unchecked because the program folder has no Checked.xxx marker.
    auto* select = child<QCheckBox>(w, "chkXLSWarehouseSelection");
    select->setChecked(true);
    auto* list = child<QListWidget>(w, "cklFab");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(child<QGroupBox>(w, "grbFab")->isVisible());
    EXPECT_EQ(child<QGroupBox>(w, "grbFab")->height(), ReportWindowRules::warehouseGroupHeight(2));
    // PDF and Print are disabled while warehouse selection is on, since only the XLS run uses the
    // list.
    EXPECT_FALSE(child<QPushButton>(w, "btnPDF")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "btnPrint")->isEnabled());
    prompt.clear();
    // With no warehouse checked, the XLS button only warns and writes nothing.
    child<QPushButton>(w, "btnXLS")->click();
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("Check at least one")));
    select->setChecked(false);
    EXPECT_FALSE(child<QGroupBox>(w, "grbFab")->isVisible());
    EXPECT_TRUE(child<QPushButton>(w, "btnPDF")->isEnabled());
    w.done(QDialog::Accepted);
}

TEST_F(ReportWindowTest, DefineOpensTheColourWindowAndTheNewColoursApply)
{
    ReportSource s = source();
    int opened = 0;
    // The hook stands in for the colour window. It overwrites the ini with an [XLSrows] section,
    // which the following XLS run must read.
    s.defineXlsColours = [&](QWidget*) {
        ++opened;
        QFile f(s.settingsPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[XLSrows]\nWonBid=5\nUndetermined=22\n");
    };
    TfrmReport w(s);
    w.show();
    child<QPushButton>(w, "btnDefineColors")->click();
    EXPECT_EQ(opened, 1);
    // The No answer means the new workbook is not opened.
    prompt.answer(Answer::No);
    child<QPushButton>(w, "btnXLS")->click();
    const auto book = xls::Workbook::open(w.edtXLSname()->text());
    // Every fixture quote is undetermined: its row takes the colour just defined (22 + 7).
    const xls::Sheet& sheet = book->sheet(0);
    int row = -1;
    for (int r = 0; r <= sheet.lastRow(); ++r) {
        if (sheet.value(r, 2).text.text == QLatin1String("Harbor Point"))
            row = r;
    }
    ASSERT_GE(row, 0);
    // The fill index is the palette number plus 7, so 22 becomes 29.
    EXPECT_EQ(sheet.fillColor(row, 3), 29) << "from column D, as there is no status column";
    EXPECT_EQ(sheet.fillColor(row, 2), xls::CellStyles::kNoFill);
    w.done(QDialog::Accepted);
}
