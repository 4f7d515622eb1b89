/*
 * Drives the transfer dialog by calling its handlers directly, as focus changes and clicks would.
 * It checks what the dialog shows, what it writes to the quotes and the workbook, and what it
 * stores in the settings when closed. window() builds the dialog's context from the fixture's
 * database, quote rows and program folder for the user Pat. start() then takes the focused quote
 * and the selected ones.
 */
#include "TransferFixture.h"

#include "base/Settings.h"
#include "xls/ui/TfrmXLSTransfer.h"

#include <QApplication>
#include <QSettings>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace jov;
using jov::test::TransferTest;

class TransferWindowTest : public TransferTest
{
protected:
    // settings may stay null; only the folder test passes its own, so it can read back what
    // closing stores.
    std::unique_ptr<TfrmXLSTransfer> window(Dataset* rows, bool sysAdmin = false,
                                            Settings* settings = nullptr)
    {
        XlsTransferContext c;
        c.quotes = &db();
        c.quoteRows = rows;
        c.location = QStringLiteral("0053");
        c.programFolder = program;
        c.appTitle = QStringLiteral("Vantrel System");
        c.userName = QStringLiteral("Pat");
        c.sysAdmin = sysAdmin;
        c.settings = settings;
        return std::make_unique<TfrmXLSTransfer>(std::move(c));
    }
};

TEST_P(TransferWindowTest, OneQuoteFromNameCheckToOpenXls)
{
    FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    const qint64 id = addQuote(QStringLiteral("Route 9 Community Center"), 250);
    auto rows = quotes();
    auto w = window(rows.get());
    // A single selected quote, so the totals box stays hidden and the window keeps kHeight.
    ASSERT_TRUE(w->start(id, {id}));
    // Longer than the 34 characters one may type, and kept whole.
    EXPECT_EQ(w->fileNameEdit()->text(), QStringLiteral("Route 9 Community Center 3-9-26.XLS"));
    EXPECT_FALSE(w->totalMultipleBox()->isVisibleTo(w.get()));
    EXPECT_EQ(w->height(), TfrmXLSTransfer::kHeight);

    w->fileNameEdit()->setText(QStringLiteral("Job.xlsx"));
    w->edtFileNameExit();
    // Leaving the name field turns any extension into .XLS.
    EXPECT_EQ(w->fileNameEdit()->text(), QStringLiteral("Job.XLS"));
    w->fileNameEdit()->setText(QStringLiteral("QuoteFormInit.XLS"));
    w->edtFileNameExit();
    // QuoteFormInit.XLS is refused with a message, and the previous name comes back.
    EXPECT_TRUE(messages.sawCaption(QStringLiteral("INVALID FILE NAME")));
    EXPECT_EQ(w->fileNameEdit()->text(), QStringLiteral("Job.XLS"));

    w->addressLineEdit()->setText(QStringLiteral("7"));
    w->edtAddressLineChange();
    // An address line past the last one is pulled back, so 7 becomes 3.
    EXPECT_EQ(w->addressLineEdit()->text(), QStringLiteral("3"));

    // The transfer folder defaults to the program folder.
    EXPECT_EQ(w->targetPath(), program + QStringLiteral("Job.XLS"));
    EXPECT_FALSE(w->openXlsButton()->isVisibleTo(w.get()));
    w->btnTransferClick();
    EXPECT_TRUE(w->lastTransferSucceeded());
    // The open button appears only after a transfer has succeeded.
    EXPECT_TRUE(w->openXlsButton()->isVisibleTo(w.get()));
    EXPECT_FALSE(quoteValue(id, "QuoteCompleted").isNull());
    EXPECT_EQ(cell(*read(program + QStringLiteral("Job.XLS")), "H23").number, 250.0);
}

TEST_P(TransferWindowTest, SeveralQuotesShowTheirTotalsAndSysAdminSeesTheLists)
{
    const qint64 a = addQuote(QStringLiteral("A"), 1000);
    const qint64 b = addQuote(QStringLiteral("B"), 500);
    auto rows = quotes();
    auto w = window(rows.get(), true);
    // Two selected quotes show the totals box with 1000 + 500. SysAdmin rights show the rights
    // label and the cell fields. btnShowCellsClick then grows the window to at least
    // kListsMinHeight.
    ASSERT_TRUE(w->start(a, {a, b}));
    EXPECT_TRUE(w->totalMultipleBox()->isVisibleTo(w.get()));
    EXPECT_EQ(w->totalsLabel()->text(), QStringLiteral("Fab = 1500.00  Loose = 0.00"));
    auto* rights = w->findChild<QLabel*>(QStringLiteral("lblRights"));
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->text(), QStringLiteral("SysAdmin rights"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edtMonth"))->text(), QStringLiteral("B7"));
    w->btnShowCellsClick();
    EXPECT_GE(w->height(), TfrmXLSTransfer::kListsMinHeight);
    w->btnTransferClick();
    EXPECT_FALSE(quoteValue(a, "QuoteCompleted").isNull());
    EXPECT_FALSE(quoteValue(b, "QuoteCompleted").isNull());
}

TEST_P(TransferWindowTest, AMissingFolderFallsBackAndClosingWritesTheSettings)
{
    const QString ini = tempDir() + QStringLiteral("/JOV.ini");
    SettingsContext context;
    context.programFolder = program;
    Settings settings(ini, context);
    settings.set(Key::XLSTransferDir, tempDir() + QStringLiteral("/gone/"));
    const qint64 id = addQuote(QStringLiteral("P"), 1);
    auto rows = quotes();
    auto w = window(rows.get(), false, &settings);
    ASSERT_TRUE(w->start(id, {}));
    EXPECT_TRUE(messages.sawCaption(QStringLiteral("UNABLE TO LOCATE FOLDER")));
    // A stored folder that no longer exists is reported and replaced by the program folder.
    EXPECT_EQ(w->transferFolder(), program);
    EXPECT_EQ(w->addressLineEdit()->text(), QStringLiteral("2"));
    w->addressLineEdit()->setText(QStringLiteral("4"));
    w->done(QDialog::Accepted);
    QSettings stored(ini, QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("XLSSettings/TransferDir")).toString(), program);
    EXPECT_EQ(stored.value(QStringLiteral("XLSSettings/AddrLine")).toString(), QStringLiteral("4"));
}

TEST_P(TransferWindowTest, AWindowDestroyedWhileTheNameHasTheFocusRunsNoCheck)
{
    const qint64 id = addQuote(QStringLiteral("P"), 1);
    auto rows = quotes();
    auto w = window(rows.get());
    ASSERT_TRUE(w->start(id, {}));
    w->show();
    w->activateWindow();
    w->fileNameEdit()->setFocus();
    // Events are processed so that the name field really has the focus when the window is
    // destroyed; losing the focus then must show no message.
    QApplication::processEvents();
    w.reset();
    EXPECT_TRUE(messages.shown().empty());
}

JOV_INSTANTIATE_DB_TEST(TransferWindowTest);
