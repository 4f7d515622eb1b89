// A sheet as the records of its substream.
#include "xls/Sheet.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/FormulaTokens.h"
#include "xls/SharedStrings.h"
#include "xls/XlsString.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace jov::xls {

using formula::sharedAnchor;

namespace {

// A STRING record; a text too long for one record goes on in CONTINUE records, each starting
// with the option byte of its characters.
void appendStringRecord(QByteArray& out, const QString& text)
{
    // 8224 is the most data one record takes. encodeString gives 2 bytes of character count, then
    // an option byte (nonzero for two-byte characters), then the characters.
    constexpr qsizetype kRoom = 8224;
    const QByteArray whole = encodeString(text);
    if (whole.size() <= kRoom) {
        appendRecord(out, rec::String, whole);
        return;
    }
    const bool wide = whole[2] != 0;
    const qsizetype width = wide ? 2 : 1;
    qsizetype pos = 3;
    qsizetype room = kRoom - 3;
    QByteArray first = whole.left(3);
    bool isFirst = true;
    while (pos < whole.size()) {
        // Each piece holds whole characters. Example: for wide text the first record has room
        // 8221, so it takes 8220 bytes (4110 characters) and its data is 3+8220 = 8223 bytes. Each
        // CONTINUE takes 8222 bytes plus its option byte.
        const qsizetype take = std::min(whole.size() - pos, room / width * width);
        QByteArray data = isFirst ? first : QByteArray(1, char(wide ? 1 : 0));
        data.append(whole.mid(pos, take));
        ByteWriter h;
        // The header is written by hand because the id changes from STRING to CONTINUE after the
        // first piece.
        h.u16(isFirst ? rec::String : rec::Continue).u16(quint16(data.size()));
        out.append(h.data());
        out.append(data);
        pos += take;
        room = kRoom - 1;
        isFirst = false;
    }
}

} // namespace

// A non-worksheet is written back record by record. For a worksheet, the kept records come out in
// their read order, and the three place markers expand into column records, computed bounds and
// the rebuilt cells.
QByteArray Sheet::serialize(SharedStrings& sst) const
{
    QByteArray out;
    if (!m_worksheet) {
        for (const BiffRecord& r : m_records)
            appendRecord(out, r.id, r.data);
        return out;
    }
    for (const BiffRecord& r : m_records) {
        switch (r.id) {
        case place::ColumnInfos:
            if (m_autoFilter) {
                ByteWriter w;
                // The count of filter columns. Example: columns 1 to 4 give 4.
                w.u16(quint16(m_autoFilter->lastColumn - m_autoFilter->firstColumn + 1));
                appendRecord(out, rec::AutoFilterInfo, w.data());
            }
            for (const ColumnInfo& info : m_columns) {
                ByteWriter w;
                // A two-byte zero closes each COLINFO.
                w.u16(info.first).u16(info.last).u16(info.width).u16(info.xf).u16(info.flags).u16(0);
                appendRecord(out, rec::ColInfo, w.data());
            }
            break;
        case place::Dimensions: {
            ByteWriter w;
            const int lastCol = lastColumn();
            // An empty sheet writes all-zero bounds.
            if (m_cells.empty()) {
                w.u32(0).u32(0).u16(0).u16(0).u16(0);
            } else {
                // The last row and column are written one past the end. Example: cells only at
                // rows 2 and 4, columns 1 and 3, give 2, 5, 1, 4. The first column is the smallest
                // front column of any row.
                int firstCol = kMaxColumn;
                for (const CellStore::Row& cells : m_cells.rows()) {
                    if (!cells.empty())
                        firstCol = std::min(firstCol, int(cells.front().column));
                }
                w.u32(quint32(m_cells.firstRow())).u32(quint32(lastRow() + 1));
                w.u16(quint16(firstCol)).u16(quint16(lastCol + 1)).u16(0);
            }
            appendRecord(out, rec::Dimensions, w.data());
            break;
        }
        case place::Cells:
            writeCells(out, sst);
            break;
        default:
            appendRecord(out, r.id, r.data);
            break;
        }
    }
    return out;
}

