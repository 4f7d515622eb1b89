#include "xls/Workbook.h"
#include "xls/XlsError.h"

#include <gtest/gtest.h>

using namespace jov::xls;

// A style worked out once and given with each value is what the changes one by one give, and
// it survives saving; a style the workbook does not hold is refused and leaves the cell alone.
TEST(XlsStyledWrite, AStyleWorkedOutOnceIsTheStyleOfTheChangesOneByOne)
{
    const auto book = Workbook::create();
    Sheet& s = book->sheet(0);
    s.setNumber(0, 0, 12.5);
    s.setFillColor(0, 0, 10);
    s.setNumberFormat(0, 0, QStringLiteral("#,##0.00"));
    s.setAlignment(0, 0, HorizontalAlignment::Right);

    CellStyles& styles = s.styles();
    quint16 xf = s.newCellStyle(1, 0);
    xf = styles.withFill(xf, 10);
    xf = styles.withFormat(xf, QStringLiteral("#,##0.00"));
    xf = styles.withAlignment(xf, HorizontalAlignment::Right);
    EXPECT_EQ(xf, s.cell(0, 0)->xf);
    s.setNumber(1, 0, 7, xf);
    s.setText(2, 0, QStringLiteral("seven"), xf);
    s.setStyle(3, 0, styles.withFill(s.newCellStyle(3, 0), 12));

    EXPECT_THROW(s.setNumber(4, 0, 1, quint16(styles.xfCount())), XlsError);
    EXPECT_THROW(s.setText(1, 0, QStringLiteral("x"), quint16(styles.xfCount())), XlsError);
    EXPECT_FALSE(s.cell(4, 0)) << "a refused style writes no cell";
    EXPECT_EQ(s.value(1, 0).number, 7) << "a refused style leaves the cell alone";

    const auto reread = Workbook::fromBytes(book->toBytes());
    const Sheet& r = reread->sheet(0);
    for (int row : {1, 2}) {
        EXPECT_EQ(r.fillColor(row, 0), 10) << row;
        EXPECT_EQ(r.formatCode(row, 0), QStringLiteral("#,##0.00")) << row;
        EXPECT_EQ(r.alignment(row, 0), HorizontalAlignment::Right) << row;
    }
    EXPECT_EQ(r.value(1, 0).number, 7);
    EXPECT_EQ(r.value(2, 0).text.text, QStringLiteral("seven"));
    EXPECT_EQ(r.value(3, 0).type, CellType::Blank);
    EXPECT_EQ(r.fillColor(3, 0), 12);
}

// A formula's result is there when it is read, and follows the cells written after it once
// saved.
TEST(XlsStyledWrite, FormulaResultsAreWorkedOutWhenRead)
{
    const auto book = Workbook::create();
    Sheet& s = book->sheet(0);
    s.setNumber(0, 0, 2);
    s.setFormula(0, 1, QStringLiteral("=A1*3"));
    s.setFormula(0, 2, QStringLiteral("=B1+A2"));
    EXPECT_EQ(s.value(0, 2).number, 6);
    s.setNumber(1, 0, 10);
    const auto reread = Workbook::fromBytes(book->toBytes());
    EXPECT_EQ(reread->sheet(0).value(0, 2).number, 16);
    EXPECT_EQ(s.value(0, 2).number, 16);
}
