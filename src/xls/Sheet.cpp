/*
 * Holds one sheet of a BIFF8 workbook. Worksheets have their records read into a cell store, and
 * any other sheet keeps its raw records and refuses every write. Reads go through cell, value and
 * cells, which first bring formula results up to date when a formula has been set since the last
 * computation. Writes go through cellForWrite, which rejects addresses outside the sheet and gives
 * a new cell the style of its row or column. Style changes swap the cell's xf for one that the
 * shared CellStyles derives from it. recalculate computes every formula in passes, following
 * references to other formulas up to a fixed depth.
 */
#include "xls/Sheet.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/Formula.h"
#include "xls/FormulaTokens.h"
#include "xls/SharedStrings.h"
#include "xls/XlsError.h"

#include <cmath>

namespace jov::xls {

using formula::sharedAnchor;

Sheet::Sheet(const QString& name, quint8 state, quint8 type, const RecordList& records,
             const SharedStrings& sst, CellStyles& styles)
    : m_name(name), m_state(state), m_type(type), m_styles(styles)
{
    // The sheet counts as a worksheet only when its BOF's second word is 0x0010 and the sheet type
    // is 0; anything else is kept record for record.
    ByteReader bof(records.first().data, "sheet start record");
    bof.u16();
    const quint16 dt = bof.u16();
    m_worksheet = type == 0 && dt == 0x0010;
    if (!m_worksheet) {
        m_records = records;
        return;
    }
    readRecords(records, sst);
}

Sheet::Sheet(const QString& name, CellStyles& styles, bool selected) : m_name(name), m_styles(styles)
{
    ByteWriter bof;
    // A fresh worksheet is a BOF, place markers for column infos, dimensions and cells, a WINDOW2
    // and an EOF, in that order; selected only changes WINDOW2's flags.
    bof.u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    ByteWriter window;
    window.u16(selected ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0);
    m_records = {{rec::Bof, bof.data()}, {place::ColumnInfos, {}},      {place::Dimensions, {}},
                 {place::Cells, {}},     {rec::Window2, window.data()}, {rec::Eof, {}}};
}

void Sheet::settle() const
{
    // Results are a cache of what the cells give: working them out changes nothing a caller sees.
    if (m_unsettled)
        const_cast<Sheet*>(this)->recalculate();
}

std::map<quint32, Cell> Sheet::cells() const
{
    // Settling before reading rows keeps formula results current; keys come in ascending order
    // because rows are walked in order and each row's slots are ordered by column, so the end hint
    // always fits.
    settle();
    std::map<quint32, Cell> out;
    const std::vector<CellStore::Row>& rows = m_cells.rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        for (const CellStore::Slot& s : rows[r])
            out.emplace_hint(out.end(), key(int(r), s.column), m_cells.cell(s));
    }
    return out;
}

std::optional<Cell> Sheet::cell(int row, int column) const
{
    // Out-of-range addresses give no cell instead of an error, unlike the writers.
    if (row < 0 || row > kMaxRow || column < 0 || column > kMaxColumn)
        return std::nullopt;
    const CellStore::Slot* s = m_cells.find(row, column);
    if (!s)
        return std::nullopt;
    settle();
    return m_cells.cell(*s);
}

CellValue Sheet::value(int row, int column) const
{
    // Only a formula cell needs settling; a missing cell gives an empty CellValue.
    const CellStore::Slot* s = m_cells.find(row, column);
    if (s && CellType(s->type) == CellType::Formula)
        settle();
    return s ? m_cells.value(*s) : CellValue();
}

