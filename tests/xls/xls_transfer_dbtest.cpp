/*
 * Runs the quote transfer against a real quotes database. Each test adds quotes through the
 * TransferTest fixture and may edit their rows or the cell assignments. It then runs transfer()
 * and reads back the written workbook, the messages, the progress lines and the quotes' completion
 * columns. Together the tests fix when quotes are marked completed: only after a successful save,
 * only when the options ask for it, and only for the selected quotes that counted.
 */
#include "TransferFixture.h"

#include "support/InjectedFailures.h"

#include <QFileInfo>

using namespace jov;
using jov::test::TransferTest;

// An empty subclass, so the parameterised tests below get a suite of their own; all setup comes
// from TransferTest.
class QuoteTransferTest : public TransferTest
{
};

// The shipped form: CompanyName B10, ShipTo2 F11, ShipToCity F12, JobNumber "B17, +C2",
// QFabSell H23, QLooseSell H24 (H25 = H23 + H24), date parts B7..D7, location Name F1, Phone F4.
TEST_P(QuoteTransferTest, FillsTheShippedFormWithKindsFormatsAndAppendedTexts)
{
    // The last argument is expected in H24, so the form's H25 = H23 + H24 must come to 1234.5 +
    // 100 = 1334.5.
    const qint64 id = addQuote(QStringLiteral("Harbor Tower"), 1234.5, 100);
    db().execute(
        QStringLiteral(
            "UPDATE \"JobHeader\" SET \"JobNumber\" = 'J-7', \"QFabPercent\" = 22.25 WHERE \"ID\" = ?"),
        {id});
    // Two more places for the company: one replaced, one appended after the form's text.
    Connection cells;
    cells.setInfo(ConnectionInfo::sqliteFile(program + QStringLiteral("QuoteFormXLS.mdb")));
    cells.open();
    // Four targets in one list, with spaces around the commas allowed. B10 and C5 take the company
    // name as it is. +E10 adds it after the text the form already has there, giving "Ship To:
    // ACME". ZZZ9 names no cell the sheet can hold, so the run must report it and still write the
    // others.
    cells.execute(
        QStringLiteral("UPDATE \"CellAssignments\" SET \"Cell\" = 'B10, C5,+E10, ZZZ9' WHERE \"Field\" = "
                       "'CompanyName'"));
    // Moving QFabPercent to G23 shows that this field gets the one-decimal format #,##0.0 rather
    // than the two-decimal format of the sell figures.
    cells.execute(
        QStringLiteral("UPDATE \"CellAssignments\" SET \"Cell\" = 'G23' WHERE \"Field\" = 'QFabPercent'"));
    cells.close();
    auto rows = quotes();
    TransferOptions o = options();
    // With marking turned off, the run still ends on the Completed progress line, yet
    // QuoteCompleted stays null.
    o.setCompleted = false;
    ASSERT_TRUE(transfer({id}, o, rows.get()));

    auto book = read(o.target);
    EXPECT_EQ(text(*book, "B10"), QStringLiteral("ACME"));
    EXPECT_EQ(text(*book, "C5"), QStringLiteral("ACME"));
    EXPECT_EQ(text(*book, "E10"), QStringLiteral("Ship To: ACME"));
    EXPECT_EQ(text(*book, "C2"), QStringLiteral("QUOTATION J-7"));
    EXPECT_EQ(cell(*book, "H23").number, 1234.5);
    EXPECT_EQ(format(*book, "H23"), QStringLiteral("#,##0.00"));
    EXPECT_EQ(cell(*book, "G23").number, 22.25);
    EXPECT_EQ(format(*book, "G23"), QStringLiteral("#,##0.0"));
    EXPECT_EQ(cell(*book, "H25").number, 1334.5); // the form's own formula, computed again
    EXPECT_EQ(text(*book, "B7") + text(*book, "C7") + text(*book, "D7"), QStringLiteral("392026"));
    EXPECT_EQ(text(*book, "F1"), QStringLiteral("Riverside"));
    EXPECT_EQ(text(*book, "F4"), QStringLiteral("Phone:    555-0100"));
    // The cell that does not exist is reported and the rest is written.
    EXPECT_TRUE(messages.sawCaption(QStringLiteral("VALUE NOT SAVED")));
    // The texts are joined, so the check passes whichever message carries the cell name.
    EXPECT_TRUE(messages.texts().join('|').contains(QStringLiteral("Could not save to cell: ZZZ9.")));
    EXPECT_TRUE(quoteValue(id, "QuoteCompleted").isNull());
    EXPECT_EQ(progressLines.history.last(), QStringLiteral("Completed"));
}

// a and b are selected and grouped, so H23 and the header's totals hold 1000 + 500 = 1500. The
// fixed clock sets the completion time both quotes must get. B20 already shows the person whose
// completion is written after the save.
TEST_P(QuoteTransferTest, TwoQuotesOfOneJobGetTheirSumsAndBothAreCompleted)
{
    const qint64 a = addQuote(QStringLiteral("Tower A"), 1000);
    const qint64 b = addQuote(QStringLiteral("Tower B"), 500);
    const qint64 other = addQuote(QStringLiteral("Elsewhere"), 70);
    // Giving the unselected quote group 1 first shows that sharing a group id neither adds a quote
    // to the sums nor marks it.
    db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"GroupID\" = 1 WHERE \"ID\" = ?"), {other});
    auto rows = quotes();
    QuoteTransfer::markGroup(*rows, {a, b});
    FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
    ASSERT_TRUE(transfer({a, b}, options(), rows.get()));

    EXPECT_EQ(header->totalsText(), QStringLiteral("Fab = 1500.00  Loose = 0.00"));
    auto book = read(output + QStringLiteral("Job.XLS"));
    EXPECT_EQ(cell(*book, "H23").number, 1500.0);
    EXPECT_EQ(format(*book, "H23"), QStringLiteral("#,##0.00"));
    EXPECT_EQ(text(*book, "B20"), QStringLiteral("Pat")); // the completion about to be marked
    for (qint64 id : {a, b}) {
        EXPECT_EQ(quoteValue(id, "QuoteCompleted").toDateTime(), QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
        EXPECT_EQ(quoteValue(id, "QuoteCompletedPerson").toString(), QStringLiteral("Pat"));
        EXPECT_EQ(quoteValue(id, "GroupID").toInt(), 1);
    }
    // A quote outside the selection is neither summed nor marked, whatever its GroupID says.
    EXPECT_TRUE(quoteValue(other, "QuoteCompleted").isNull());
}

