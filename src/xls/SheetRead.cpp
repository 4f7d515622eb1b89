// A sheet's cells, sizes and panes from its records.
#include "xls/Sheet.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/SharedStrings.h"
#include "xls/XlsError.h"

#include <algorithm>
#include <cstring>

namespace jov::xls {

namespace {

// An RK value packs a number into 32 bits. When bit 1 is set, the upper 30 bits are a signed
// integer. Otherwise they are the top 30 bits of a double whose low 32 bits are zero. When bit 0
// is set, the result is divided by 100. Example: rk = 0x0000000F has bit 1 set, giving 15 >> 2 =
// 3, and bit 0 set, giving 0.03.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        // Shifting the signed value keeps negative integers negative.
        v = double(qint32(rk) >> 2);
    } else {
        // The two flag bits are cleared before the word becomes the double's high half.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// Every damage found while reading ends in this throw, so callers need no value after it.
[[noreturn]] void damaged(const QString& sheet, const QString& what)
{
    throw XlsError(QStringLiteral("The workbook is damaged: sheet \"%1\": %2.").arg(sheet, what));
}

// These records are rebuilt by writeCells (ROW records too), so the first of them marks the place
// where the rebuilt cells will go.
bool isCellRecord(int id)
{
    switch (id) {
    case rec::Number:
    case rec::Rk:
    case rec::MulRk:
    case rec::LabelSst:
    case rec::Label:
    case rec::RString:
    case rec::Blank:
    case rec::MulBlank:
    case rec::BoolErr:
    case rec::Formula:
    case rec::Row:
        return true;
    default:
        return false;
    }
}

} // namespace

// Cells go into m_cells through put, ROW data into m_rows, COLINFO into m_columns, and records
// tied to formulas into m_sharedFormulas. Each of these groups leaves one place marker in
// m_records, which serialize expands again. Every other record is kept as read.
void Sheet::readRecords(const RecordList& records, const SharedStrings& sst)
{
    // Records inside an inner BOF..EOF pair are kept untouched and never parsed as cells.
    int depth = 0;
    // A CONTINUE extends the record before it, so it is kept only when that record was kept, and
    // dropped after a record this layer rebuilds.
    bool dropContinue = false;
    bool placedColumns = false, placedDimensions = false, placedCells = false;
    auto placeCells = [&]() {
        if (!placedCells)
            m_records.append(BiffRecord{place::Cells, {}});
        placedCells = true;
    };
    // The cell a record gives is stored once the record (and those that belong to it) is read.
    Cell pending;
    int pendingRow = -1, pendingColumn = -1;
    auto newCell = [&](ByteReader& r) -> Cell& {
        const quint16 row = r.u16();
        const quint16 col = r.u16();
        if (col > kMaxColumn)
            damaged(m_name, QStringLiteral("a cell lies beyond column IV"));
        pending = Cell();
        pending.xf = m_styles.validXf(r.u16());
        pendingRow = row;
        pendingColumn = col;
        return pending;
    };

    for (qsizetype i = 0; i < records.size(); ++i) {
        const BiffRecord& r = records[i];
        if (r.id == rec::Bof)
            ++depth;
        // nested is taken after counting a BOF but before counting an EOF, so an inner stream's
        // own BOF (depth 2) and its EOF (still depth 2) both count as nested.
        const bool nested = depth > 1;
        if (r.id == rec::Eof)
            --depth;
        if (nested || r.id == rec::Bof || r.id == rec::Eof) {
            m_records.append(r);
            dropContinue = false;
            continue;
        }
        if (r.id == rec::Continue) {
            if (!dropContinue)
                m_records.append(r);
            continue;
        }
        // Set for every rebuilt record; the default branch clears it again when the record is
        // kept.
        dropContinue = true;
        if (isCellRecord(r.id))
            placeCells();
        ByteReader d(r.data, "cell record");
        switch (r.id) {
        // The read bounds are dropped; serialize computes them again from the cells.
        case rec::Dimensions:
            if (!placedDimensions)
                m_records.append(BiffRecord{place::Dimensions, {}});
            placedDimensions = true;
            break;
        case rec::ColInfo: {
            if (!placedColumns)
                m_records.append(BiffRecord{place::ColumnInfos, {}});
            placedColumns = true;
            ColumnInfo info;
            info.first = d.u16();
            info.last = d.u16();
            info.width = d.u16();
            info.xf = d.u16();
            info.flags = d.u16();
            // A range running backwards or starting beyond column IV is dropped, though the marker
            // is still placed.
            if (info.first <= info.last && info.first <= kMaxColumn)
                m_columns.append(info);
            break;
        }
        // These records are dropped and never written back.
        case rec::Index:
        case rec::DbCell:
        case rec::String: // a text result without its formula
            break;
        // Only the first 16 bytes are kept, by row number; a later ROW for the same row replaces
        // the earlier one.
        case rec::Row: {
            const quint16 row = d.u16();
            d.skip(14);
            m_rows[row] = r.data.left(16);
            break;
        }
        case rec::Number: {
            Cell& c = newCell(d);
            c.type = c.value.type = CellType::Number;
            c.value.number = d.f64();
            break;
        }
        case rec::Rk: {
            Cell& c = newCell(d);
            c.type = c.value.type = CellType::Number;
            c.value.number = rkValue(d.u32());
            break;
        }
        // After the row and first column, each cell has an xf, plus a 4-byte RK value for MulRk,
        // and the record ends with 2 bytes giving the last column. Example: three RK cells leave
        // 3*6+2 = 20 bytes, (20-2)%6 = 0, so count = 3. These cells are stored directly rather
        // than through pending.
        case rec::MulRk:
        case rec::MulBlank: {
            const bool rk = r.id == rec::MulRk;
            const quint16 row = d.u16();
            const quint16 first = d.u16();
            const qsizetype item = rk ? 6 : 2;
            if ((d.remaining() - 2) % item != 0)
                damaged(m_name, QStringLiteral("a run of cells has a wrong length"));
            const qsizetype count = (d.remaining() - 2) / item;
            if (first + count - 1 > kMaxColumn)
                damaged(m_name, QStringLiteral("a cell lies beyond column IV"));
            for (qsizetype k = 0; k < count; ++k) {
                Cell c;
                c.xf = m_styles.validXf(d.u16());
                if (rk) {
                    c.type = c.value.type = CellType::Number;
                    c.value.number = rkValue(d.u32());
                }
                put(row, int(first + k), c);
            }
            break;
        }
        case rec::LabelSst: {
            Cell& c = newCell(d);
            const quint32 index = d.u32();
            // The index must fall inside the workbook's text list read before the sheets.
            if (index >= quint32(sst.size()))
                damaged(m_name, QStringLiteral("a cell names text %1 of %2").arg(index).arg(sst.size()));
            c.type = c.value.type = CellType::Text;
            c.value.text = sst.at(int(index));
            break;
        }
        case rec::Label:
        case rec::RString: {
            Cell& c = newCell(d);
            c.type = c.value.type = CellType::Text;
            // A long text goes on in CONTINUE records.
            QList<QByteArray> segments{r.data.mid(6)};
            while (i + 1 < records.size() && records[i + 1].id == rec::Continue)
                segments.append(records[++i].data);
            ContinuedReader text(segments);
            c.value.text = text.unicodeString();
            // Formatting runs follow the text as a count and 4 bytes per run; they are kept raw.
            if (r.id == rec::RString && !text.atEnd())
                c.value.text.runs = text.bytes(qsizetype(text.u16()) * 4);
            break;
        }
        // newCell alone leaves a Blank pending cell carrying its style.
        case rec::Blank:
            newCell(d);
            break;
        case rec::BoolErr: {
            Cell& c = newCell(d);
            const quint8 v = d.u8();
            // A nonzero second byte marks the first byte as an error code; otherwise the first
            // byte is a boolean.
            if (d.u8()) {
                c.type = c.value.type = CellType::Error;
                c.value.error = v;
            } else {
                c.type = c.value.type = CellType::Boolean;
                c.value.boolean = v != 0;
            }
            break;
        }
        case rec::Formula: {
            const quint16 row = getU16(r.data.leftJustified(2, 0), 0);
            Cell& c = newCell(d);
            c.type = CellType::Formula;
            // The 8-byte result is a double unless bytes 6-7 are 0xFFFF. In that case byte 0 picks
            // text (given by a following STRING), boolean, error or blank; writeCells writes the
            // same layout.
            const QByteArray result = d.bytes(8);
            c.formulaOptions = d.u16();
            // Skips 4 bytes that writeCells writes back as zero.
            d.u32();
            c.tokens = d.bytes(d.u16());
            c.tokenExtra = d.bytes(d.remaining());
            bool textResult = false;
            if (getU16(result, 6) == 0xFFFF) {
                switch (quint8(result[0])) {
                case 0:
                    textResult = true;
                    c.value.type = CellType::Text;
                    break;
                case 1:
                    c.value.type = CellType::Boolean;
                    c.value.boolean = result[2] != 0;
                    break;
                case 2:
                    c.value.type = CellType::Error;
                    c.value.error = quint8(result[2]);
                    break;
                default:
                    c.value.type = CellType::Blank;
                    break;
                }
            } else {
                c.value.type = CellType::Number;
                std::memcpy(&c.value.number, result.constData(), 8);
            }
            // Records that belong to the formula follow it directly.
            while (i + 1 < records.size()) {
                const BiffRecord& next = records[i + 1];
                if (next.id == rec::SharedFormula || next.id == rec::Array || next.id == rec::Table) {
                    if (next.data.size() < 6)
                        damaged(m_name, QStringLiteral("a shared formula record is too short"));
                    // The anchor is built as row << 8 | column, the same form as key(). Example:
                    // row 3, column 2 gives 770.
                    const quint32 anchor = quint32(getU16(next.data, 0)) << 8 | quint8(next.data[4]);
                    // A later record with the same anchor replaces the earlier one.
                    m_sharedFormulas.insert(anchor, next);
                    ++i;
                } else if (next.id == rec::String && textResult) {
                    QList<QByteArray> segments{next.data};
                    ++i;
                    while (i + 1 < records.size() && records[i + 1].id == rec::Continue)
                        segments.append(records[++i].data);
                    ContinuedReader text(segments);
                    c.value.text = text.unicodeString();
                    textResult = false;
                } else {
                    break;
                }
            }
            Q_UNUSED(row);
            break;
        }
        case rec::SharedFormula:
        case rec::Array:
        case rec::Table:
            break; // without a formula before it: nothing points to it
        default:
            // The PANE record itself is still kept; only its u16 at offset 2 is read as the frozen
            // row count.
            if (r.id == rec::Pane && r.data.size() >= 4)
                m_frozenRows = getU16(r.data, 2);
            m_records.append(r);
            dropContinue = false;
            break;
        }
        // The cell is stored only after the switch, so a formula already holds its STRING text.
        // Resetting pendingRow keeps a non-cell record from storing it again.
        if (pendingRow >= 0) {
            put(pendingRow, pendingColumn, pending);
            pendingRow = -1;
        }
    }

    // Sheets without some of the managed records get them at their usual places.
    auto indexOf = [&](int id) {
        for (qsizetype k = 0; k < m_records.size(); ++k) {
            if (m_records[k].id == id)
                return k;
        }
        return qsizetype(-1);
    };
    // Dimensions goes before WINDOW2, or before the last record but never ahead of index 1.
    // Example: [BOF, X, EOF] gives at = max(1, 2) = 2. Cells then go right after Dimensions, and
    // ColumnInfos right before it.
    if (!placedDimensions) {
        qsizetype at = indexOf(rec::Window2);
        if (at < 0)
            at = std::max<qsizetype>(1, m_records.size() - 1);
        m_records.insert(at, BiffRecord{place::Dimensions, {}});
    }
    if (!placedCells)
        m_records.insert(indexOf(place::Dimensions) + 1, BiffRecord{place::Cells, {}});
    if (!placedColumns)
        m_records.insert(indexOf(place::Dimensions), BiffRecord{place::ColumnInfos, {}});
}

} // namespace jov::xls