QString Sheet::formulaText(int row, int column) const
{
    const std::optional<Cell> c = cell(row, column);
    if (!c || c->type != CellType::Formula)
        return QString();
    // Looks up the SHRFMLA or ARRAY record at the anchor cell and returns its token bytes: the
    // length word sits at offset 8 or 12, and the tokens follow it.
    auto shared = [this](int r, int col) -> QByteArray {
        const auto it = m_sharedFormulas.constFind(key(r, col));
        if (it == m_sharedFormulas.constEnd())
            return {};
        // SHRFMLA: range, reserved, uses, length; ARRAY: range, options, chain, length.
        const qsizetype at = it->id == rec::SharedFormula ? 8 : it->id == rec::Array ? 12 : -1;
        if (at < 0 || it->data.size() < at + 2)
            return {};
        return it->data.mid(at + 2, getU16(it->data, at));
    };
    return QLatin1Char('=') + decompileFormula(c->tokens, row, column, shared);
}

QString Sheet::formatCode(int row, int column) const
{
    const CellStore::Slot* c = m_cells.find(row, column);
    // A missing cell reports the format of validXf(15), the same fallback that newCellStyle starts
    // from.
    return m_styles.formatCode(c ? c->xf : m_styles.validXf(15));
}

HorizontalAlignment Sheet::alignment(int row, int column) const
{
    const CellStore::Slot* c = m_cells.find(row, column);
    // Unlike formatCode, a missing cell reports plain defaults here and in fillColor and isBold
    // rather than the default style's.
    return c ? m_styles.alignment(c->xf) : HorizontalAlignment::General;
}

int Sheet::fillColor(int row, int column) const
{
    const CellStore::Slot* c = m_cells.find(row, column);
    return c ? m_styles.fillColor(c->xf) : CellStyles::kNoFill;
}

bool Sheet::isBold(int row, int column) const
{
    const CellStore::Slot* c = m_cells.find(row, column);
    return c && m_styles.isBold(c->xf);
}

std::optional<double> Sheet::columnWidth(int column) const
{
    for (const ColumnInfo& info : m_columns) {
        // The first matching range wins; widths are stored in 1/256 of a character, so 2560 gives
        // 10.0.
        if (info.first <= column && column <= info.last)
            return info.width / 256.0;
    }
    return std::nullopt;
}

int Sheet::lastRow() const
{
    return m_cells.lastRow();
}

int Sheet::lastColumn() const
{
    int last = -1;
    // Each row's slots are ordered by column, so its last slot holds its widest column; an empty
    // sheet gives -1.
    for (const CellStore::Row& cells : m_cells.rows()) {
        if (!cells.empty())
            last = std::max(last, int(cells.back().column));
    }
    return last;
}

void Sheet::put(int row, int column, const Cell& c)
{
    // Unlike the set methods, this skips the worksheet and range checks, and it overwrites the xf
    // of a slot that already exists.
    CellStore::Slot& s = m_cells.at(row, column, c.xf);
    s.xf = c.xf;
    m_cells.put(s, c);
}

CellStore::Slot& Sheet::cellForWrite(int row, int column)
{
    if (!m_worksheet)
        throw XlsError(QStringLiteral("Sheet \"%1\" is no worksheet.").arg(m_name));
    if (row < 0 || row > kMaxRow || column < 0 || column > kMaxColumn)
        throw XlsError(
            QStringLiteral("Row %1, column %2 lies outside a worksheet.").arg(row + 1).arg(column + 1));
    if (const CellStore::Slot* found = m_cells.find(row, column))
        return const_cast<CellStore::Slot&>(*found);
    // Only a new slot takes the row or column style; an existing one keeps its xf.
    return m_cells.at(row, column, newCellStyle(row, column));
}

quint16 Sheet::newCellStyle(int row, int column) const
{
    // A new cell takes the style of its row or, failing that, of its column.
    quint16 xf = m_styles.validXf(15);
    const auto rowData = m_rows.constFind(row);
    // The ROW record must be at least 16 bytes; bit 0x0080 of its word at offset 12 marks a row
    // style, whose index is the low 12 bits of the word at offset 14.
    if (rowData != m_rows.constEnd() && rowData->size() >= 16 && (getU16(*rowData, 12) & 0x0080)) {
        xf = m_styles.validXf(getU16(*rowData, 14) & 0x0FFF);
    } else {
        // The loop does not stop at a match, so the last ColumnInfo covering the column wins,
        // unlike columnWidth, where the first one does.
        for (const ColumnInfo& info : m_columns) {
            if (info.first <= column && column <= info.last)
                xf = m_styles.validXf(info.xf);
        }
    }
    return xf;
}