// Rows written are the union of rows with a kept ROW record and rows holding cells, sorted without
// duplicates. Each block of 32 rows writes all its ROW records first, then its cells in row and
// column order.
void Sheet::writeCells(QByteArray& out, SharedStrings& sst) const
{
    const std::vector<CellStore::Row>& cellRows = m_cells.rows();
    auto cellsOf = [&cellRows](int row) -> const CellStore::Row* {
        return size_t(row) < cellRows.size() ? &cellRows[size_t(row)] : nullptr;
    };
    QList<int> rows = m_rows.keys();
    for (size_t r = 0; r < cellRows.size(); ++r) {
        if (!cellRows[r].empty())
            rows.append(int(r));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    // Reserves 18 bytes per cell, the largest fast record (4+14), and 20 per row (4+16).
    out.reserve(out.size() + m_cells.count() * 18 + rows.size() * 20);
    QSet<quint32> sharedWritten;
    // One entry per text of the sheet: -1 until its first use looks it up in sst. Later uses pass
    // the stored index to useAgain.
    std::vector<qint64> sstIndex(size_t(m_cells.textCount()), -1);
    // Rows go in blocks of 32: their ROW records, then their cells.
    for (qsizetype start = 0; start < rows.size();) {
        const int block = rows[start] / 32;
        qsizetype end = start;
        while (end < rows.size() && rows[end] / 32 == block)
            ++end;
        for (qsizetype i = start; i < end; ++i) {
            const int row = rows[i];
            QByteArray data = m_rows.value(row);
            // A row without a kept 16-byte ROW record gets one built here.
            if (data.size() < 16) {
                ByteWriter w;
                w.u16(quint16(row)).u16(0).u16(0).u16(0x00FF).u16(0).u16(0).u16(0x0100).u16(15);
                data = w.data();
            }
            const CellStore::Row* cells = cellsOf(row);
            if (cells && !cells->empty()) {
                // Kept records too get their first column and one-past-last column from the row's
                // cells, at offsets 2 and 4.
                putU16(data, 2, quint16(cells->front().column));
                putU16(data, 4, quint16(cells->back().column + 1));
            }
            appendRecord(out, rec::Row, data);
        }
        for (qsizetype i = start; i < end; ++i) {
            const CellStore::Row* cells = cellsOf(rows[i]);
            if (!cells)
                continue;
            for (const CellStore::Slot& slot : *cells) {
                const CellType type = CellType(slot.type);
                // Numbers, texts and blanks, most of a large sheet, go straight into the stream.
                if (type == CellType::Blank || type == CellType::Number || type == CellType::Text) {
                    // The record is built little-endian in a buffer: id, size, row, column, xf,
                    // then 8 bytes of double (Number) or a 4-byte text index (LabelSst). Blank has
                    // no payload, so the data sizes are 6, 14 and 10.
                    char record[18];
                    const quint16 id = type == CellType::Blank    ? rec::Blank
                                       : type == CellType::Number ? rec::Number
                                                                  : rec::LabelSst;
                    const quint16 size = type == CellType::Blank ? 6 : type == CellType::Number ? 14 : 10;
                    const quint16 head[5] = {id, size, quint16(rows[i]), slot.column, slot.xf};
                    for (int k = 0; k < 5; ++k) {
                        record[2 * k] = char(head[k] & 0xFF);
                        record[2 * k + 1] = char(head[k] >> 8);
                    }
                    if (type == CellType::Number) {
                        quint64 bits;
                        std::memcpy(&bits, &slot.number, 8);
                        for (int k = 0; k < 8; ++k)
                            record[10 + k] = char(bits >> (8 * k) & 0xFF);
                    } else if (type == CellType::Text) {
                        // Each text of the sheet is looked up in the workbook's list once.
                        if (sstIndex[slot.ref] < 0)
                            sstIndex[slot.ref] = sst.use(m_cells.text(slot), m_cells.textHash(slot));
                        else
                            sst.useAgain(quint32(sstIndex[slot.ref]));
                        const auto index = quint32(sstIndex[slot.ref]);
                        for (int k = 0; k < 4; ++k)
                            record[10 + k] = char(index >> (8 * k) & 0xFF);
                    }
                    out.append(record, 4 + size);
                    continue;
                }
                ByteWriter w;
                w.u16(quint16(rows[i])).u16(slot.column).u16(slot.xf);
                // Blank, Number and Text never get here; they left through the fast path.
                switch (type) {
                case CellType::Blank:
                case CellType::Number:
                case CellType::Text:
                    break;
                case CellType::Boolean:
                case CellType::Error:
                    // An error keeps its code in slot.ref; a boolean keeps its value in
                    // slot.number.
                    w.u8(type == CellType::Boolean ? quint8(slot.number != 0) : quint8(slot.ref));
                    w.u8(type == CellType::Error ? 1 : 0);
                    appendRecord(out, rec::BoolErr, w.data());
                    break;
                case CellType::Formula: {
                    const CellStore::FormulaData& c = m_cells.formula(slot);
                    const CellValue& v = c.result;
                    if (v.type == CellType::Number) {
                        w.f64(v.number);
                    } else {
                        // An empty text result is written as kind 3 with no STRING record, which
                        // readRecords reads back as Blank. A nonempty one is written as kind 0,
                        // followed by its STRING.
                        const quint8 kind = v.type == CellType::Text      ? (v.text.text.isEmpty() ? 3 : 0)
                                            : v.type == CellType::Boolean ? 1
                                            : v.type == CellType::Error   ? 2
                                                                          : 3;
                        const quint8 detail = v.type == CellType::Boolean ? quint8(v.boolean)
                                              : v.type == CellType::Error ? v.error
                                                                          : 0;
                        w.u8(kind).u8(0).u8(detail).u8(0).u16(0).u16(0xFFFF);
                    }
                    w.u16(c.options).u32(0).u16(quint16(c.tokens.size())).bytes(c.tokens).bytes(c.tokenExtra);
                    appendRecord(out, rec::Formula, w.data());
                    // The shared record goes out once, after the first formula naming its anchor.
                    // Stored records that no written formula names are not written.
                    if (const std::optional<quint32> anchor = sharedAnchor(c.tokens)) {
                        const auto shared = m_sharedFormulas.constFind(*anchor);
                        if (shared != m_sharedFormulas.constEnd() && !sharedWritten.contains(*anchor)) {
                            appendRecord(out, shared->id, shared->data);
                            sharedWritten.insert(*anchor);
                        }
                    }
                    if (v.type == CellType::Text && !v.text.text.isEmpty())
                        appendStringRecord(out, v.text.text);
                    break;
                }
                }
            }
        }
        start = end;
    }
}

} // namespace jov::xls