// b is listed first and counts alone, so H23 gets 500 rather than 1500 and only b is marked
// completed.
TEST_P(QuoteTransferTest, WithoutTheJobTotalsOnlyTheFocusedQuoteCounts)
{
    const qint64 a = addQuote(QStringLiteral("Tower A"), 1000);
    const qint64 b = addQuote(QStringLiteral("Tower B"), 500);
    auto rows = quotes();
    TransferOptions o = options();
    o.totalMultiple = false;
    ASSERT_TRUE(transfer({b, a}, o, rows.get()));
    EXPECT_EQ(cell(*read(o.target), "H23").number, 500.0);
    EXPECT_FALSE(quoteValue(b, "QuoteCompleted").isNull());
    EXPECT_TRUE(quoteValue(a, "QuoteCompleted").isNull());
}

// The address line picks which ShipTo field goes to F11, and F12 takes the next one. The exception
// is the new-address mark: with it set, F12 gets city, state and zip joined, as in "Oakland CA
// 94607".
TEST_P(QuoteTransferTest, ShipToLinesFollowTheAddressLineAndTheNewAddressMark)
{
    struct Case
    {
        bool newShipTo;
        int line;
        const char* address;
        const char* city;
    };
    for (const Case& c :
         {Case{true, 2, "1 Dock St", "Oakland CA 94607"}, Case{false, 2, "1 Dock St", "Line three"},
          Case{false, 1, "ACME Yard", "1 Dock St"}}) {
        const qint64 id = addQuote(QStringLiteral("Ship"), 1);
        db().execute(
            QStringLiteral("UPDATE \"JobHeader\" SET \"ShipTo1\" = 'ACME Yard', \"ShipTo2\" = '1 Dock St', "
                           "\"ShipTo3\" = 'Line three', \"ShipToCity\" = 'Oakland', \"ShipToState\" = 'CA', "
                           "\"ShipToZip\" = '94607', \"ShipToNew\" = ? WHERE \"ID\" = ?"),
            {c.newShipTo, id});
        auto rows = quotes();
        // Each case writes its own file, named after the quote id, so no case reads another's
        // workbook.
        TransferOptions o = options(QStringLiteral("Ship%1.XLS").arg(id));
        o.addressLine = c.line;
        ASSERT_TRUE(transfer({id}, o, rows.get()));
        auto book = read(o.target);
        EXPECT_EQ(text(*book, "F11"), QLatin1String(c.address)) << c.line << c.newShipTo;
        EXPECT_EQ(text(*book, "F12"), QLatin1String(c.city)) << c.line << c.newShipTo;
    }
}

TEST_P(QuoteTransferTest, AWorkbookOpenElsewhereIsLeftAloneAndNothingIsMarked)
{
    const qint64 id = addQuote(QStringLiteral("Busy"), 10);
    const QString target = output + QStringLiteral("Job.XLS");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the user's own copy");
    old.close();
    // An empty lock file beside the target is enough for the run to treat the workbook as open
    // elsewhere.
    QFile lock(output + QStringLiteral(".~lock.Job.XLS#"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    auto rows = quotes();
    EXPECT_FALSE(transfer({id}, options(), rows.get()));
    EXPECT_TRUE(messages.sawCaption(QStringLiteral("File in use")));
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Please close application using: ") + target));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the user's own copy"));
    EXPECT_TRUE(quoteValue(id, "QuoteCompleted").isNull());
}

TEST_P(QuoteTransferTest, AFailedSaveMarksNoQuoteCompleted)
{
    const qint64 a = addQuote(QStringLiteral("A"), 1);
    const qint64 b = addQuote(QStringLiteral("B"), 2);
    test::InjectedFailures failures;
    // Only the write of the target fails, so the run ends Terminated and no file is left behind.
    failures.fail(FileAccess::Op::Write, output + QStringLiteral("Job.XLS"));
    auto rows = quotes();
    EXPECT_FALSE(transfer({a, b}, options(), rows.get()));
    EXPECT_TRUE(messages.sawCaption(QStringLiteral("NOTHING DONE")));
    EXPECT_TRUE(
        messages.texts().contains(QStringLiteral("The spreadsheet ") + output +
                                  QStringLiteral("Job.XLS could not be saved.\r\nPossibly you have it open "
                                                 "with another application.")));
    EXPECT_TRUE(progressLines.history.contains(QStringLiteral("Error Saving spreadsheet")));
    EXPECT_EQ(progressLines.history.last(), QStringLiteral("Terminated"));
    EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("Job.XLS")));
    EXPECT_TRUE(quoteValue(a, "QuoteCompleted").isNull());
    EXPECT_TRUE(quoteValue(b, "QuoteCompleted").isNull());
}

// Runs every TEST_P of the suite once for each parameter the macro provides.
JOV_INSTANTIATE_DB_TEST(QuoteTransferTest);
