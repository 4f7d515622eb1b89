#include "xls/Sheet.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/Formula.h"
#include "xls/SharedStrings.h"
#include "xls/XlsError.h"

#include <QSet>

#include <cmath>
#include <cstring>

namespace jov::xls {

namespace {

double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

[[noreturn]] void damaged(const QString& sheet, const QString& what)
{
    throw XlsError(QStringLiteral("The workbook is damaged: sheet \"%1\": %2.").arg(sheet, what));
}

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

// The first cell of a shared formula, array or table that a formula's tokens point to.
std::optional<quint32> sharedAnchor(const QByteArray& tokens)
{
    if (tokens.size() == 5 && (tokens[0] == 0x01 || tokens[0] == 0x02))
        return quint32(getU16(tokens, 1)) << 8 | (getU16(tokens, 3) & 0xFF);
    return std::nullopt;
}

// A STRING record; a text too long for one record goes on in CONTINUE records, each starting
// with the option byte of its characters.
void appendStringRecord(QByteArray& out, const QString& text)
{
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
        const qsizetype take = std::min(whole.size() - pos, room / width * width);
        QByteArray data = isFirst ? first : QByteArray(1, char(wide ? 1 : 0));
        data.append(whole.mid(pos, take));
        ByteWriter h;
        h.u16(isFirst ? rec::String : rec::Continue).u16(quint16(data.size()));
        out.append(h.data());
        out.append(data);
        pos += take;
        room = kRoom - 1;
        isFirst = false;
    }
}

} // namespace

Sheet::Sheet(const QString& name, quint8 state, quint8 type, const RecordList& records,
             const SharedStrings& sst, CellStyles& styles)
    : m_name(name), m_state(state), m_type(type), m_styles(styles)
{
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
    bof.u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    ByteWriter window;
    window.u16(selected ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0);
    m_records = {{rec::Bof, bof.data()}, {place::ColumnInfos, {}},      {place::Dimensions, {}},
                 {place::Cells, {}},     {rec::Window2, window.data()}, {rec::Eof, {}}};
}

void Sheet::readRecords(const RecordList& records, const SharedStrings& sst)
{
    int depth = 0;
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
        dropContinue = true;
        if (isCellRecord(r.id))
            placeCells();
        ByteReader d(r.data, "cell record");
        switch (r.id) {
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
            if (info.first <= info.last && info.first <= kMaxColumn)
                m_columns.append(info);
            break;
        }
        case rec::Index:
        case rec::DbCell:
        case rec::String: // a text result without its formula
            break;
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
            if (r.id == rec::RString && !text.atEnd())
                c.value.text.runs = text.bytes(qsizetype(text.u16()) * 4);
            break;
        }
        case rec::Blank:
            newCell(d);
            break;
        case rec::BoolErr: {
            Cell& c = newCell(d);
            const quint8 v = d.u8();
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
            const QByteArray result = d.bytes(8);
            c.formulaOptions = d.u16();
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
                    const quint32 anchor = quint32(getU16(next.data, 0)) << 8 | quint8(next.data[4]);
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
            if (r.id == rec::Pane && r.data.size() >= 4)
                m_frozenRows = getU16(r.data, 2);
            m_records.append(r);
            dropContinue = false;
            break;
        }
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

void Sheet::settle() const
{
    // Results are a cache of what the cells give: working them out changes nothing a caller sees.
    if (m_unsettled)
        const_cast<Sheet*>(this)->recalculate();
}

std::map<quint32, Cell> Sheet::cells() const
{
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
    return m_styles.formatCode(c ? c->xf : m_styles.validXf(15));
}

HorizontalAlignment Sheet::alignment(int row, int column) const
{
    const CellStore::Slot* c = m_cells.find(row, column);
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
    for (const CellStore::Row& cells : m_cells.rows()) {
        if (!cells.empty())
            last = std::max(last, int(cells.back().column));
    }
    return last;
}

void Sheet::put(int row, int column, const Cell& c)
{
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
    return m_cells.at(row, column, newCellStyle(row, column));
}

quint16 Sheet::newCellStyle(int row, int column) const
{
    // A new cell takes the style of its row or, failing that, of its column.
    quint16 xf = m_styles.validXf(15);
    const auto rowData = m_rows.constFind(row);
    if (rowData != m_rows.constEnd() && rowData->size() >= 16 && (getU16(*rowData, 12) & 0x0080)) {
        xf = m_styles.validXf(getU16(*rowData, 14) & 0x0FFF);
    } else {
        for (const ColumnInfo& info : m_columns) {
            if (info.first <= column && column <= info.last)
                xf = m_styles.validXf(info.xf);
        }
    }
    return xf;
}

quint16 Sheet::checkedXf(quint16 xf) const
{
    if (xf >= m_styles.xfCount())
        throw XlsError(QStringLiteral("The workbook has no cell style %1.").arg(xf));
    return xf;
}

void Sheet::setNumber(int row, int column, double number, quint16 xf)
{
    checkedXf(xf);
    if (!std::isfinite(number))
        throw XlsError(QStringLiteral("A cell cannot hold the number %1.").arg(number));
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = c.value.type = CellType::Number;
    c.value.number = number;
    m_cells.put(s, c);
    s.xf = xf;
}

namespace {

// A cell holds 32,767 characters at most, and never half of one.
QString cellText(const QString& text)
{
    QString t = text.left(32767);
    if (t.size() == 32767 && t.back().isHighSurrogate())
        t.chop(1);
    return t;
}

} // namespace

