/*
 * Tests formula compilation and evaluation in the workbook writer. Each formula is computed when
 * set, written in compiled form, and read back after a toBytes/fromBytes round trip with the same
 * value and a normalised text. Further tests pin the compiled bytes of IF and the inputs
 * compileFormula refuses. They also check evaluation across chains, cycles, long text and ranges
 * filled in any order.
 */
#include "xls/Formula.h"
#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace jov::xls;

namespace {

// Renders a value for comparison: numbers in shortest round-trip form, text in double quotes,
// booleans as TRUE or FALSE, errors by their code, and anything else as blank.
QString shown(const CellValue& v)
{
    switch (v.type) {
    case CellType::Number:
        return QString::number(v.number, 'g', QLocale::FloatingPointShortest);
    case CellType::Text:
        return QLatin1Char('"') + v.text.text + QLatin1Char('"');
    case CellType::Boolean:
        return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Error:
        return errorText(v.error);
    default:
        return QStringLiteral("blank");
    }
}

} // namespace

// A1 = 10, A2 = 20, A3 = "7", A4 = "x", A5 = TRUE, A6 empty; each formula goes to C1.
TEST(XlsFormula, CompilesComputesAndReadsBack)
{
    struct Case
    {
        const char* formula;
        const char* result;
        const char* text; // read back; "" when the same as the formula
    };
    // A formula without "=", or in lower case with spaces, reads back in canonical form. Text "7"
    // adds as 17, but "x" gives #VALUE!. Text compares without regard to case and above numbers,
    // and empty A6 counts as 0. COUNT sees only A1 and A2.
    const Case cases[] = {
        {"=A1+A2", "30", ""},
        {"A1-A2*2", "-30", "=A1-A2*2"},
        {"=(A1-A2)*2", "-20", ""},
        {"=A2/A1", "2", ""},
        {"=A1/0", "#DIV/0!", ""},
        {"=A1/A6", "#DIV/0!", ""},
        {"=-A1+2^3", "-2", ""},
        {"=A1+A3", "17", ""},
        {"=A1+A4", "#VALUE!", ""},
        {"=A1&\"-\"&A4", "\"10-x\"", ""},
        {"=A1>A2", "FALSE", ""},
        {"=A1<=10", "TRUE", ""},
        {"=A1<>A2", "TRUE", ""},
        {"=A4=\"X\"", "TRUE", ""},
        {"=A4>A1", "TRUE", ""},
        {"=A6=0", "TRUE", ""},
        {"=SUM(A1:A6)", "30", ""},
        {"=SUM(A1,A2,5)", "35", ""},
        {"=SUM($A$1:A2)*2", "60", ""},
        {"=IF(A1>5,\"big\",\"small\")", "\"big\"", ""},
        {"=IF(A1>50,\"big\",\"small\")", "\"small\"", ""},
        {"=IF(A1>50,1)", "FALSE", ""},
        {"=IF(A5,SUM(A1:A2),0)", "30", ""},
        {"=IF(A1=10,IF(A2=20,\"both\",\"one\"),\"none\")", "\"both\"", ""},
        {"=MAX(A1:A2)-MIN(A1:A2)", "10", ""},
        {"=AVERAGE(A1:A2)", "15", ""},
        {"=COUNT(A1:A6)", "2", ""},
        {"=ROUND(2.345,2)", "2.35", ""},
        {"=ABS(-3.5)", "3.5", ""},
        {"=A6", "0", ""},
        {"=70000.5+1", "70001.5", ""},
        {"=\"a\"\"b\"", "\"a\"b\"", ""},
        {"= sum( a1 : a2 )", "30", "=SUM(A1:A2)"},
        {"=C1+1", "#REF!", ""}, // the formula's own cell
    };
    for (const Case& c : cases) {
        // Each case gets a fresh workbook, so no earlier formula affects it.
        const auto book = Workbook::create();
        Sheet& s = book->sheet(0);
        s.setNumber(0, 0, 10);
        s.setNumber(1, 0, 20);
        s.setText(2, 0, QStringLiteral("7"));
        s.setText(3, 0, QStringLiteral("x"));
        s.setBoolean(4, 0, true);
        s.setFormula(0, 2, QString::fromUtf8(c.formula));
        EXPECT_EQ(shown(s.value(0, 2)), QString::fromUtf8(c.result)) << c.formula;
        const QString text = *c.text ? QString::fromUtf8(c.text) : QString::fromUtf8(c.formula);
        EXPECT_EQ(s.formulaText(0, 2), text) << c.formula;

        // Saving and reopening must keep both the computed value and the formula text.
        const auto reread = Workbook::fromBytes(book->toBytes());
        EXPECT_EQ(shown(reread->sheet(0).value(0, 2)), QString::fromUtf8(c.result))
            << c.formula << " read back";
        EXPECT_EQ(reread->sheet(0).formulaText(0, 2), text) << c.formula << " read back";
    }
}

TEST(XlsFormula, IfJumpsOverItsParts)
{
    // cond; tAttrIf -> just past the first goto; true part; tAttrGoto and false part; tAttrGoto
    // -> the last byte of the IF function token.
    const QByteArray t = compileFormula(QStringLiteral("IF(A1,1,2)"));
    const QByteArray expected = QByteArray::fromHex("44000000c0"
                                                    "19020700"
                                                    "1e0100"
                                                    "19080a00"
                                                    "1e0200"
                                                    "19080300"
                                                    "42030100");
    // Comparing hex strings makes a failure print readable bytes.
    EXPECT_EQ(t.toHex(), expected.toHex());
}