quint16 Sheet::checkedXf(quint16 xf) const
{
    // An xf is valid only below the workbook's style count.
    if (xf >= m_styles.xfCount())
        throw XlsError(QStringLiteral("The workbook has no cell style %1.").arg(xf));
    return xf;
}

void Sheet::setNumber(int row, int column, double number, quint16 xf)
{
    // The style is checked before anything is written, so a bad xf leaves the cell as it was.
    checkedXf(xf);
    putNumber(row, column, number).xf = xf;
}

namespace {

// A cell holds 32,767 characters at most, and never half of one.
QString cellText(const QString& text)
{
    QString t = text.left(32767);
    // A cut that ends on a high surrogate loses that half as well, leaving 32,766 characters.
    if (t.size() == 32767 && t.back().isHighSurrogate())
        t.chop(1);
    return t;
}

} // namespace

void Sheet::setText(int row, int column, const QString& text, quint16 xf)
{
    checkedXf(xf);
    putText(row, column, text).xf = xf;
}

void Sheet::setStyle(int row, int column, quint16 xf)
{
    checkedXf(xf);
    cellForWrite(row, column).xf = xf;
}

CellStore::Slot& Sheet::putText(int row, int column, const QString& text)
{
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = c.value.type = CellType::Text;
    c.value.text.text = cellText(text);
    m_cells.put(s, c);
    return s;
}

CellStore::Slot& Sheet::putNumber(int row, int column, double number)
{
    if (!std::isfinite(number))
        throw XlsError(QStringLiteral("A cell cannot hold the number %1.").arg(number));
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = c.value.type = CellType::Number;
    c.value.number = number;
    m_cells.put(s, c);
    return s;
}

void Sheet::setText(int row, int column, const QString& text)
{
    // Without an xf, an existing cell keeps its style and a new one takes its row or column style.
    putText(row, column, text);
}

void Sheet::setNumber(int row, int column, double number)
{
    putNumber(row, column, number);
}

void Sheet::setBoolean(int row, int column, bool value)
{
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = c.value.type = CellType::Boolean;
    c.value.boolean = value;
    m_cells.put(s, c);
}

void Sheet::setFormula(int row, int column, const QString& formula)
{
    const QByteArray tokens = compileFormula(formula);
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = CellType::Formula;
    c.tokens = tokens;
    m_cells.put(s, c);
    // The new cell's result stays empty until the next read settles the sheet.
    m_unsettled = true;
}

void Sheet::clear(int row, int column)
{
    // Clearing a cell that did not exist creates one with its row or column style.
    m_cells.put(cellForWrite(row, column), Cell());
}

void Sheet::setNumberFormat(int row, int column, const QString& code)
{
    CellStore::Slot& c = cellForWrite(row, column);
    // CellStyles gives an xf like the current one but with the new format; the other style setters
    // below work the same way.
    c.xf = m_styles.withFormat(c.xf, code);
}

void Sheet::setAlignment(int row, int column, HorizontalAlignment alignment)
{
    CellStore::Slot& c = cellForWrite(row, column);
    c.xf = m_styles.withAlignment(c.xf, alignment);
}

void Sheet::setFillColor(int row, int column, int paletteIndex)
{
    CellStore::Slot& c = cellForWrite(row, column);
    c.xf = m_styles.withFill(c.xf, paletteIndex);
}

void Sheet::setBold(int row, int column)
{
    CellStore::Slot& c = cellForWrite(row, column);
    c.xf = m_styles.withBold(c.xf);
}

