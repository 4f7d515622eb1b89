/*
 * Checks that the reader takes record forms this layer never writes, and that such a workbook
 * survives a save. workbookWithCells takes a fresh workbook's stream apart and puts the given
 * records right after the sheet's DIMENSIONS record, then writes the container again. cellHeader
 * starts each cell record with row, column and format index. The test reads the result and changes
 * one cell. It saves the workbook and reads the saved file with this reader and with xlrd.
 */
#include "XlsTestSupport.h"

#include "xls/BiffRecord.h"
#include "xls/ByteReader.h"
#include "xls/CompoundFile.h"
#include "xls/Workbook.h"
#include "xls/XlsString.h"

#include <QTemporaryDir>

using namespace jov;
using namespace jov::xls;

namespace {

ByteWriter cellHeader(int row, int col)
{
    ByteWriter w;
    // Row, column, then the format index 15, which the MULRK and MULBLANK entries below also use.
    w.u16(quint16(row)).u16(quint16(col)).u16(15);
    return w;
}

// An empty new workbook with these records put among its sheet's cells.
QByteArray workbookWithCells(const RecordList& cells)
{
    const QByteArray file = Workbook::create()->toBytes();
    CompoundFile container = CompoundFile::read(file);
    const RecordList records = splitRecords(container.find(QStringLiteral("Workbook"))->data);
    QByteArray stream;
    bool inSheet = false;
    for (const BiffRecord& r : records) {
        appendRecord(stream, r.id, r.data);
        // The globals BOF is the stream's first record and leaves it 20 bytes long; only a later
        // BOF, the sheet's, passes 40.
        if (r.id == rec::Bof && stream.size() > 40)
            inSheet = true;
        if (inSheet && r.id == rec::Dimensions) {
            for (const BiffRecord& c : cells) {
                ByteWriter h;
                // The header is written by hand, so each record goes in with its data exactly as
                // given, the CONTINUE record included.
                h.u16(quint16(c.id)).u16(quint16(c.data.size()));
                stream.append(h.data()).append(c.data);
            }
        }
    }
    container.stream(QStringLiteral("Workbook")).data = stream;
    return container.write();
}

} // namespace

// Records that other spreadsheet programs write and this layer never does: compressed numbers,
// runs of cells, texts in the cell, and shared formulas.
TEST(XlsRecords, ReadsTheRecordFormsOfOtherWriters)
{
    RecordList cells;
    // In an RK value the low two bits are flags, 0x02 for an integer and 0x01 for divide by 100,
    // so 12345 with both flags gives 123.45.
    cells.append({rec::Rk, cellHeader(0, 0).u32(1234 << 2 | 0x02).data()});  // integer 1234
    cells.append({rec::Rk, cellHeader(0, 1).u32(12345 << 2 | 0x03).data()}); // 123.45
    ByteWriter mulrk;
    // Row 1 from column 0: the RK values 7 and -2, then the last column, 1.
    mulrk.u16(1).u16(0).u16(15).u32(7 << 2 | 0x02).u16(15).u32(quint32(-2) << 2 | 0x02).u16(1);
    cells.append({rec::MulRk, mulrk.data()});
    ByteWriter mulblank;
    // Row 2, columns 2 to 4 blank; the check looks at D3, (2, 3).
    mulblank.u16(2).u16(2).u16(15).u16(15).u16(15).u16(4);
    cells.append({rec::MulBlank, mulblank.data()});
    // A text in the cell, its characters going on in a CONTINUE record.
    const QString longText = QString(6000, u'x') + QString(3000, u'€');
    // 9000 characters are announced and 6000 are given here at one byte each; the rest follow in
    // the CONTINUE record.
    cells.append({rec::Label, cellHeader(3, 0).u16(9000).u8(0).bytes(QByteArray(6000, 'x')).data()});
    ByteWriter rest;
    rest.u8(0x01); // the rest in two bytes a character
    for (int k = 0; k < 3000; ++k)
        rest.u16(0x20AC);
    cells.append({rec::Continue, rest.data()});
    // A2 and A3 of a shared formula "=A(row above)+1", cached results wrong on purpose.
    auto sharedCell = [](int row) {
        ByteWriter w = cellHeader(row, 4);
        w.f64(0).u16(0x0008).u32(0).u16(5).u8(0x01).u16(5).u16(4);
        return w.data();
    };
    ByteWriter shared;
    // The shared range covers rows 5 to 6 of column 4, that is E6:E7.
    shared.u16(5).u16(6).u8(4).u8(4).u8(0).u8(2).u16(9);
    shared.u8(0x2C).u16(0xFFFF).u16(0xC000).u8(0x1E).u16(1).u8(0x03); // E(row-1)+1
    cells.append({rec::Number, cellHeader(4, 4).f64(10).data()});
    cells.append({rec::Formula, sharedCell(5)});
    cells.append({rec::SharedFormula, shared.data()});
    cells.append({rec::Formula, sharedCell(6)});

    // Each cell's formula text comes from the shared tokens, relative to that cell: E6 refers to
    // E5 and E7 to E6.
    const auto book = Workbook::fromBytes(workbookWithCells(cells));
    auto check = [&longText](Workbook& b, const char* when) {
        const Sheet& s = b.sheet(0);
        EXPECT_EQ(s.value(0, 0).number, 1234) << when;
        EXPECT_EQ(s.value(0, 1).number, 123.45) << when;
        EXPECT_EQ(s.value(1, 0).number, 7) << when;
        EXPECT_EQ(s.value(1, 1).number, -2) << when;
        ASSERT_TRUE(s.cell(2, 3).has_value()) << when;
        EXPECT_EQ(s.cell(2, 3)->type, CellType::Blank) << when;
        EXPECT_EQ(s.value(3, 0).text.text, longText) << when;
        EXPECT_EQ(s.formulaText(5, 4), QStringLiteral("=E5+1")) << when;
        EXPECT_EQ(s.formulaText(6, 4), QStringLiteral("=E6+1")) << when;
    };
    check(*book, "read");
    // E5 becomes 20, so after the save E6 = 21 and E7 = 22, in place of the wrong cached results.
    book->sheet(0).setNumber(4, 4, 20);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("others.xls"));
    book->save(path);
    const auto reread = Workbook::open(path);
    check(*reread, "saved");
    EXPECT_EQ(reread->sheet(0).value(5, 4).number, 21) << "shared formulas compute too";
    EXPECT_EQ(reread->sheet(0).value(6, 4).number, 22);
    // xlrd reads the stored results, so E7 = 22 shows that the save wrote computed values.
    const QJsonObject xlrd = test::readWithXlrd(path);
    EXPECT_EQ(test::xlrdCell(xlrd, QStringLiteral("Sheet1"), QStringLiteral("E7"))
                  .value(QStringLiteral("value"))
                  .toDouble(),
              22);
    EXPECT_EQ(test::xlrdCell(xlrd, QStringLiteral("Sheet1"), QStringLiteral("A4"))
                  .value(QStringLiteral("value"))
                  .toString(),
              longText);
}