TEST(XlsFormula, RefusesWhatItCannotWrite)
{
    // Refused inputs include an unknown function, too few arguments, unbalanced quotes or
    // brackets, and two trailing operands. Column ZZZ and row 70000 lie beyond an .xls sheet's 256
    // columns and 65536 rows. A number that overflows a double and a reference to another sheet
    // are refused too.
    for (const char* bad : {"", "=", "=A1+", "=(A1", "=FOO(1)", "=SUM()", "=IF(1)", "=ROUND(1)", "=A1 B1",
                            "=\"open", "=ZZZ1", "=A70000", "=1e999", "=Sheet2!A1"}) {
        EXPECT_THROW(compileFormula(QString::fromLatin1(bad)), XlsError) << bad;
    }
    const auto book = Workbook::create();
    book->sheet(0).setNumber(0, 0, 1);
    EXPECT_THROW(book->sheet(0).setFormula(0, 0, QStringLiteral("=1+")), XlsError);
    EXPECT_EQ(book->sheet(0).value(0, 0).number, 1) << "a refused formula leaves the cell alone";
}

TEST(XlsFormula, ChainedAndCircularFormulasComputeOnSave)
{
    const auto book = Workbook::create();
    Sheet& s = book->sheet(0);
    // B1 is set before B2 exists; B2 = 4 + 1 = 5, so B1 = 5 * 2 = 10.
    s.setFormula(0, 1, QStringLiteral("=B2*2")); // computed before B2 exists
    s.setFormula(1, 1, QStringLiteral("=A1+1"));
    s.setNumber(0, 0, 4);
    // A6 and A7 refer to each other, and the cycle comes out as #REF!.
    s.setFormula(5, 0, QStringLiteral("=A7"));
    s.setFormula(6, 0, QStringLiteral("=A6"));
    s.setText(9, 0, QString(5000, u'ß'));
    s.setFormula(9, 1, QStringLiteral("=A10&A10")); // a text result over several records
    s.setNumber(1019, 0, 5);
    // Row index 1019 holds 5, and each row above it, down to index 19, adds 1 to the next. That
    // makes a chain 1000 formulas deep, so A20 ends at 5 + 1000 = 1005.
    for (int r = 1018; r >= 19; --r) // a long chain of formulas, each over the one below
        s.setFormula(r, 0, QStringLiteral("=A%1+1").arg(r + 2));
    const auto reread = Workbook::fromBytes(book->toBytes());
    EXPECT_EQ(reread->sheet(0).value(0, 1).number, 10);
    EXPECT_EQ(shown(reread->sheet(0).value(5, 0)), QStringLiteral("#REF!"));
    EXPECT_EQ(reread->sheet(0).value(9, 1).text.text, QString(10000, u'ß'));
    EXPECT_EQ(reread->sheet(0).value(19, 0).number, 1005);
}

// Ranges read the cells there are, whatever order they were written in; formulas inside a range
// are computed before they are summed, and an error there spoils SUM but not COUNT.
TEST(XlsFormula, RangesReadTheCellsThereInAnyWritingOrder)
{
    const auto book = Workbook::create();
    Sheet& s = book->sheet(0);
    s.setFormula(9, 0, QStringLiteral("=SUM(B1:D3)"));
    s.setFormula(9, 1, QStringLiteral("=COUNT(B1:D5)"));
    s.setFormula(9, 2, QStringLiteral("=SUM(B1:D3,E2)"));
    s.setFormula(9, 3, QStringLiteral("=SUM(B1:D5)"));
    s.setFormula(9, 4, QStringLiteral("=MAX(F1:F9)+SUM(A20:IV30)"));
    // Values are written after the formulas that use them, and row 3 right to left, so evaluation
    // cannot depend on writing order.
    s.setNumber(2, 3, 4); // row 3 right to left
    s.setText(2, 2, QStringLiteral("7"));
    s.setNumber(2, 1, 2);
    s.setFormula(0, 2, QStringLiteral("=B3*10"));
    s.setNumber(0, 1, 1);
    s.setNumber(1, 4, 100);  // E2: beside the range, only named on its own
    s.setNumber(1, 0, 1000); // A2: left of it
    s.setFormula(4, 2, QStringLiteral("=1/0"));
    // The unsaved pass reads the in-memory sheet and the saved pass the reread copy; both must
    // agree.
    for (const bool saved : {false, true}) {
        const auto reread = Workbook::fromBytes(book->toBytes());
        const Sheet& r = saved ? reread->sheet(0) : s;
        // SUM(B1:D3) = B1 1 + C1 20 + B3 2 + D3 4 = 27, skipping text "7" in C3 and A2 outside the
        // range. COUNT finds those same four numbers. E2 adds 100, giving 127. C5's #DIV/0! spoils
        // SUM(B1:D5), and the empty ranges give 0.
        EXPECT_EQ(shown(r.value(9, 0)), QStringLiteral("27")) << saved;
        EXPECT_EQ(shown(r.value(9, 1)), QStringLiteral("4")) << saved;
        EXPECT_EQ(shown(r.value(9, 2)), QStringLiteral("127")) << saved;
        EXPECT_EQ(shown(r.value(9, 3)), QStringLiteral("#DIV/0!")) << saved;
        EXPECT_EQ(shown(r.value(9, 4)), QStringLiteral("0")) << saved;
    }
}