void Sheet::freezeRows(int rows)
{
    if (!m_worksheet)
        throw XlsError(QStringLiteral("Sheet \"%1\" is no worksheet.").arg(m_name));
    if (rows < 0 || rows > kMaxRow)
        throw XlsError(QStringLiteral("A sheet cannot keep %1 rows in place.").arg(rows));
    for (qsizetype k = 0; k < m_records.size(); ++k) {
        if (m_records[k].id == rec::Pane) {
            // Every PANE record is dropped first; k steps back so that the record moved into its
            // place is not skipped.
            m_records.removeAt(k--);
            continue;
        }
        if (m_records[k].id != rec::Window2 || m_records[k].data.size() < 2)
            continue;
        QByteArray& d = m_records[k].data;
        const quint16 flags = getU16(d, 0);
        // The frozen-pane bits 0x0108 are set for rows > 0 and cleared for 0, in which case no
        // PANE follows.
        putU16(d, 0, rows > 0 ? quint16(flags | 0x0108) : quint16(flags & ~0x0108));
        if (rows > 0) {
            ByteWriter pane;
            // The split and the first visible row of the lower pane are both rows, there is no
            // column split, and pane 2 is the active one.
            pane.u16(0).u16(quint16(rows)).u16(quint16(rows)).u16(0).u8(2).u8(0);
            m_records.insert(k + 1, BiffRecord{rec::Pane, pane.data()});
            // Steps past the inserted PANE so that the next turn does not remove it again.
            ++k;
        }
    }
    m_frozenRows = rows;
}

void Sheet::setColumnWidth(int column, double characters)
{
    if (!m_worksheet)
        throw XlsError(QStringLiteral("Sheet \"%1\" is no worksheet.").arg(m_name));
    // Writing !(characters >= 0) also rejects NaN.
    if (column < 0 || column > kMaxColumn || !(characters >= 0) || characters > 255)
        throw XlsError(
            QStringLiteral("Column %1 cannot be %2 characters wide.").arg(column + 1).arg(characters));
    // For example, 10.5 characters are stored as 2688.
    const auto width = quint16(std::lround(characters * 256));
    QList<ColumnInfo> out;
    bool done = false;
    for (const ColumnInfo& info : m_columns) {
        if (column < info.first || column > info.last) {
            out.append(info);
            continue;
        }
        // A covering range is split around the column: with 2..6 and column 4, the result is 2..3,
        // 4..4 with the new width and flag 0x0002, and 5..6, all keeping the range's style.
        if (info.first < column)
            out.append({info.first, quint16(column - 1), info.width, info.xf, info.flags});
        out.append({quint16(column), quint16(column), width, info.xf, quint16(info.flags | 0x0002)});
        if (column < info.last)
            out.append({quint16(column + 1), info.last, info.width, info.xf, info.flags});
        done = true;
    }
    // A column with no range gets one of its own with the default style.
    if (!done)
        out.append({quint16(column), quint16(column), width, m_styles.validXf(15), 0x0002});
    std::sort(out.begin(), out.end(),
              [](const ColumnInfo& a, const ColumnInfo& b) { return a.first < b.first; });
    m_columns = out;
}

