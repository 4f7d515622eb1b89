#pragma once

#include <QByteArray>
#include <QList>

namespace jov::xls {

// One record of the workbook stream: its type and its bytes (without the 4-byte header).
struct BiffRecord
{
    int id = 0; // beyond 16 bits: a place this layer fills on save
    QByteArray data;
};

using RecordList = QList<BiffRecord>;

// Record types this layer reads or writes; every other record is kept as it came.
namespace rec {
constexpr quint16 Formula = 0x0006;
constexpr quint16 Eof = 0x000A;
constexpr quint16 CalcCount = 0x000C;
constexpr quint16 FilePass = 0x002F;
constexpr quint16 Font = 0x0031;
constexpr quint16 Continue = 0x003C;
constexpr quint16 Window1 = 0x003D;
constexpr quint16 CodePage = 0x0042;
constexpr quint16 DefColWidth = 0x0055;
constexpr quint16 ColInfo = 0x007D;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 Palette = 0x0092;
constexpr quint16 MulRk = 0x00BD;
constexpr quint16 MulBlank = 0x00BE;
constexpr quint16 RString = 0x00D6;
constexpr quint16 DbCell = 0x00D7;
constexpr quint16 BookBool = 0x00DA;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 MergeCells = 0x00E5;
constexpr quint16 Sst = 0x00FC;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 ExtSst = 0x00FF;
constexpr quint16 SupBook = 0x01AE;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Blank = 0x0201;
constexpr quint16 Number = 0x0203;
constexpr quint16 Label = 0x0204;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 String = 0x0207;
constexpr quint16 Row = 0x0208;
constexpr quint16 Index = 0x020B;
constexpr quint16 Array = 0x0221;
constexpr quint16 DefaultRowHeight = 0x0225;
constexpr quint16 Table = 0x0236;
constexpr quint16 Window2 = 0x023E;
constexpr quint16 Pane = 0x0041;
constexpr quint16 Selection = 0x001D;
constexpr quint16 ExternSheet = 0x0017;
constexpr quint16 Name = 0x0018;
constexpr quint16 AutoFilterInfo = 0x009D;
constexpr quint16 Rk = 0x027E;
constexpr quint16 Style = 0x0293;
constexpr quint16 Format = 0x041E;
constexpr quint16 SharedFormula = 0x04BC;
constexpr quint16 Bof = 0x0809;
} // namespace rec

// Places in a record list that this layer fills when it writes the stream.
namespace place {
constexpr int ColumnInfos = 0x10001;
constexpr int Dimensions = 0x10002;
constexpr int Cells = 0x10003;
constexpr int Formats = 0x10004;
constexpr int CellStyles = 0x10005;
constexpr int Sheets = 0x10006;
constexpr int SharedStrings = 0x10007;
constexpr int Fonts = 0x10008;
constexpr int AutoFilter = 0x10009;
} // namespace place

// The stream's bytes as records; a header or length running past the end throws XlsError.
RecordList splitRecords(const QByteArray& stream, QList<qsizetype>* offsets = nullptr);
// Appends one record; data longer than a record can hold goes on in CONTINUE records.
void appendRecord(QByteArray& stream, int id, const QByteArray& data);

} // namespace jov::xls