void Sheet::setText(int row, int column, const QString& text, quint16 xf)
{
    checkedXf(xf);
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = c.value.type = CellType::Text;
    c.value.text.text = cellText(text);
    m_cells.put(s, c);
    s.xf = xf;
}

void Sheet::setStyle(int row, int column, quint16 xf)
{
    checkedXf(xf);
    cellForWrite(row, column).xf = xf;
}

void Sheet::setText(int row, int column, const QString& text)
{
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = c.value.type = CellType::Text;
    c.value.text.text = cellText(text);
    m_cells.put(s, c);
}

void Sheet::setNumber(int row, int column, double number)
{
    if (!std::isfinite(number))
        throw XlsError(QStringLiteral("A cell cannot hold the number %1.").arg(number));
    CellStore::Slot& s = cellForWrite(row, column);
    Cell c;
    c.type = c.value.type = CellType::Number;
    c.value.number = number;
    m_cells.put(s, c);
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
    m_unsettled = true;
}

void Sheet::clear(int row, int column)
{
    m_cells.put(cellForWrite(row, column), Cell());
}

void Sheet::setNumberFormat(int row, int column, const QString& code)
{
    CellStore::Slot& c = cellForWrite(row, column);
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
            m_records.removeAt(k--);
            continue;
        }
        if (m_records[k].id != rec::Window2 || m_records[k].data.size() < 2)
            continue;
        QByteArray& d = m_records[k].data;
        const quint16 flags = getU16(d, 0);
        putU16(d, 0, rows > 0 ? quint16(flags | 0x0108) : quint16(flags & ~0x0108));
        if (rows > 0) {
            ByteWriter pane;
            pane.u16(0).u16(quint16(rows)).u16(quint16(rows)).u16(0).u8(2).u8(0);
            m_records.insert(k + 1, BiffRecord{rec::Pane, pane.data()});
            ++k;
        }
    }
    m_frozenRows = rows;
}

void Sheet::setColumnWidth(int column, double characters)
{
    if (!m_worksheet)
        throw XlsError(QStringLiteral("Sheet \"%1\" is no worksheet.").arg(m_name));
    if (column < 0 || column > kMaxColumn || !(characters >= 0) || characters > 255)
        throw XlsError(
            QStringLiteral("Column %1 cannot be %2 characters wide.").arg(column + 1).arg(characters));
    const auto width = quint16(std::lround(characters * 256));
    QList<ColumnInfo> out;
    bool done = false;
    for (const ColumnInfo& info : m_columns) {
        if (column < info.first || column > info.last) {
            out.append(info);
            continue;
        }
        if (info.first < column)
            out.append({info.first, quint16(column - 1), info.width, info.xf, info.flags});
        out.append({quint16(column), quint16(column), width, info.xf, quint16(info.flags | 0x0002)});
        if (column < info.last)
            out.append({quint16(column + 1), info.last, info.width, info.xf, info.flags});
        done = true;
    }
    if (!done)
        out.append({quint16(column), quint16(column), width, m_styles.validXf(15), 0x0002});
    std::sort(out.begin(), out.end(),
              [](const ColumnInfo& a, const ColumnInfo& b) { return a.first < b.first; });
    m_columns = out;
}

void Sheet::recalculate()
{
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
        int baseRow = int(k >> 8), baseCol = int(k & 0xFF);
        if (const std::optional<quint32> anchor = sharedAnchor(tokens)) {
            const auto it = m_sharedFormulas.constFind(*anchor);
            tokens.clear();
            if (it != m_sharedFormulas.constEnd() && it->id == rec::SharedFormula && it->data.size() >= 10)
                tokens = it->data.mid(10, getU16(it->data, 8));
        }
        if (!tokens.isEmpty()) {
            if (const std::optional<CellValue> v =
                    evaluateFormula(tokens, baseRow, baseCol, valueOf, rangeOf)) {
                const CellValue& old = c.result;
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
            if (s == Busy) { // a circular reference
                CellValue v;
                v.type = CellType::Error;
                v.error = 0x17;
                return v;
            }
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
                w.u16(quint16(m_autoFilter->lastColumn - m_autoFilter->firstColumn + 1));
                appendRecord(out, rec::AutoFilterInfo, w.data());
            }
            for (const ColumnInfo& info : m_columns) {
                ByteWriter w;
                w.u16(info.first).u16(info.last).u16(info.width).u16(info.xf).u16(info.flags).u16(0);
                appendRecord(out, rec::ColInfo, w.data());
            }
            break;
        case place::Dimensions: {
            ByteWriter w;
            const int lastCol = lastColumn();
            if (m_cells.empty()) {
                w.u32(0).u32(0).u16(0).u16(0).u16(0);
            } else {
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

    out.reserve(out.size() + m_cells.count() * 18 + rows.size() * 20);
    QSet<quint32> sharedWritten;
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
            if (data.size() < 16) {
                ByteWriter w;
                w.u16(quint16(row)).u16(0).u16(0).u16(0x00FF).u16(0).u16(0).u16(0x0100).u16(15);
                data = w.data();
            }
            const CellStore::Row* cells = cellsOf(row);
            if (cells && !cells->empty()) {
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
                switch (type) {
                case CellType::Blank:
                case CellType::Number:
                case CellType::Text:
                    break;
                case CellType::Boolean:
                case CellType::Error:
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