void Sheet::recalculate()
{
    // Cleared first, so the reads made while computing do not start it again.
    m_unsettled = false;
    enum State { Pending, Busy, Done };
    QHash<quint32, State> state;
    // Formulas over formulas are computed first. Past this depth a formula takes the result it
    // has rather than exhaust the stack, and another pass computes the chain again.
    constexpr int kMaxDepth = 400;
    int depth = 0;
    bool tooDeep = false;
    bool changed = false;
    std::function<CellValue(int, int)> valueOf;
    RangeReader rangeOf;
    auto evaluate = [&](quint32 k, CellStore::FormulaData& c) {
        state[k] = Busy;
        QByteArray tokens = c.tokens;
        // Keys hold the row above bit 8 and the column in the low 8 bits, so 0x302 is row 3,
        // column 2.
        int baseRow = int(k >> 8), baseCol = int(k & 0xFF);
        if (const std::optional<quint32> anchor = sharedAnchor(tokens)) {
            const auto it = m_sharedFormulas.constFind(*anchor);
            // A cell of a shared formula holds only a reference to its anchor; the tokens come
            // from the anchor's SHRFMLA record, length at offset 8 and tokens from offset 10. With
            // no such record the tokens stay empty and the old result is kept.
            tokens.clear();
            if (it != m_sharedFormulas.constEnd() && it->id == rec::SharedFormula && it->data.size() >= 10)
                tokens = it->data.mid(10, getU16(it->data, 8));
        }
        if (!tokens.isEmpty()) {
            if (const std::optional<CellValue> v =
                    evaluateFormula(tokens, baseRow, baseCol, valueOf, rangeOf)) {
                const CellValue& old = c.result;
                // Any change in result counts, and another pass runs only when results changed.
                changed = changed || v->type != old.type || v->number != old.number || v->text != old.text ||
                          v->boolean != old.boolean || v->error != old.error;
                c.result = *v;
            }
        }
        state[k] = Done;
    };
    valueOf = [&](int row, int column) -> CellValue {
        const CellStore::Slot* slot = m_cells.find(row, column);
        if (!slot)
            return CellValue();
        if (CellType(slot->type) != CellType::Formula)
            return m_cells.value(*slot);
        const quint32 k = key(row, column);
        CellStore::FormulaData& f = m_cells.formula(*slot);
        {
            const State s = state.value(k, Pending);
            // A formula met again while it is still being computed is given error 0x17 instead of
            // recursing forever.
            if (s == Busy) { // a circular reference
                CellValue v;
                v.type = CellType::Error;
                v.error = 0x17;
                return v;
            }
            // A pending formula past the depth limit returns its old result, stays pending so the
            // outer loop computes it later, and asks for another pass.
            if (s == Pending && depth >= kMaxDepth)
                tooDeep = true;
            if (s == Pending && depth < kMaxDepth) {
                ++depth;
                evaluate(k, f);
                --depth;
            }
        }
        return f.result;
    };
    // A range is read row by row, from its first column on, over the cells there are.
    rangeOf = [&](int r1, int c1, int r2, int c2, const std::function<bool(const CellValue&)>& visit) {
        const std::vector<CellStore::Row>& rows = m_cells.rows();
        CellValue number; // numbers, most cells of a range, share one value
        number.type = CellType::Number;
        for (int r = std::max(r1, 0); r <= r2 && size_t(r) < rows.size(); ++r) {
            const CellStore::Row& cells = rows[size_t(r)];
            if (cells.empty())
                continue;
            // Rows without gaps hold the first column at a place worked out from their first.
            const int guess = c1 - int(cells.front().column);
            auto it = guess >= 0 && size_t(guess) < cells.size() && cells[size_t(guess)].column == c1
                          ? cells.begin() + guess
                          : std::lower_bound(cells.begin(), cells.end(), c1,
                                             [](const CellStore::Slot& s, int c) { return s.column < c; });
            for (; it != cells.end() && it->column <= c2; ++it) {
                const int column = it->column;
                const CellType type = CellType(it->type);
                bool more;
                if (type == CellType::Number) {
                    number.number = it->number;
                    // visit returning false stops the whole range, not only the row.
                    more = visit(number);
                } else {
                    // A formula may need computing first; nothing here adds cells, so the row stays.
                    more = visit(type == CellType::Formula ? valueOf(r, column) : m_cells.value(*it));
                }
                if (!more)
                    return;
            }
        }
    };
    // Each pass starts with every formula pending and computes them in row order. A further pass
    // runs only when the depth limit was hit and some result changed, with at most 200 passes.
    for (int pass = 0; pass < 200; ++pass) {
        state.clear();
        tooDeep = false;
        changed = false;
        const std::vector<CellStore::Row>& rows = m_cells.rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            for (const CellStore::Slot& slot : rows[r]) {
                const quint32 k = key(int(r), slot.column);
                if (CellType(slot.type) == CellType::Formula && state.value(k, Pending) == Pending)
                    evaluate(k, m_cells.formula(slot));
            }
        }
        if (!tooDeep || !changed)
            break;
    }
}

} // namespace jov::xls
